// A host may move processing to a thread it has just made (a new audio device, a render): the
// first block there, parameter changes included, allocates nothing in either mode.

#include "HostedPluginTest.h"
#include "support/AllocationGuard.h"

#include <gtest/gtest.h>

#include <cmath>
#include <thread>

namespace
{
using HostedFreshThread = hosted::PluginTest;

void fill (juce::AudioBuffer<float>& buffer, double rate)
{
    for (int ch = 0; ch < buffer.getNumChannels(); ++ch)
        for (int i = 0; i < buffer.getNumSamples(); ++i)
            buffer.setSample (ch, i, 0.3f * (float) std::sin (2.0 * 3.141592653589793 * 220.0 * i / rate));
}
} // namespace

TEST_F (HostedFreshThread, TheFirstBlocksOnANewThreadAllocateNothing)
{
    auto* lowLatency = hosted::parameter (*plugin, "Low Latency");
    auto* mix = hosted::parameter (*plugin, "Mix");
    ASSERT_NE (lowLatency, nullptr);
    ASSERT_NE (mix, nullptr);

    for (const double rate : { 44100.0, 96000.0 })
        for (const bool low : { false, true })
        {
            SCOPED_TRACE (testing::Message() << rate << " Hz, " << (low ? "low latency" : "normal"));
            lowLatency->setValueNotifyingHost (low ? 1.0f : 0.0f);
            plugin->releaseResources();
            plugin->prepareToPlay (rate, 512);

            juce::AudioBuffer<float> buffer (2, 512);
            juce::MidiBuffer midi;
            fill (buffer, rate);
            plugin->processBlock (buffer, midi); // the first block after activation, on this thread

            // A parameter change waits for the next block, which a new thread processes.
            mix->setValueNotifyingHost (0.8f);
            size_t allocations = 1;
            std::thread audio (
                [&]
                {
                    testing_support::AllocationGuard guard;
                    for (int block = 0; block < 4; ++block)
                    {
                        fill (buffer, rate);
                        plugin->processBlock (buffer, midi);
                    }
                    allocations = guard.count();
                });
            audio.join();
            EXPECT_EQ (allocations, 0u);
            mix->setValueNotifyingHost (1.0f);
        }
}
