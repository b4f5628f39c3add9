// The knobs as the editor wires them: bound to a real processor's parameters
// with SliderParameterAttachment, its undo history set, double-click returning
// to the default and the pop-up press reported to the owner.

#include "editor/knobs/KitKnob.h"
#include "PluginProcessor.h"
#include "editor/kit/Palette.h"

#include <gtest/gtest.h>

namespace
{
using briselkit::KnobSize;

/** Counts the gestures a parameter reports to the host. */
struct GestureCounter : juce::AudioProcessorParameter::Listener
{
    void parameterValueChanged (int, float) override {}
    void parameterGestureChanged (int, bool starting) override { starts += starting ? 1 : 0; }
    int starts = 0;
};

/** One knob made the way the editor makes it. */
struct EditorKnob
{
    EditorKnob (TSLVProcessor& processor, const char* paramID, KnobSize size, float diameter,
                juce::Point<float> centre) :
        parameter (*processor.parameters.getParameter (paramID)),
        knob (fonts, briselkit::Finish::pearl, size, paramID, brisel::palette().accent, centre, diameter)
    {
        knob.undoHistory = &processor.undo;
        attachment = std::make_unique<juce::SliderParameterAttachment> (parameter, knob, nullptr);
        knob.setDoubleClickReturnValue (true, parameter.convertFrom0to1 (parameter.getDefaultValue()),
                                        juce::ModifierKeys::altModifier);
        knob.onPopupClick = [this] { ++popupClicks; };
        parameter.addListener (&gestures);
    }

    ~EditorKnob() { parameter.removeListener (&gestures); }

    float plain() const { return parameter.convertFrom0to1 (parameter.getValue()); }

    /** A mouse event on the knob at a point relative to its dial centre. */
    juce::MouseEvent event (juce::Point<float> fromCentre, juce::ModifierKeys mods, int clicks = 1)
    {
        eventMs += 10.0;
        const auto position = knob.centre + fromCentre;
        const juce::Time time ((juce::int64) eventMs);
        return { juce::Desktop::getInstance().getMainMouseSource(),
                 position,
                 mods,
                 juce::MouseInputSource::defaultPressure,
                 0.0f,
                 0.0f,
                 0.0f,
                 0.0f,
                 &knob,
                 &knob,
                 time,
                 knob.centre,
                 time,
                 clicks,
                 false };
    }

    void wheel (float deltaY)
    {
        juce::MouseWheelDetails details { 0.0f, deltaY, false, false, false };
        knob.mouseWheelMove (event ({}, {}), details);
    }

    const briselkit::KitFonts fonts = briselkit::KitFonts::embedded();
    juce::RangedAudioParameter& parameter;
    tslvkit::KitKnob knob;
    std::unique_ptr<juce::SliderParameterAttachment> attachment;
    GestureCounter gestures;
    int popupClicks = 0;
    double eventMs = 1.0e6;
};

const juce::ModifierKeys leftButton { juce::ModifierKeys::leftButtonModifier };
const juce::ModifierKeys rightButton { juce::ModifierKeys::rightButtonModifier };

size_t undoSteps (TSLVProcessor& p) { return p.undo.stacks.undo.size(); }

// A drag up (or right) by the knob's sensitivity turns it over its whole range;
// smaller knobs turn faster. One drag is one gesture and one undo step.
TEST (KitKnobTest, DraggingTurnsTheParameterInOneUndoStep)
{
    struct Case
    {
        const char* id;
        KnobSize size;
        float diameter;
        float pixelsForWholeRange;
    };
    const Case cases[] = {
        { "crush", KnobSize::large, 150, 260 },
        { "snap", KnobSize::medium, 64, 220 },
        { "mix", KnobSize::small, 22, 160 },
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.id);
        TSLVProcessor processor;
        EditorKnob k (processor, c.id, c.size, c.diameter, { 480, 300 });
        k.parameter.setValueNotifyingHost (0.5f);
        const float start = k.plain();

        const float quarter = c.pixelsForWholeRange / 4.0f;
        k.knob.mouseDown (k.event ({}, leftButton));
        k.knob.mouseDrag (k.event ({ 0, -quarter / 2 }, leftButton));
        k.knob.mouseDrag (k.event ({ quarter / 2, -quarter / 2 }, leftButton)); // up and right both count
        k.knob.mouseUp (k.event ({ quarter / 2, -quarter / 2 }, {}));

        EXPECT_NEAR (k.plain(), start + 0.25f, 1e-4);
        EXPECT_EQ (k.gestures.starts, 1);
        EXPECT_EQ (undoSteps (processor), 1u);
        processor.undo.undo();
        EXPECT_NEAR (k.plain(), start, 1e-6);
        EXPECT_FALSE (k.knob.popupDown);
    }
}

TEST (KitKnobTest, AWheelBurstIsOneUndoStep)
{
    TSLVProcessor processor;
    EditorKnob k (processor, "pitch", KnobSize::large, 150, { 168, 318 });
    ASSERT_EQ (k.plain(), 5.0f); // octave up

    // Each turn moves the choice by one step, each turn is its own gesture.
    for (int i = 0; i < 3; ++i)
        k.wheel (-0.5f);
    EXPECT_EQ (k.plain(), 2.0f);
    EXPECT_EQ (k.gestures.starts, 3);
    EXPECT_EQ (undoSteps (processor), 1u);

    processor.undo.undo();
    EXPECT_EQ (k.plain(), 5.0f);
    EXPECT_EQ (k.knob.getValue(), 5.0); // the attachment moved the knob back
    EXPECT_EQ (processor.undo.suppressCount, 0);
}

