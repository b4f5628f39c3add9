/*
 * Tests MidiLearnManager through a processor's midiLearn member. It covers learning a controller,
 * the one-controller-one-parameter rule, the bounded queue between processMidi and timerCallback,
 * allocation-free MIDI reading, and saving and restoring mappings. processMidi only records what
 * arrives; values reach parameters or the learn state only when timerCallback runs. For that
 * reason send always calls both.
 */
#include "MidiLearnManager.h"
#include "CoreTestSupport.h"
#include "PluginProcessor.h"
#include "support/AllocationGuard.h"

#include <gtest/gtest.h>

using namespace core_test;

namespace
{
// Each triple is channel, controller number, value. Events get positions 0, 1, 2 and so on, in the
// order given.
juce::MidiBuffer controllers (std::initializer_list<std::array<int, 3>> messages)
{
    juce::MidiBuffer buffer;
    int position = 0;
    for (const auto& [channel, cc, value] : messages)
        buffer.addEvent (juce::MidiMessage::controllerEvent (channel, cc, value), position++);
    return buffer;
}

class MidiLearnTest : public ::testing::Test
{
protected:
    void send (std::initializer_list<std::array<int, 3>> messages)
    {
        learn.processMidi (controllers (messages));
        learn.timerCallback();
    }

    // Runs the whole learn sequence: listen, capture one controller at value 64, then assign it to
    // the given parameter ID.
    void learnController (int channel, int cc, const char* id)
    {
        learn.startLearn();
        send ({ { channel, cc, 64 } });
        learn.completeLearn (id);
    }

    // Each test gets a fresh processor, and learn refers to its member.
    TSLVProcessor p;
    MidiLearnManager& learn = p.midiLearn;
};
} // namespace

TEST_F (MidiLearnTest, LearnCaptureCompleteThenTheControllerDrivesTheParameter)
{
    std::vector<int> states;
    // The recorded states are the numeric values of listening, captured and learned: 1, 2 and 3.
    learn.onStateChange = [&] { states.push_back (learn.state); };

    learn.startLearn();
    // Two controllers arrive in one buffer. The state stays listening until the timer runs.
    learn.processMidi (controllers ({ { 3, 74, 100 }, { 5, 20, 1 } }));
    EXPECT_EQ (learn.state, MidiLearnManager::listening);
    learn.timerCallback();
    EXPECT_EQ (learn.state, MidiLearnManager::captured);
    EXPECT_NEAR (plain (p, "crush"), 0.35f, 1.0e-6f); // captured values drive nothing

    learn.completeLearn ("crush");
    EXPECT_EQ (learn.state, MidiLearnManager::learned);
    int cc = 0, channel = 0;
    ASSERT_TRUE (learn.getMappingFor ("crush", cc, channel));
    EXPECT_EQ (cc, 74); // only the first controller is captured
    EXPECT_EQ (channel, 3);
    EXPECT_EQ (states, (std::vector<int> { 1, 2, 3 }));

    // Controller values map linearly onto the normalised range: 127 gives 1.0 and 0 gives 0.0.
    send ({ { 3, 74, 127 } });
    EXPECT_FLOAT_EQ (param (p, "crush").getValue(), 1.0f);
    send ({ { 3, 74, 0 } });
    EXPECT_FLOAT_EQ (param (p, "crush").getValue(), 0.0f);
    // A mapping matches on channel as well as controller number.
    send ({ { 4, 74, 127 } }); // another channel
    EXPECT_FLOAT_EQ (param (p, "crush").getValue(), 0.0f);
    EXPECT_TRUE (p.undo.stacks.undo.empty()); // controllers record no undo step
}

