// The editor driven the way a user's hands drive it, through its window: arrow keys and
// wheel turns on a knob (the keys going to the knob pressed last, wherever the keyboard
// focus is), a drag cut short by the host closing the window, and a MIDI controller moving
// a knob while the output is silent.

#include "editor/support/EditorRig.h"
#include "support/DesktopInput.h"

#include <gtest/gtest.h>

#include <functional>
#include <map>

using namespace editor_test;
using P = EditorProbe;

namespace
{
/** What a parameter tells its host, in order. */
struct HostLog : juce::AudioProcessorParameter::Listener
{
    explicit HostLog (juce::AudioProcessorParameter& p) : parameter (p) { parameter.addListener (this); }
    ~HostLog() override { parameter.removeListener (this); }

    void parameterValueChanged (int, float) override
    {
        if (events.isEmpty() || events[events.size() - 1] != "value")
            events.add ("value");
    }
    void parameterGestureChanged (int, bool starting) override { events.add (starting ? "begin" : "end"); }

    int count (const juce::String& event) const
    {
        int n = 0;
        for (const auto& e : events)
            n += e == event ? 1 : 0;
        return n;
    }

    juce::AudioProcessorParameter& parameter;
    juce::StringArray events;
};

/** The editor inside a host's window on the desktop, with the rig's clock, HOME and display. */
struct ShownEditor
{
    ShownEditor()
    {
        hostWindow.setSize (960, 600);
        window = std::make_unique<testing_support::DesktopWindow> (hostWindow);
        hostWindow.addAndMakeVisible (rig.e());
    }

    ~ShownEditor()
    {
        rig.editor.reset();
        window.reset();
    }

    BriselEditor& e() { return rig.e(); }

    /** A knob's dial centre in the window. */
    juce::Point<int> dialOf (const char* id)
    {
        auto* knob = e().knobFor (id);
        return hostWindow.getLocalPoint (knob, knob->centre.roundToInt());
    }

    juce::Point<int> centreOf (juce::Component& c)
    {
        return hostWindow.getLocalPoint (&c, c.getLocalBounds().getCentre());
    }

    EditorRig rig;
    juce::Component hostWindow;
    std::unique_ptr<testing_support::DesktopWindow> window;
};

size_t undoSteps (TSLVProcessor& p) { return p.undo.stacks.undo.size(); }

const char* const knobIDs[] = { "pitch", "crush", "squeak", "shine", "snap", "mix" };

/** The knobs whose values differ from the given ones, with the direction ("crush up"). */
juce::String moved (EditorRig& rig, const std::map<juce::String, float>& before)
{
    juce::StringArray result;
    for (const auto* id : knobIDs)
        if (const auto now = rig.plain (id); now != before.at (id))
            result.add (juce::String (id) + (now > before.at (id) ? " up" : " down"));
    return result.joinIntoString (", ");
}

std::map<juce::String, float> knobValues (EditorRig& rig)
{
    std::map<juce::String, float> values;
    for (const auto* id : knobIDs)
        values[id] = rig.plain (id);
    return values;
}

/** The knobs that show the focus ring. */
juce::String ringed (BriselEditor& e)
{
    juce::StringArray result;
    for (const auto* id : knobIDs)
        if (e.knobFor (id)->state().focused)
            result.add (id);
    return result.joinIntoString (", ");
}

const juce::KeyPress upKey (juce::KeyPress::upKey);
const juce::KeyPress undoKeys ('z', juce::ModifierKeys::commandModifier, 0);
} // namespace

