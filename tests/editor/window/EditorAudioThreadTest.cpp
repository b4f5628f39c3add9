#include "editor/support/EditorRig.h"
#include "support/AllocationGuard.h"

#include <gtest/gtest.h>

#include <atomic>
#include <thread>

using namespace editor_test;

// The editor's share of the audio thread is one atomic exchange per parameter change;
// its meters are read with atomic exchanges and it takes none of the processor's locks.
// Run under ThreadSanitizer (TessalineThreadTests) this also proves the meters and the
// refresh flag cross the threads cleanly.
TEST (EditorAudioThread, PlayingAndAutomatingWhileTheEditorTicksAllocatesNothingOnTheAudioThread)
{
    EditorRig rig;
    auto& p = rig.processor;
    p.prepareToPlay (48000.0, 256);
    core_test::pumpPendingMessages();

    std::atomic<bool> done { false };
    std::atomic<size_t> audioAllocations { 0 };
    std::atomic<int> blocks { 0 };
    auto& mix = rig.param ("mix");
    auto& doubler = rig.param ("double");

    std::thread audio (
        [&]
        {
            juce::AudioBuffer<float> buffer (2, 256);
            juce::MidiBuffer midi;
            juce::Random random (4);
            for (int b = 0; b < 120; ++b)
            {
                for (int ch = 0; ch < 2; ++ch)
                    for (int i = 0; i < 256; ++i)
                        buffer.setSample (ch, i, 0.5f * (random.nextFloat() * 2.0f - 1.0f));

                testing_support::AllocationGuard guard;
                // The host automates on its audio thread; the editor hears it as a listener.
                mix.setValueNotifyingHost (random.nextFloat());
                doubler.setValueNotifyingHost ((float) (b % 2));
                p.processBlock (buffer, midi);
                audioAllocations += guard.count();
                ++blocks;
            }
            done = true;
        });

    int ticks = 0;
    while (!done)
    {
        rig.tickAfter (33.0);
        ++ticks;
    }
    audio.join();
    rig.tickAfter (33.0);

    EXPECT_EQ (audioAllocations.load(), 0u);
    EXPECT_EQ (blocks.load(), 120);
    EXPECT_GT (ticks, 0);
    EXPECT_GT (EditorProbe::motion (rig.e()).outEnvelope, 0.0f); // the meters saw the output
}

TEST (EditorAudioThread, TheTickTakesNoneOfTheProcessorsLocks)
{
    EditorRig rig;
    auto& p = rig.processor;
    std::atomic<bool> holding { false }, release { false };

    std::thread other (
        [&]
        {
            const juce::ScopedLock prepare (p.prepareLock);
            const juce::ScopedLock compare (p.compareLock);
            holding = true;
            while (!release)
                std::this_thread::yield();
        });
    while (!holding)
        std::this_thread::yield();

    // Every tick refreshes the keys, the compare slot among them.
    rig.setOutputPeaks (0.5f, 0.5f);
    for (int i = 0; i < 5; ++i)
        rig.tickAfter (33.0);
    rig.e().refreshKeys();

    release = true;
    other.join();
    SUCCEED();
}
