/*
 * Drives MIDI learn through the editor's learn menu choices and checks the processor's learn
 * manager alongside it: the control waiting for a controller, the manager's state, the stored
 * mapping and the menu texts. A choice starts listening. A controller move, seen by processMidi
 * and handed on by the manager's timer, then completes or cancels the learn. The editor's tick
 * updates the knob's mark. The item numbers passed to learnChosen are the learn menu's ids: 1
 * learn, 2 forget, 3 clear all, 4 cancel.
 */
#include "editor/support/EditorRig.h"
#include "editor/support/MenuRows.h"

#include <gtest/gtest.h>

using namespace editor_test;
using P = EditorProbe;

namespace
{
/** The audio thread sees a controller move; the manager's 60 Hz timer then runs (called here: on
    a loaded machine the timer may not come round within the messages pumped after it). */
void moveController (TSLVProcessor& p, int channel, int cc, int value)
{
    juce::MidiBuffer buffer;
    buffer.addEvent (juce::MidiMessage::controllerEvent (channel, cc, value), 0);
    p.midiLearn.processMidi (buffer);
    // Calling the timer by hand makes the capture complete before the pump below, instead of
    // waiting for the real timer to fire.
    p.midiLearn.timerCallback();
    // The predicate never turns true, so this always pumps for the full 40 ms and lets any
    // callback the timer posted reach the editor.
    core_test::pumpMessagesUntil ([&] { return false; }, 40);
}

bool mapped (TSLVProcessor& p, const char* id, int& cc, int& channel)
{
    // Fills cc and channel only for a mapped parameter; the tests read them only after a true
    // result.
    return p.midiLearn.getMappingFor (id, cc, channel);
}
} // namespace

TEST (EditorLearn, FromTheMenuThroughCaptureToLearnedWithTheKnobMarkedMeanwhile)
{
    EditorRig rig;
    auto& e = rig.e();
    auto& p = rig.processor;

    e.learnChosen ("snap", 1); // "MIDI Learn"
    EXPECT_EQ (P::learnTarget (e), "snap");
    EXPECT_EQ (p.midiLearn.state, MidiLearnManager::listening);
    EXPECT_EQ (rowsOf (e.learnMenuFor ("snap"))[1].text, "Cancel MIDI Learn");
    EXPECT_EQ (rowsOf (e.learnMenuFor ("mix"))[1].text, "MIDI Learn");

    // The mark is set by the editor's tick, not by the choice itself, so a frame must pass before
    // the knob shows it.
    rig.tickAfter (33.0);
    EXPECT_TRUE (e.knobFor ("snap")->marked);
    EXPECT_FALSE (e.knobFor ("mix")->marked);

    moveController (p, 1, 74, 100);
    EXPECT_EQ (p.midiLearn.state, MidiLearnManager::learned);
    // Once the manager reports learned, the editor no longer holds a waiting control.
    EXPECT_EQ (P::learnTarget (e), "");
    int cc = 0, channel = 0;
    ASSERT_TRUE (mapped (p, "snap", cc, channel));
    EXPECT_EQ (cc, 74);
    EXPECT_EQ (channel, 1);

    rig.tickAfter (33.0);
    EXPECT_FALSE (e.knobFor ("snap")->marked);
    EXPECT_EQ (rowsOf (e.learnMenuFor ("snap"))[2].text, "Forget CC 74 (channel 1)");

    // From now on the controller moves the knob's parameter.
    moveController (p, 1, 74, 0);
    // A controller value of 0 drives the mapped parameter to its normalised bottom.
    EXPECT_NEAR (rig.param ("snap").getValue(), 0.0f, 1.0e-6f);

    e.learnChosen ("snap", 2); // forget
    EXPECT_FALSE (mapped (p, "snap", cc, channel));
}

