#include "editor/knobs/KnobBinding.h"
#include "core/CoreTestSupport.h"

#include <gtest/gtest.h>

#include <thread>

namespace
{
/** A knob bound to a parameter of a real processor, turned as a user turns it. */
struct BoundKnob
{
    explicit BoundKnob (const char* id) : parameter (core_test::param (processor, id)) {}

    TSLVProcessor processor;
    juce::RangedAudioParameter& parameter;
    juce::Slider knob { juce::Slider::RotaryHorizontalVerticalDrag, juce::Slider::NoTextBox };
    brisel::KnobBinding binding { parameter, knob };
};
} // namespace

TEST (KnobBinding, TheKnobTakesTheParametersRangeValueAndTexts)
{
    BoundKnob bound ("pitch");
    auto& knob = bound.knob;
    EXPECT_EQ (knob.getMinimum(), 0.0);
    EXPECT_EQ (knob.getMaximum(), 5.0);
    EXPECT_EQ (knob.getInterval(), 1.0);
    EXPECT_EQ (knob.getValue(), bound.parameter.convertFrom0to1 (bound.parameter.getValue()));
    EXPECT_EQ (knob.getDoubleClickReturnValue(), bound.parameter.convertFrom0to1 (bound.parameter.getDefaultValue()));
    EXPECT_EQ (knob.getTextFromValue (3.0), bound.parameter.getText (bound.parameter.convertTo0to1 (3.0f), 0));
}

TEST (KnobBinding, ATurnIsOneGestureAndOneUndoStep)
{
    BoundKnob bound ("mix");
    core_test::hostSets (bound.processor, "mix", 0.5f);
    bound.binding.pull();
    const auto depth = bound.processor.undo.stacks.undo.size();

    // A double-click returns the knob to its default inside one drag, as a wheel turn does.
    const juce::MouseEvent click (juce::Desktop::getInstance().getMainMouseSource(), {}, {}, 0.0f, 0.0f, 0.0f, 0.0f,
                                  0.0f, &bound.knob, &bound.knob, juce::Time::getCurrentTime(), {},
                                  juce::Time::getCurrentTime(), 2, false);
    bound.knob.mouseDoubleClick (click);

    EXPECT_EQ (core_test::plain (bound.processor, "mix"), 1.0f);
    EXPECT_EQ (bound.processor.undo.stacks.undo.size(), depth + 1);
}

TEST (KnobBinding, ChangesFromAnotherThreadReachTheKnobOnlyWhenPulled)
{
    BoundKnob bound ("mix");
    std::thread audio ([&] { bound.parameter.setValueNotifyingHost (0.25f); });
    audio.join();
    core_test::pumpPendingMessages();
    EXPECT_EQ (bound.knob.getValue(), 1.0); // nothing was posted to the message thread

    const auto depth = bound.processor.undo.stacks.undo.size();
    bound.binding.pull();
    EXPECT_NEAR (bound.knob.getValue(), 0.25, 1.0e-6);
    EXPECT_EQ (bound.processor.undo.stacks.undo.size(), depth); // following is no change of ours
    EXPECT_EQ (bound.parameter.getValue(), 0.25f);
}
