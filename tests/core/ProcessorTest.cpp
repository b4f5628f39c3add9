/*
 * Tests the processor's host-facing behavior: preparing with invalid values, the tail length,
 * rebuilding the engine when lowLatency changes, and ignoring programs outside the table. It also
 * covers announcing program changes to listeners and running processBlock without allocating. In
 * the low-latency tests, processing blocks sets rebuildPending, and the rebuild and its latency
 * notice wait until the pending update is handled on the message thread. A LatencyListener added
 * with addListener counts the notices a host would get.
 */
#include "PluginProcessor.h"
#include "core/CoreTestSupport.h"
#include "support/AllocationGuard.h"

#include <gtest/gtest.h>

#include <cmath>
#include <thread>

namespace
{
/** Counts the latency and program notifications a host would receive. */
struct LatencyListener : juce::AudioProcessorListener
{
    void audioProcessorParameterChanged (juce::AudioProcessor*, int, float) override {}
    // A single notice can carry both flags, and each one is counted on its own.
    void audioProcessorChanged (juce::AudioProcessor*, const ChangeDetails& details) override
    {
        if (details.latencyChanged)
            ++latencyChanges;
        if (details.programChanged)
            ++programChanges;
    }
    int latencyChanges = 0;
    int programChanges = 0;
};

void setPlain (TSLVProcessor& processor, const char* id, float plain)
{
    auto* p = processor.parameters.getParameter (id);
    // Converts the plain value to the normalized one and notifies the host, as a change from
    // outside would.
    p->setValueNotifyingHost (p->convertTo0to1 (plain));
}

void runBlocks (TSLVProcessor& processor, int count, int blockSize = 256)
{
    juce::AudioBuffer<float> buffer (2, blockSize);
    juce::MidiBuffer midi;
    for (int i = 0; i < count; ++i)
    {
        // Cleared each time so that every block starts from silence.
        buffer.clear();
        processor.processBlock (buffer, midi);
    }
}
} // namespace

TEST (Processor, PrepareWithNonsenseFallsBackToSaneValues)
{
    TSLVProcessor processor;
    // A sample rate of 0 and a block size of 0 fall back to 48000 and 1, and the engine is
    // prepared at that rate.
    processor.prepareToPlay (0.0, 0);
    EXPECT_EQ (processor.currentSampleRate, 48000.0);
    EXPECT_EQ (processor.currentBlockSize, 1);
    EXPECT_EQ (processor.engine.sampleRate, 48000.0);
    EXPECT_TRUE (processor.prepared);
    EXPECT_EQ (processor.getLatencySamples(), processor.engine.latencySamples);
}

TEST (Processor, TailIsLatencyPlusTwoHundredMilliseconds)
{
    TSLVProcessor processor;
    processor.prepareToPlay (48000.0, 512);
    // An engine latency of 960 samples at 48000 Hz would give 0.02 + 0.2 = 0.22 seconds.
    EXPECT_DOUBLE_EQ (processor.getTailLengthSeconds(), processor.engine.latencySamples / 48000.0 + 0.2);
}

TEST (Processor, LowLatencySwitchRebuildsOnceWithTheValueCurrentThen)
{
    TSLVProcessor processor;
    LatencyListener listener;
    processor.addListener (&listener);
    processor.prepareToPlay (48000.0, 256);
    ASSERT_FALSE (processor.engine.lowLatency);
    // Notices sent while preparing are not counted.
    listener.latencyChanges = 0;

    setPlain (processor, "lowLatency", 1.0f);
    runBlocks (processor, 3);
    // The blocks only flag the rebuild; the rebuild itself waits for handleUpdateNowIfNeeded.
    EXPECT_TRUE (processor.rebuildPending.load());

    // Switched off and on again before the message thread gets to it: still one rebuild.
    setPlain (processor, "lowLatency", 0.0f);
    runBlocks (processor, 1);
    setPlain (processor, "lowLatency", 1.0f);
    runBlocks (processor, 2);

    // Handling the pending update rebuilds with the value current now, which is on, and reports
    // the new latency.
    processor.handleUpdateNowIfNeeded();
    EXPECT_TRUE (processor.engine.lowLatency);
    EXPECT_FALSE (processor.rebuildPending.load());
    EXPECT_GE (listener.latencyChanges, 1);
    EXPECT_EQ (processor.getLatencySamples(), processor.engine.latencySamples);

    // Nothing further is pending: a second dispatch rebuilds and reports nothing.
    const int afterRebuild = listener.latencyChanges;
    processor.handleUpdateNowIfNeeded();
    runBlocks (processor, 2);
    EXPECT_FALSE (processor.rebuildPending.load());
    EXPECT_EQ (listener.latencyChanges, afterRebuild);
    processor.removeListener (&listener);
}