TEST (EditorLearn, TheLastControlAskedWinsAndOnlyKnobsCarryTheMark)
{
    EditorRig rig;
    auto& e = rig.e();
    auto& p = rig.processor;

    // The double control has a learn menu but no knob, so no knob carries the mark while it waits.
    e.learnChosen ("double", 1);
    rig.tickAfter (33.0);
    for (const auto* id : { "pitch", "crush", "squeak", "shine", "snap", "mix" })
        EXPECT_FALSE (e.knobFor (id)->marked) << id;

    // A second learn choice replaces the waiting control, so the next controller maps mix and not
    // double.
    e.learnChosen ("mix", 1);
    moveController (p, 2, 11, 64);
    int cc = 0, channel = 0;
    EXPECT_TRUE (mapped (p, "mix", cc, channel));
    EXPECT_FALSE (mapped (p, "double", cc, channel));
    EXPECT_EQ (channel, 2);
}

TEST (EditorLearn, EscapeAndCancelStopALearnSoALaterControllerMapsNothing)
{
    for (const bool byEscape : { true, false })
    {
        EditorRig rig;
        auto& e = rig.e();
        auto& p = rig.processor;

        e.learnChosen ("bypass", 1);
        if (byEscape)
            EXPECT_TRUE (e.keyPressed (juce::KeyPress (juce::KeyPress::escapeKey)));
        else
            e.learnChosen ("bypass", 4); // "Cancel MIDI Learn"

        EXPECT_EQ (P::learnTarget (e), "");
        EXPECT_EQ (p.midiLearn.state, MidiLearnManager::idle);
        moveController (p, 1, 20, 127);
        EXPECT_TRUE (p.midiLearn.getMappings().empty()) << byEscape;
        // With nothing left to cancel, Escape is not consumed and goes on to the host.
        EXPECT_FALSE (e.keyPressed (juce::KeyPress (juce::KeyPress::escapeKey)));
    }
}

TEST (EditorLearn, ACaptureWithNoControlWaitingIsCancelled)
{
    EditorRig rig;
    auto& p = rig.processor;
    // Listening begins without any editor choice, so learnTarget is empty when the controller
    // arrives; the manager then returns to idle and stores nothing.
    p.midiLearn.startLearn(); // started elsewhere, no control waits in this editor
    moveController (p, 1, 30, 1);
    EXPECT_EQ (p.midiLearn.state, MidiLearnManager::idle);
    EXPECT_TRUE (p.midiLearn.getMappings().empty());
}

TEST (EditorLearn, ClosingTheEditorWhileListeningCancelsWithoutCallingIt)
{
    EditorRig rig;
    auto& p = rig.processor;
    rig.e().learnChosen ("crush", 1);
    ASSERT_EQ (p.midiLearn.state, MidiLearnManager::listening);

    rig.editor.reset();
    // Closing the editor detaches its state callback, so the manager's cancel cannot call into a
    // destroyed editor.
    EXPECT_EQ (p.midiLearn.onStateChange, nullptr);
    EXPECT_EQ (p.midiLearn.state, MidiLearnManager::idle);
    moveController (p, 1, 40, 64);
    EXPECT_TRUE (p.midiLearn.getMappings().empty());

    // A new editor starts with nothing waiting.
    rig.editor = std::make_unique<BriselEditor> (p, rig.services());
    EXPECT_EQ (P::learnTarget (rig.e()), "");
}

TEST (EditorLearn, ClearAllFromTheLearnMenuOrTheSettingsMenu)
{
    EditorRig rig;
    auto& e = rig.e();
    auto& p = rig.processor;
    e.learnChosen ("snap", 1);
    moveController (p, 1, 74, 1);
    e.learnChosen ("mix", 1);
    moveController (p, 1, 75, 1);
    ASSERT_EQ (p.midiLearn.getMappings().size(), (size_t) 2);

    EXPECT_TRUE (find (rowsOf (e.buildSettingsMenu()), "Clear all MIDI mappings")->enabled);
    // Item 2 of the settings menu is "Clear all MIDI mappings".
    e.chooseSettingsItem (2);
    EXPECT_TRUE (p.midiLearn.getMappings().empty());
    EXPECT_FALSE (find (rowsOf (e.buildSettingsMenu()), "Clear all MIDI mappings")->enabled);

    e.learnChosen ("snap", 1);
    moveController (p, 1, 74, 1);
    // Item 3 of any knob's learn menu clears every mapping, not only that knob's.
    e.learnChosen ("pitch", 3);
    EXPECT_TRUE (p.midiLearn.getMappings().empty());
}