TEST (EditorHands, EachArrowKeyStepIsAGestureAndItsOwnUndoStep)
{
    if (!testing_support::hasDisplay())
        GTEST_SKIP() << "needs a display";

    ShownEditor shown;
    auto& rig = shown.rig;
    auto& e = shown.e();

    // An edit first: the crush knob dragged up. The press gives it the keyboard focus.
    const float before = rig.plain ("crush");
    const auto dial = shown.dialOf ("crush");
    shown.window->pressAt (dial);
    shown.window->dragTo (dial + juce::Point<int> (0, -26));
    shown.window->releaseAt (dial + juce::Point<int> (0, -26));
    const float dragged = rig.plain ("crush");
    ASSERT_GT (dragged, before);
    ASSERT_TRUE (e.knobFor ("crush")->hasKeyboardFocus (false));

    // Then one step up with the arrow key.
    {
        HostLog host (rig.param ("crush"));
        EXPECT_TRUE (shown.window->press (upKey));
        EXPECT_EQ (host.events, juce::StringArray ({ "begin", "value", "end" }))
            << "the host can write it in touch mode";
    }
    EXPECT_GT (rig.plain ("crush"), dragged);

    // Undo takes the key step back alone, and offers it again.
    EXPECT_TRUE (shown.window->press (undoKeys));
    EXPECT_FLOAT_EQ (rig.plain ("crush"), dragged) << "the drag before stays";
    EXPECT_TRUE (P::headerKey (e, "Redo").isEnabled());
    EXPECT_TRUE (shown.window->press (undoKeys));
    EXPECT_FLOAT_EQ (rig.plain ("crush"), before);

    // A held key repeats: its steps in quick succession are one undo step, a pause starts the next.
    rig.clockMs += 1000.0;
    const auto heldFrom = rig.plain ("crush");
    for (int i = 0; i < 5; ++i)
    {
        shown.window->press (upKey);
        rig.clockMs += 30.0;
    }
    rig.clockMs += tslvkit::KitKnob::wheelBurstGapMs;
    const auto pausedAt = rig.plain ("crush");
    shown.window->press (upKey);
    EXPECT_GT (rig.plain ("crush"), pausedAt);
    shown.window->press (undoKeys);
    EXPECT_FLOAT_EQ (rig.plain ("crush"), pausedAt);
    shown.window->press (undoKeys);
    EXPECT_FLOAT_EQ (rig.plain ("crush"), heldFrom);

    // Keys the knob does not use go on to the window: a modified arrow turns nothing.
    const auto still = rig.plain ("crush");
    EXPECT_FALSE (shown.window->press (juce::KeyPress (juce::KeyPress::upKey, juce::ModifierKeys::shiftModifier, 0)));
    EXPECT_FLOAT_EQ (rig.plain ("crush"), still);
}

// A host that keeps the window system's keyboard focus for its own window (Ardour) leaves
// the library's focus behind: on the knob it had before the host took the focus (the
// library gives it back when the plug-in's window gets the focus again), on the editor, or
// on nothing. The arrow keys turn the knob pressed last all the same, and the ring shows it.
TEST (EditorHands, ArrowKeysTurnTheKnobPressedLastWhereverTheFocusWasLeft)
{
    if (!testing_support::hasDisplay())
        GTEST_SKIP() << "needs a display";

    ShownEditor shown;
    auto& rig = shown.rig;
    auto& e = shown.e();
    shown.window->click (shown.dialOf ("pitch"));
    shown.window->click (shown.dialOf ("crush"));
    shown.window->releaseAt (shown.centreOf (P::logo (e))); // the mouse off the knobs

    const std::pair<const char*, std::function<void()>> leftFocus[] = {
        { "on the knob pressed before", [&] { e.knobFor ("pitch")->grabKeyboardFocus(); } },
        { "on the editor", [&] { e.grabKeyboardFocus(); } },
        { "on nothing", [] { juce::Component::unfocusAllComponents(); } },
    };
    for (const auto& [where, leave] : leftFocus)
    {
        SCOPED_TRACE (where);
        leave();
        const auto before = knobValues (rig);
        EXPECT_TRUE (shown.window->press (upKey));
        EXPECT_EQ (moved (rig, before), "crush up");
        EXPECT_EQ (ringed (e), "crush");
    }
}

// Until a knob is pressed the keys turn none, even a knob that the library gave the focus
// itself (as it does when the window first gets the focus), and go on to the host.
TEST (EditorHands, BeforeAKnobIsPressedTheArrowKeysTurnNone)
{
    if (!testing_support::hasDisplay())
        GTEST_SKIP() << "needs a display";

    ShownEditor shown;
    auto& e = shown.e();
    e.knobFor ("pitch")->grabKeyboardFocus();
    ASSERT_TRUE (e.knobFor ("pitch")->hasKeyboardFocus (false));

    const auto before = knobValues (shown.rig);
    for (const auto& key : { upKey, juce::KeyPress (juce::KeyPress::leftKey) })
        EXPECT_FALSE (shown.window->press (key)) << key.getTextDescription();
    EXPECT_EQ (moved (shown.rig, before), "");
    EXPECT_EQ (ringed (e), "");
}

// The Tab key moves the choice along with the focus: the knob it reaches takes the keys.
TEST (EditorHands, TheTabKeyChoosesTheKnobItReaches)
{
    if (!testing_support::hasDisplay())
        GTEST_SKIP() << "needs a display";

    ShownEditor shown;
    auto& e = shown.e();
    shown.window->click (shown.dialOf ("crush"));
    shown.window->releaseAt (shown.centreOf (P::logo (e)));

    tslvkit::KitKnob* reached = nullptr;
    for (int i = 0; i < 40 && (reached == nullptr || reached == e.knobFor ("crush")); ++i)
    {
        shown.window->press (juce::KeyPress (juce::KeyPress::tabKey));
        reached = dynamic_cast<tslvkit::KitKnob*> (juce::Component::getCurrentlyFocusedComponent());
    }
    ASSERT_NE (reached, nullptr);
    ASSERT_NE (reached, e.knobFor ("crush"));
    const auto id = reached->getName().toLowerCase();

    const auto before = knobValues (shown.rig);
    shown.window->press (juce::KeyPress (juce::KeyPress::downKey));
    EXPECT_EQ (moved (shown.rig, before), id + " down");
    EXPECT_EQ (ringed (e), id);
}