TEST (KitKnobTest, APauseInTheWheelStartsANewUndoStep)
{
    TSLVProcessor processor;
    EditorKnob k (processor, "pitch", KnobSize::large, 150, { 168, 318 });

    k.wheel (-0.5f);
    k.knob.lastWheelMs = juce::Time::getMillisecondCounterHiRes() - 600.0; // still within the burst
    k.wheel (-0.5f);
    EXPECT_EQ (undoSteps (processor), 1u);

    k.knob.lastWheelMs = juce::Time::getMillisecondCounterHiRes() - tslvkit::KitKnob::wheelBurstGapMs - 50.0;
    k.wheel (-0.5f);
    EXPECT_EQ (k.plain(), 2.0f);
    EXPECT_EQ (undoSteps (processor), 2u);

    processor.undo.undo();
    EXPECT_EQ (k.plain(), 3.0f);
    processor.undo.undo();
    EXPECT_EQ (k.plain(), 5.0f);
}

TEST (KitKnobTest, WithoutAnUndoHistoryEveryWheelTurnReachesTheHistoryOnItsOwn)
{
    TSLVProcessor processor;
    EditorKnob k (processor, "pitch", KnobSize::large, 150, { 168, 318 });
    k.knob.undoHistory = nullptr;
    for (int i = 0; i < 3; ++i)
        k.wheel (-0.5f);
    EXPECT_EQ (k.plain(), 2.0f);
    EXPECT_EQ (undoSteps (processor), 3u);
}

TEST (KitKnobTest, DoubleClickAndAltClickReturnToTheDefault)
{
    TSLVProcessor processor;
    EditorKnob k (processor, "crush", KnobSize::large, 150, { 792, 318 });
    const float byDefault = k.plain();
    ASSERT_NEAR (byDefault, 0.35f, 1e-6);

    k.parameter.setValueNotifyingHost (0.9f);
    k.knob.mouseDoubleClick (k.event ({}, leftButton, 2));
    EXPECT_NEAR (k.plain(), byDefault, 1e-6);
    EXPECT_EQ (undoSteps (processor), 1u);
    processor.undo.undo();
    EXPECT_NEAR (k.plain(), 0.9f, 1e-6);

    k.knob.mouseDown (k.event ({}, leftButton.withFlags (juce::ModifierKeys::altModifier)));
    k.knob.mouseUp (k.event ({}, juce::ModifierKeys::altModifier));
    EXPECT_NEAR (k.plain(), byDefault, 1e-6);
}

// The right button (or ctrl-click on macOS) asks the owner for its menu and
// leaves the value, the gestures and the undo history alone, even when it is
// dragged or double-clicked.
TEST (KitKnobTest, APopupPressReportsItselfAndTurnsNothing)
{
    TSLVProcessor processor;
    EditorKnob k (processor, "squeak", KnobSize::medium, 64, { 168, 484 });
    k.parameter.setValueNotifyingHost (0.3f);
    const float before = k.plain();

    k.knob.mouseDown (k.event ({}, rightButton));
    EXPECT_EQ (k.popupClicks, 1);
    EXPECT_TRUE (k.knob.popupDown);
    k.knob.mouseDrag (k.event ({ 30, -60 }, rightButton));
    k.knob.mouseUp (k.event ({ 30, -60 }, {}));
    EXPECT_FALSE (k.knob.popupDown);

    k.knob.mouseDown (k.event ({}, rightButton, 2));
    k.knob.mouseDoubleClick (k.event ({}, rightButton, 2));
    k.knob.mouseUp (k.event ({}, {}, 2));
    EXPECT_EQ (k.popupClicks, 2);

    EXPECT_EQ (k.plain(), before);
    EXPECT_EQ (k.gestures.starts, 0);
    EXPECT_EQ (undoSteps (processor), 0u);

    // Without a handler a pop-up press still does nothing.
    k.knob.onPopupClick = nullptr;
    k.knob.mouseDown (k.event ({}, rightButton));
    k.knob.mouseUp (k.event ({}, {}));
    EXPECT_EQ (k.plain(), before);

    // A left press afterwards turns the knob again.
    k.knob.mouseDown (k.event ({}, leftButton));
    k.knob.mouseDrag (k.event ({ 0, -22 }, leftButton));
    k.knob.mouseUp (k.event ({ 0, -22 }, {}));
    EXPECT_NEAR (k.parameter.getValue(), 0.3f + 0.1f, 1e-4);
}

TEST (KitKnobTest, TheKnobShowsTheParameterItIsBoundTo)
{
    TSLVProcessor processor;
    EditorKnob k (processor, "mix", KnobSize::small, 22, { 178, 572 });
    k.knob.valueText = [] (double v) { return juce::String (juce::roundToInt (v * 100)) + " %"; };
    EXPECT_EQ (k.knob.kitLayout()[1].text, "100 %");

    k.parameter.setValueNotifyingHost (
        0.25f); // from the host, no gesture; on this thread the attachment follows at once
    EXPECT_EQ (k.knob.getValue(), 0.25);
    EXPECT_EQ (k.knob.kitLayout()[1].text, "25 %");
    EXPECT_EQ (undoSteps (processor), 0u);
}
} // namespace