TEST (Processor, LowLatencyChangeBeforePrepareOnlyClearsTheRequest)
{
    TSLVProcessor processor;
    LatencyListener listener;
    processor.addListener (&listener);
    // The flag is set by hand before prepareToPlay: the rebuild clears the request without
    // preparing the processor or notifying anyone.
    processor.rebuildPending = true;
    processor.rebuildForLatencyMode();
    EXPECT_FALSE (processor.rebuildPending.load());
    EXPECT_FALSE (processor.prepared);
    EXPECT_EQ (listener.latencyChanges, 0);
    processor.removeListener (&listener);
}

TEST (Processor, ProgramsOutsideTheTableAreIgnored)
{
    TSLVProcessor processor;
    setPlain (processor, "crush", 0.9f);
    // Both indices leave program 0 current and crush at its plain 0.9.
    for (int index : { -1, 14 })
    {
        processor.setCurrentProgram (index);
        EXPECT_EQ (processor.getCurrentProgram(), 0);
        EXPECT_NEAR (processor.parameters.getRawParameterValue ("crush")->load(), 0.9f, 1.0e-6f);
    }
    EXPECT_EQ (processor.getProgramName (14), juce::String());
    EXPECT_EQ (processor.getProgramName (-1), juce::String());
}

// The host's program display follows the current program whenever the plug-in changes it: the
// editor's preset menu, undo and redo, reset, a restored state. A program the host chose from
// its own thread it knows of already.
TEST (Processor, TheHostIsToldWheneverTheCurrentProgramChanges)
{
    TSLVProcessor processor;
    LatencyListener host;
    processor.addListener (&host);
    // Resets the count, makes the change, and pumps pending messages so that asynchronous notices
    // are counted before the count is returned.
    auto noticesAfter = [&] (const std::function<void()>& change)
    {
        host.programChanges = 0;
        change();
        core_test::pumpPendingMessages();
        return host.programChanges;
    };

    EXPECT_EQ (noticesAfter ([&] { processor.setCurrentProgram (3); }), 1);
    EXPECT_EQ (noticesAfter ([&] { processor.setCurrentProgram (3); }), 0) << "no change, no notice";
    // Undoing the selection returns to program 0 and is announced.
    EXPECT_EQ (noticesAfter ([&] { processor.undo.undo(); }), 1);
    EXPECT_EQ (processor.getCurrentProgram(), 0);
    EXPECT_EQ (noticesAfter ([&] { processor.undo.redo(); }), 1);
    EXPECT_EQ (noticesAfter ([&] { processor.resetToDefaults(); }), 1);
    EXPECT_EQ (noticesAfter (
                   [&]
                   {
                       // A program set from a thread other than the message thread still takes
                       // effect but sends no notice.
                       std::thread hostThread ([&] { processor.setCurrentProgram (5); });
                       hostThread.join();
                   }),
               0)
        << "a program the host chose on its own thread is not announced back to it";
    EXPECT_EQ (processor.getCurrentProgram(), 5);

    EXPECT_EQ (noticesAfter (
                   [&]
                   {
                       processor.setCurrentProgram (7);
                       processor.setCurrentProgram (9);
                   }),
               1)
        << "a notice that a later change has overtaken is dropped";

    juce::MemoryBlock state;
    // The state is saved with program 2 and restored while 0 is current; the pump first clears the
    // notice for 0, so only the restore's notice is counted.
    processor.setCurrentProgram (2);
    processor.getStateInformation (state);
    processor.setCurrentProgram (0);
    core_test::pumpPendingMessages();
    EXPECT_EQ (noticesAfter ([&] { processor.setStateInformation (state.getData(), (int) state.getSize()); }), 1);
    EXPECT_EQ (processor.getCurrentProgram(), 2);
    processor.removeListener (&host);
}

TEST (Processor, ProcessBlockAllocatesNothingAtAnyBlockSize)
{
    // Each block size gets a freshly prepared processor, and the sizes include 1 and one that is
    // not a power of two.
    for (int blockSize : { 1, 64, 300, 512, 4096 })
    {
        TSLVProcessor processor;
        processor.prepareToPlay (48000.0, blockSize);
        juce::AudioBuffer<float> buffer (2, blockSize);
        juce::MidiBuffer midi;
        // The same controller event is passed with every block, so MIDI handling falls inside the
        // allocation check.
        midi.addEvent (juce::MidiMessage::controllerEvent (1, 7, 64), 0);
        // Seeded with the block size, so the noise is the same on every run.
        juce::Random random (blockSize);
        for (int block = 0; block < 8; ++block)
        {
            for (int ch = 0; ch < 2; ++ch)
                for (int i = 0; i < blockSize; ++i)
                    buffer.setSample (ch, i, random.nextFloat() * 2.0f - 1.0f);
            EXPECT_NO_ALLOCATION (processor.processBlock (buffer, midi));
        }
    }
}