TEST (EditorHands, AWheelBurstIsOneUndoStepHoweverLongItLasts)
{
    if (!testing_support::hasDisplay())
        GTEST_SKIP() << "needs a display";

    ShownEditor shown;
    auto& rig = shown.rig;
    const auto dial = shown.dialOf ("pitch");
    const auto start = rig.plain ("pitch");
    ASSERT_EQ (start, 5.0f);

    // Four turns 400 ms apart: 1.2 s in all, never a gap of 650 ms.
    for (int turn = 0; turn < 4; ++turn)
    {
        shown.window->wheel (dial, -0.5f);
        rig.clockMs += 400.0;
    }
    EXPECT_EQ (rig.plain ("pitch"), 1.0f);
    EXPECT_EQ (undoSteps (rig.processor), 1u);

    // After a pause, the next turn is a step of its own.
    rig.clockMs += 700.0;
    shown.window->wheel (dial, 0.5f);
    EXPECT_EQ (rig.plain ("pitch"), 2.0f);
    EXPECT_EQ (undoSteps (rig.processor), 2u);

    rig.processor.undo.undo();
    EXPECT_EQ (rig.plain ("pitch"), 1.0f);
    rig.processor.undo.undo();
    EXPECT_EQ (rig.plain ("pitch"), start);
}

TEST (EditorHands, ClosingTheWindowDuringADragEndsTheHostsEdit)
{
    if (!testing_support::hasDisplay())
        GTEST_SKIP() << "needs a display";

    ShownEditor shown;
    auto& rig = shown.rig;
    HostLog host (rig.param ("shine"));
    const auto dial = shown.dialOf ("shine");

    shown.window->pressAt (dial);
    shown.window->dragTo (dial + juce::Point<int> (0, -40));
    ASSERT_EQ (host.count ("begin"), 1);
    ASSERT_EQ (host.count ("value"), 1);

    rig.editor.reset(); // the host closes the window with the button still down
    EXPECT_EQ (host.count ("end"), 1);
    EXPECT_EQ (host.events[host.events.size() - 1], "end");

    shown.window->releaseAt (dial);
    EXPECT_EQ (host.count ("end"), 1);
}

TEST (EditorHands, AControllerMovesItsKnobAtOnceWhileTheEditorIdles)
{
    EditorRig rig;
    auto& e = rig.e();
    auto& p = rig.processor;

    // Map CC 20 on channel 1 to MIX, as the learn menu does.
    e.learnChosen ("mix", 1);
    juce::MidiBuffer capture;
    capture.addEvent (juce::MidiMessage::controllerEvent (1, 20, 127), 0);
    p.midiLearn.processMidi (capture);
    ASSERT_TRUE (core_test::pumpMessagesUntil ([&] { return p.midiLearn.state == MidiLearnManager::learned; }, 1000));

    // Silence for a while: the editor ticks at 4 Hz.
    for (int i = 0; i < 20 && !P::motion (e).idle; ++i)
        rig.tickAfter (100.0);
    ASSERT_TRUE (P::motion (e).idle);
    core_test::pumpPendingMessages();

    // The controller turned down with the transport stopped: the manager applies it on the
    // message thread at its next 60 Hz turn, and the knob shows it straight away.
    juce::MidiBuffer turn;
    turn.addEvent (juce::MidiMessage::controllerEvent (1, 20, 0), 0);
    p.midiLearn.processMidi (turn);
    ASSERT_TRUE (core_test::pumpMessagesUntil ([&] { return rig.plain ("mix") == 0.0f; }, 1000));
    EXPECT_TRUE (core_test::pumpMessagesUntil ([&] { return e.knobFor ("mix")->getValue() == 0.0; }, 40));
}

TEST (EditorHands, AutomationDuringSilenceLiftsTheIdleRate)
{
    EditorRig rig;
    auto& e = rig.e();
    for (int i = 0; i < 20 && !P::motion (e).idle; ++i)
        rig.tickAfter (100.0);
    ASSERT_TRUE (P::motion (e).idle);

    // A change on the audio thread is only a flag; the tick that finds it shows it and
    // leaves idling, so the next ones follow at the normal rate.
    std::thread audio ([&] { core_test::hostSets (rig.processor, "shine", 0.8f); });
    audio.join();
    rig.tickAfter (250.0);
    EXPECT_NEAR (e.knobFor ("shine")->getValue(), 0.8, 1.0e-6);
    EXPECT_FALSE (P::motion (e).idle);

    // Without further changes it idles again after a quiet second.
    for (int i = 0; i < 12; ++i)
        rig.tickAfter (100.0);
    EXPECT_TRUE (P::motion (e).idle);
}