TEST_F (MidiLearnTest, ListeningDrivesNothingAndCompletingOutOfTurnDoesNothing)
{
    // The mix mapping is live, but while listening its controller moves nothing.
    learnController (1, 10, "mix");
    learn.startLearn();
    send ({ { 1, 10, 0 } });
    EXPECT_FLOAT_EQ (param (p, "mix").getValue(), 1.0f);

    int calls = 0;
    learn.onStateChange = [&] { ++calls; };
    // The count reaches 3: cancel adds one, completeLearn while idle adds none, startLearn and the
    // capture add two, and completeLearn with an empty ID adds none.
    learn.cancel();
    ASSERT_EQ (calls, 1);
    learn.completeLearn ("snap"); // idle
    learn.startLearn();
    send ({ { 2, 11, 5 } });
    learn.completeLearn (""); // empty ID
    EXPECT_EQ (calls, 3);
    EXPECT_EQ (learn.state, MidiLearnManager::captured);
    EXPECT_EQ (learn.getMappings().size(), 1u);
}

TEST_F (MidiLearnTest, OneControllerOneParameter)
{
    // Relearning controller 20 takes it away from snap. Learning a new controller for mix drops
    // mix's old one.
    learnController (1, 20, "snap");
    learnController (1, 21, "mix");
    learnController (1, 20, "crush"); // moves controller 20 from snap to crush
    learnController (2, 30, "mix");   // replaces mix's controller

    struct Expected
    {
        const char* id;
        bool mapped;
        int cc, channel;
    };
    // Snap has no mapping, so getMappingFor leaves cc and channel at 0.
    const Expected rows[] { { "snap", false, 0, 0 }, { "crush", true, 20, 1 }, { "mix", true, 30, 2 } };
    for (const auto& row : rows)
    {
        int cc = 0, channel = 0;
        EXPECT_EQ (learn.getMappingFor (row.id, cc, channel), row.mapped) << row.id;
        EXPECT_EQ (cc, row.cc) << row.id;
        EXPECT_EQ (channel, row.channel) << row.id;
    }

    send ({ { 1, 21, 0 } }); // the old mix controller is free now
    EXPECT_FLOAT_EQ (param (p, "mix").getValue(), 1.0f);

    // Once crush's mapping is removed, its controller leaves crush at 0.35.
    learn.removeMapping ("crush");
    send ({ { 1, 20, 0 } });
    EXPECT_NEAR (plain (p, "crush"), 0.35f, 1.0e-6f);
}

TEST_F (MidiLearnTest, AtMost511ValuesWaitForTheTimer)
{
    learnController (1, 7, "mix");
    juce::MidiBuffer buffer;
    // 600 events for one controller: values 10 up to index 509, then 100 at index 510, then 127.
    // The queue keeps 511 of them, so the last value applied is 100, giving 100/127.
    for (int i = 0; i < 600; ++i)
        buffer.addEvent (juce::MidiMessage::controllerEvent (1, 7, i < 510 ? 10 : (i == 510 ? 100 : 127)), i);
    learn.processMidi (buffer);
    learn.timerCallback();
    EXPECT_FLOAT_EQ (param (p, "mix").getValue(), 100.0f / 127.0f); // the 511th value, the rest dropped

    // After the timer drains the queue, new values are taken again.
    send ({ { 1, 7, 127 } }); // room again
    EXPECT_FLOAT_EQ (param (p, "mix").getValue(), 1.0f);
}

TEST_F (MidiLearnTest, ProcessMidiAllocatesNothingAndReadsControllersAmongSysEx)
{
    learnController (1, 7, "mix");
    juce::MidiBuffer buffer;
    // A 4000-byte SysEx, a note and a pitch wheel surround one controller event. The controller
    // must still be found both in use and while learning.
    std::vector<juce::uint8> sysex (4000, 0x11);
    buffer.addEvent (juce::MidiMessage::createSysExMessage (sysex.data(), (int) sysex.size()), 0);
    buffer.addEvent (juce::MidiMessage::noteOn (1, 60, (juce::uint8) 100), 1);
    buffer.addEvent (juce::MidiMessage::controllerEvent (1, 7, 0), 2);
    buffer.addEvent (juce::MidiMessage::pitchWheel (1, 100), 3);

    EXPECT_NO_ALLOCATION (learn.processMidi (buffer));
    learn.timerCallback();
    EXPECT_FLOAT_EQ (param (p, "mix").getValue(), 0.0f);

    learn.startLearn();
    EXPECT_NO_ALLOCATION (learn.processMidi (buffer));
    learn.timerCallback();
    EXPECT_EQ (learn.state, MidiLearnManager::captured);
}

