#include "CoreTestSupport.h"
#include "PluginProcessor.h"

#include <gtest/gtest.h>

#include <atomic>
#include <thread>

using namespace core_test;
using Slot = TSLVProcessor::Slot;

// A host thread saves, restores and switches programs while the editor's message thread
// learns controllers, undoes and flips A/B, and the audio thread feeds MIDI. Run under
// ThreadSanitizer this proves the hand-off between the threads; elsewhere it still
// checks that everything ends consistent.
TEST (ThreadSafetyTest, HostStateAndProgramsWhileTheEditorLearnsUndoesAndCompares)
{
    TSLVProcessor p;
    const auto initial = stateOf (p);
    constexpr int rounds = 400;
    std::atomic<bool> hostDone { false }, editorDone { false };

    std::thread host (
        [&]
        {
            juce::MemoryBlock block;
            for (int i = 0; i < rounds || !editorDone; ++i)
            {
                p.getStateInformation (block);
                p.setStateInformation (block.getData(), (int) block.getSize());
                p.setCurrentProgram (i % p.getNumPrograms());
                if (i % 25 == 0)
                    restore (p, initial);
            }
            hostDone = true;
        });

    std::thread audio (
        [&]
        {
            juce::MidiBuffer midi;
            midi.addEvent (juce::MidiMessage::controllerEvent (1, 20, 64), 0);
            midi.addEvent (juce::MidiMessage::controllerEvent (2, 21, 10), 1);
            while (!hostDone || !editorDone)
            {
                p.midiLearn.processMidi (midi);
                std::this_thread::yield();
            }
        });

    const char* ids[] { "snap", "crush", "mix", "shine" };
    for (int round = 0; round < rounds || !hostDone; ++round)
    {
        p.midiLearn.startLearn();
        std::this_thread::yield();
        p.midiLearn.timerCallback();
        p.midiLearn.completeLearn (ids[round % 4]);
        if (round % 7 == 0)
            p.midiLearn.removeMapping ("snap");

        userSets (p, "squeak", (float) (round % 12));
        p.undo.undo();
        p.undo.redo();
        p.selectCompareSlot (round % 2 == 0 ? Slot::B : Slot::A);
        p.copyAToB();
        p.resetToDefaults();
        (void) p.presetTag();
        pumpPendingMessages();
        if (round + 1 >= rounds)
            editorDone = true;
    }

    host.join();
    audio.join();
    pumpPendingMessages();

    // Whatever interleaving happened, the list matches what a save writes.
    const auto xml = stateXml (p);
    ASSERT_NE (xml, nullptr);
    const auto* maps = xml->getChildByName ("MIDI_MAPPINGS");
    const auto saved = maps != nullptr ? maps->getNumChildElements() : 0;
    EXPECT_EQ ((size_t) saved, p.midiLearn.getMappings().size());
}

// A host restores a session on its own thread; before the restore's hand-off reaches the
// message thread, the editor completes a MIDI learn. The learn applies on top of the
// restored mappings, which must not be lost to the list from before the restore.
TEST (ThreadSafetyTest, ALearnBeforeTheRestoreReachesTheMessageThreadKeepsTheRestoredMappings)
{
    TSLVProcessor p;
    const auto learn = [&p] (int channel, int controller, const char* parameterID)
    {
        juce::MidiBuffer midi;
        midi.addEvent (juce::MidiMessage::controllerEvent (channel, controller, 64), 0);
        p.midiLearn.startLearn();
        p.midiLearn.processMidi (midi);
        p.midiLearn.timerCallback();
        p.midiLearn.completeLearn (parameterID);
    };

    learn (1, 20, "mix");
    const auto session = stateOf (p);
    p.midiLearn.clearAllMappings();

    std::thread host ([&] { restore (p, session); });
    host.join(); // its hand-off now waits for the message thread

    learn (2, 21, "crush");
    pumpPendingMessages();

    int cc = -1, channel = -1;
    ASSERT_TRUE (p.midiLearn.getMappingFor ("mix", cc, channel)) << "the restored mapping";
    EXPECT_EQ (cc, 20);
    EXPECT_EQ (channel, 1);
    ASSERT_TRUE (p.midiLearn.getMappingFor ("crush", cc, channel)) << "the learned one";
    EXPECT_EQ (cc, 21);

    const auto xml = stateXml (p);
    ASSERT_NE (xml, nullptr);
    const auto* maps = xml->getChildByName ("MIDI_MAPPINGS");
    ASSERT_NE (maps, nullptr);
    EXPECT_EQ (maps->getNumChildElements(), 2) << "and a save holds both";

    // The restored controller drives its parameter.
    juce::MidiBuffer midi;
    midi.addEvent (juce::MidiMessage::controllerEvent (1, 20, 0), 0);
    p.midiLearn.processMidi (midi);
    p.midiLearn.timerCallback();
    EXPECT_EQ (plain (p, "mix"), 0.0f);
}
