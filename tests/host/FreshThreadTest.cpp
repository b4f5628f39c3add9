// A host may move processing to a thread it has just made (a new audio device, a render): the
// first blocks there, a parameter change included, allocate nothing, on a known thread or a new
// one, in the host's VST3 hosting, the plug-in's VST3 wrapper or our code. (JUCE 7.0.5's wrapper
// allocated a few bytes in every block, copying each bus's channel mapping by value; what a new
// thread used to add was the plug-in's whole thread-local block, about 5 KB.)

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

/** Allocations made by four blocks on the calling thread, the first with a parameter change. */
size_t allocationsInFourBlocks (juce::AudioPluginInstance& plugin, juce::AudioProcessorParameter& mix, double rate)
{
    juce::AudioBuffer<float> buffer (2, 512);
    juce::MidiBuffer midi;
    mix.setValueNotifyingHost (mix.getValue() > 0.5f ? 0.4f : 0.8f);
    testing_support::AllocationGuard guard;
    for (int block = 0; block < 4; ++block)
    {
        fill (buffer, rate);
        plugin.processBlock (buffer, midi);
    }
    return guard.count();
}
} // namespace

TEST_F (HostedFreshThread, TheFirstBlocksOnANewThreadAllocateNoMoreThanOnAKnownOne)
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

            allocationsInFourBlocks (*plugin, *mix, rate); // the first blocks after activation
            const size_t known = allocationsInFourBlocks (*plugin, *mix, rate);

            size_t fresh = 0;
            std::thread audio ([&] { fresh = allocationsInFourBlocks (*plugin, *mix, rate); });
            audio.join();
            EXPECT_EQ (known, 0u);
            EXPECT_EQ (fresh, 0u);
        }
}