TEST_F (MidiLearnTest, ProcessBlockHandsTheMidiToLearning)
{
    learnController (1, 7, "mix");
    // prepareToPlay comes before processBlock. The MIDI buffer keeps its event afterwards.
    p.prepareToPlay (48000.0, 256);
    juce::AudioBuffer<float> audio (2, 256);
    audio.clear();
    auto midi = controllers ({ { 1, 7, 0 } });
    p.processBlock (audio, midi);
    EXPECT_EQ (midi.getNumEvents(), 1);
    learn.timerCallback();
    EXPECT_FLOAT_EQ (param (p, "mix").getValue(), 0.0f);
}

TEST_F (MidiLearnTest, MappingsSurviveAStateRoundTrip)
{
    // Mappings come back in the order learned: crush first, then mix on controller 1.
    learnController (3, 74, "crush");
    learnController (1, 1, "mix");
    const auto state = stateOf (p);

    TSLVProcessor restored;
    restore (restored, state);
    const auto& mappings = restored.midiLearn.getMappings();
    ASSERT_EQ (mappings.size(), 2u);
    EXPECT_EQ (mappings[0].paramID, "crush");
    EXPECT_EQ (mappings[1].cc, 1);

    restored.midiLearn.processMidi (controllers ({ { 3, 74, 127 } }));
    restored.midiLearn.timerCallback();
    EXPECT_FLOAT_EQ (param (restored, "crush").getValue(), 1.0f);
}

TEST_F (MidiLearnTest, RestoredMapsThatCannotWorkStayListedAndDriveNothing)
{
    // A hand-made mappings element holds one map without "ch" and one naming the unknown parameter
    // "volume". A fresh instance writes no such element, so this is the only one.
    auto xml = stateXml (p);
    auto* maps = xml->createNewChildElement ("MIDI_MAPPINGS");
    auto* withoutChannel = maps->createNewChildElement ("MAP");
    withoutChannel->setAttribute ("cc", 7);
    withoutChannel->setAttribute ("param", "mix");
    auto* unknown = maps->createNewChildElement ("MAP");
    unknown->setAttribute ("cc", 8);
    unknown->setAttribute ("ch", 1);
    unknown->setAttribute ("param", "volume");
    restore (p, binaryOf (*xml));

    ASSERT_EQ (learn.getMappings().size(), 2u);
    EXPECT_EQ (learn.getMappings()[0].channel, -1);
    // Controllers 7 and 8 on all 16 channels move nothing. The map without a channel reads as
    // channel -1 and matches none of them.
    juce::MidiBuffer all;
    for (int channel = 1; channel <= 16; ++channel)
        for (int cc : { 7, 8 })
            all.addEvent (juce::MidiMessage::controllerEvent (channel, cc, 0), 0);
    learn.processMidi (all);
    learn.timerCallback();
    EXPECT_FLOAT_EQ (param (p, "mix").getValue(), 1.0f);
}

TEST_F (MidiLearnTest, ClearingAFreshInstanceLeavesAnEmptyMappingsElement)
{
    // A fresh instance writes no mappings element. Clearing writes an empty one, so the two states
    // differ.
    EXPECT_EQ (stateXml (p)->getChildByName ("MIDI_MAPPINGS"), nullptr);
    learn.clearAllMappings();
    const auto xml = stateXml (p);
    const auto* maps = xml->getChildByName ("MIDI_MAPPINGS");
    ASSERT_NE (maps, nullptr);
    EXPECT_EQ (maps->getNumChildElements(), 0);
}
