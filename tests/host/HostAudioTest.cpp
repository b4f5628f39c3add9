/*
 * These tests load the built plug-in through the hosted helpers and drive it the way a host does.
 * testSignal builds a repeatable stereo test signal, and run pushes it through processBlock block
 * by block, writing the result back in place. The first test sweeps three sample rates and five
 * block sizes and checks the output for non-finite values and its peak level. The second test
 * turns bypass on and checks that the output matches the input, sample for sample, once shifted by
 * the reported latency.
 */
#include "HostedPlugin.h"

#include <gtest/gtest.h>

#include <cmath>

namespace
{
// The left channel is a 220 Hz sine at 0.5 and the right the same sine at 0.4, each plus noise in
// ±0.1 from a seeded Random. The same seed gives the same buffer, and no sample exceeds 0.6.
juce::AudioBuffer<float> testSignal (double sampleRate, int samples, int seed)
{
    juce::AudioBuffer<float> buffer (2, samples);
    juce::Random random (seed);
    for (int i = 0; i < samples; ++i)
    {
        const float tone = 0.5f * (float) std::sin (2.0 * juce::MathConstants<double>::pi * 220.0 * i / sampleRate);
        buffer.setSample (0, i, tone + 0.2f * (random.nextFloat() - 0.5f));
        buffer.setSample (1, i, 0.8f * tone + 0.2f * (random.nextFloat() - 0.5f));
    }
    return buffer;
}

/** Processes `signal` in place through the hosted plug-in in blocks of `blockSize`. */
void run (juce::AudioPluginInstance& plugin, juce::AudioBuffer<float>& signal, int blockSize)
{
    juce::MidiBuffer midi;
    juce::AudioBuffer<float> block (2, blockSize);
    for (int start = 0; start < signal.getNumSamples(); start += blockSize)
    {
        // The last block may be short: 0.6 s at 44100 Hz is 26460 samples, which with blocks of
        // 4096 gives six full blocks (24576) and a final 1884.
        const int n = std::min (blockSize, signal.getNumSamples() - start);
        // Passing true as avoidReallocating keeps the buffer's memory when a short final block
        // shrinks it.
        block.setSize (2, n, false, false, true);
        for (int ch = 0; ch < 2; ++ch)
            block.copyFrom (ch, 0, signal, ch, start, n);
        plugin.processBlock (block, midi);
        for (int ch = 0; ch < 2; ++ch)
            signal.copyFrom (ch, start, block, ch, 0, n);
    }
}
} // namespace

TEST (HostedAudio, EveryRateAndBlockSizeGivesFiniteOutputWithinFullScale)
{
    for (double sampleRate : { 44100.0, 48000.0, 96000.0 })
        for (int blockSize : { 1, 64, 300, 512, 4096 })
        {
            auto plugin = hosted::load (sampleRate, blockSize);
            ASSERT_NE (plugin, nullptr);
            hosted::prepare (*plugin, sampleRate, blockSize);
            // The block size is only used as the noise seed, so each block size gets different
            // noise.
            auto signal = testSignal (sampleRate, (int) (sampleRate * 0.6), blockSize);
            run (*plugin, signal, blockSize);

            float peak = 0.0f;
            for (int ch = 0; ch < 2; ++ch)
                for (int i = 0; i < signal.getNumSamples(); ++i)
                {
                    ASSERT_TRUE (std::isfinite (signal.getSample (ch, i))) << sampleRate << " Hz, block " << blockSize;
                    peak = std::max (peak, std::abs (signal.getSample (ch, i)));
                }
            EXPECT_LE (peak, 1.0f) << sampleRate << " Hz, block " << blockSize;
            // A peak above 0.01 shows that the signal came through and was not silenced.
            EXPECT_GT (peak, 0.01f) << "the wet path is silent at " << sampleRate << " Hz, block " << blockSize;
            plugin->releaseResources();
        }
}

TEST (HostedAudio, BypassGivesTheInputDelayedByExactlyTheReportedLatency)
{
    for (double sampleRate : { 44100.0, 48000.0, 96000.0 })
    {
        auto plugin = hosted::load (sampleRate, 512);
        ASSERT_NE (plugin, nullptr);
        auto* bypass = plugin->getBypassParameter();
        ASSERT_NE (bypass, nullptr);
        hosted::prepare (*plugin, sampleRate, 512);
        bypass->setValueNotifyingHost (1.0f);

        const int latency = plugin->getLatencySamples();
        // The input is made longer by the latency, so that a full half-second remains to compare
        // after the delay.
        const auto input = testSignal (sampleRate, (int) (sampleRate * 0.5) + latency, 7);
        auto output = input;
        run (*plugin, output, 512);

        // After the 20 ms crossfade the output is the raw input, latency samples late.
        const int settled = (int) (sampleRate * 0.05);
        for (int ch = 0; ch < 2; ++ch)
            for (int i = settled + latency; i < output.getNumSamples(); ++i)
                ASSERT_EQ (output.getSample (ch, i), input.getSample (ch, i - latency))
                    << sampleRate << " Hz, latency " << latency << ", sample " << i;
    }
}
