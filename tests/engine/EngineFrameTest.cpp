#include "engine/TessixEngine.h"
#include "support/AllocationGuard.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>

namespace
{
constexpr double rate = 48000.0;

juce::AudioBuffer<float> noise (int channels, int samples, float level, int seed)
{
    juce::AudioBuffer<float> buffer (channels, samples);
    juce::Random random (seed);
    for (int ch = 0; ch < channels; ++ch)
        for (int i = 0; i < samples; ++i)
            buffer.setSample (ch, i, level * (random.nextFloat() * 2.0f - 1.0f));
    return buffer;
}

/** Runs `input` through a freshly prepared engine in host blocks of `blockSize` (prepared for
    blocks of up to `preparedBlockSize`, by default the same). */
juce::AudioBuffer<float> render (const juce::AudioBuffer<float>& input, const tslv::TessixSettings& settings,
                                 int blockSize = 512, double sampleRate = rate, int preparedBlockSize = 0)
{
    tslv::TessixEngine engine;
    engine.prepare (sampleRate, preparedBlockSize > 0 ? preparedBlockSize : blockSize, false, settings);
    juce::AudioBuffer<float> output (input);
    for (int start = 0; start < output.getNumSamples(); start += blockSize)
    {
        const int n = std::min (blockSize, output.getNumSamples() - start);
        juce::AudioBuffer<float> block (output.getArrayOfWritePointers(), output.getNumChannels(), start, n);
        engine.process (block, settings);
    }
    return output;
}

tslv::TessixSettings withMix (float mix)
{
    tslv::TessixSettings s;
    s.mix = mix;
    return s;
}
} // namespace

TEST (EngineFrame, EmptyBuffersAreLeftAloneAndKeepTheStartPending)
{
    tslv::TessixEngine engine;
    engine.prepare (rate, 512, false, {});
    juce::AudioBuffer<float> noSamples (2, 0), noChannels (0, 64);
    engine.process (noSamples, {});
    engine.process (noChannels, {});
    EXPECT_TRUE (engine.needsStart);
}

TEST (EngineFrame, HostBlockSizeDoesNotChangeTheResult)
{
    // State carries across chunks and host blocks. Host blocks that split into the same 128-sample
    // chunks give the same output exactly; other splits move the chunk boundaries, where the level
    // follower measures and the effect units take their parameters, so they agree closely but not
    // bit for bit. A lost or repeated sample, or state dropped at a boundary, is far louder.
    // The input outlasts the latency by a quarter of a second. It stays below the pitch tracker's
    // gate, which reads pitches in loud noise: a pitch correction that moves from chunk to chunk
    // sends the shifter a ratio that changes at the chunk boundaries, and they are what differ.
    // The automatic gain brings it up for the stages after it. Every engine is prepared for the
    // same largest block (which decides where the voice runs, and so the latency).
    const auto input = noise (2, 20000, 0.01f, 1);
    const auto reference = render (input, {}, 128, rate, 4096);
    for (int blockSize : { 1, 64, 127, 256, 300, 4096 })
    {
        const auto output = render (input, {}, blockSize, rate, 4096);
        const bool sameChunks = blockSize % 128 == 0;
        double errorEnergy = 0.0, energy = 0.0;
        for (int ch = 0; ch < 2; ++ch)
            for (int i = 0; i < input.getNumSamples(); ++i)
            {
                const float got = output.getSample (ch, i), want = reference.getSample (ch, i);
                if (sameChunks)
                {
                    ASSERT_EQ (got, want) << "block " << blockSize << " channel " << ch << " sample " << i;
                }
                errorEnergy += (double) (got - want) * (got - want);
                energy += (double) want * want;
            }
        EXPECT_LT (10.0 * std::log10 (errorEnergy / energy + 1e-30), -40.0) << "block " << blockSize;
    }
}

TEST (EngineFrame, AHostBlockOf300RunsAsChunksOf128128And44)
{
    // Three host blocks of 128, 128 and 44 with the same settings are exactly what one block of
    // 300 must do inside; any other split moves the per-chunk work and changes the output.
    const auto input = noise (2, 300 * 40, 0.5f, 9);
    tslv::TessixEngine whole, split;
    whole.prepare (rate, 300, false, {});
    split.prepare (rate, 300, false, {});
    juce::AudioBuffer<float> wholeOut (input), splitOut (input);
    for (int start = 0; start < input.getNumSamples(); start += 300)
    {
        juce::AudioBuffer<float> block (wholeOut.getArrayOfWritePointers(), 2, start, 300);
        whole.process (block, {});
        int offset = start;
        for (int n : { 128, 128, 44 })
        {
            juce::AudioBuffer<float> chunk (splitOut.getArrayOfWritePointers(), 2, offset, n);
            split.process (chunk, {});
            offset += n;
        }
    }
    for (int ch = 0; ch < 2; ++ch)
        for (int i = 0; i < input.getNumSamples(); ++i)
            ASSERT_EQ (wholeOut.getSample (ch, i), splitOut.getSample (ch, i)) << "channel " << ch << " sample " << i;
}

TEST (EngineFrame, MonoReadsChannelZeroAsBothSidesAndWritesTheAverage)
{
    const auto mono = noise (1, 4096, 0.5f, 2);
    juce::AudioBuffer<float> stereo (2, 4096);
    stereo.copyFrom (0, 0, mono, 0, 0, 4096);
    stereo.copyFrom (1, 0, mono, 0, 0, 4096);

    tslv::TessixEngine monoEngine;
    monoEngine.prepare (rate, 4096, false, {});
    juce::AudioBuffer<float> monoOut (mono);
    monoEngine.process (monoOut, {});

    const auto stereoOut = render (stereo, {}, 4096);
    for (int i = 0; i < 4096; ++i)
        ASSERT_FLOAT_EQ (monoOut.getSample (0, i), 0.5f * (stereoOut.getSample (0, i) + stereoOut.getSample (1, i)));
    EXPECT_EQ (monoEngine.inputPeakL.load(), monoEngine.inputPeakR.load());
    EXPECT_GT (monoEngine.inputPeakL.load(), 0.0f);
}

TEST (EngineFrame, NonFiniteInputBecomesSilenceInEveryPath)
{
    const float poison[] { std::numeric_limits<float>::quiet_NaN(), std::numeric_limits<float>::infinity(),
                           -std::numeric_limits<float>::infinity() };
    for (bool bypass : { false, true })
        for (float mix : { 0.0f, 0.5f, 1.0f })
        {
            tslv::TessixSettings s;
            s.bypass = bypass;
            s.mix = mix;
            tslv::TessixEngine engine;
            engine.prepare (rate, 512, false, s);

            juce::AudioBuffer<float> buffer (2, 512);
            for (int ch = 0; ch < 2; ++ch)
                for (int i = 0; i < 512; ++i)
                    buffer.setSample (ch, i, i % 7 == 0 ? poison[(size_t) (i / 7) % 3] : 0.25f);
            for (int block = 0; block < 20; ++block)
            {
                juce::AudioBuffer<float> copy (buffer);
                engine.process (copy, s);
                for (int ch = 0; ch < 2; ++ch)
                    for (int i = 0; i < 512; ++i)
                        ASSERT_TRUE (std::isfinite (copy.getSample (ch, i))) << "bypass " << bypass << " mix " << mix;
            }
            EXPECT_FLOAT_EQ (engine.inputPeakL.load(), 0.25f);
            EXPECT_FLOAT_EQ (engine.inputPeakR.load(), 0.25f);
        }
}

TEST (EngineFrame, MixIsEqualPowerWithExactEnds)
{
    tslv::TessixSettings dryOnly = withMix (0.0f);
    dryOnly.input = 6.0f;
    tslv::TessixSettings wetOnly = withMix (1.0f);
    wetOnly.input = 6.0f;
    tslv::TessixSettings half = withMix (0.5f);
    half.input = 6.0f;

    tslv::TessixEngine probe;
    probe.prepare (rate, 512, false, {});
    const int latency = probe.latencySamples;

    const auto input = noise (2, latency + 6000, 0.2f, 3);
    const auto dry = render (input, dryOnly);
    const auto wet = render (input, wetOnly);
    const auto both = render (input, half);

    const float gain = juce::Decibels::decibelsToGain (6.0f);
    for (int ch = 0; ch < 2; ++ch)
        for (int i = latency; i < input.getNumSamples(); ++i)
        {
            // Mix 0 is exactly the gained input, delayed by the latency.
            ASSERT_EQ (dry.getSample (ch, i), input.getSample (ch, i - latency) * gain);
            ASSERT_NEAR (both.getSample (ch, i), 0.70710677f * (dry.getSample (ch, i) + wet.getSample (ch, i)),
                         2.0e-6f);
        }
    // Mix 1 carries none of the dry signal: it differs from the gained input (the wet path reshapes it).
    const int late = latency + 3000;
    EXPECT_GT (std::abs (wet.getSample (0, late) - dry.getSample (0, late)), 0.0f);
}

TEST (EngineFrame, BypassCrossfadesLinearlyOverTwentyMillisecondsToTheRawInput)
{
    tslv::TessixSettings engaged = withMix (0.0f);
    engaged.input = 12.0f; // bypass must ignore the input and output gains
    engaged.output = -6.0f;
    tslv::TessixSettings bypassed = engaged;
    bypassed.bypass = true;

    tslv::TessixEngine engine;
    engine.prepare (rate, 480, false, engaged);
    const int latency = engine.latencySamples;

    // Bypass comes on once the delayed input has reached the output, and stays on for 4 blocks.
    const int engagedBlocks = latency / 480 + 2, blocks = engagedBlocks + 4;
    const auto input = noise (2, 480 * blocks, 0.1f, 4);
    juce::AudioBuffer<float> output (input);
    const float engagedGain = juce::Decibels::decibelsToGain (12.0f) * juce::Decibels::decibelsToGain (-6.0f);

    for (int block = 0; block < blocks; ++block)
    {
        juce::AudioBuffer<float> view (output.getArrayOfWritePointers(), 2, block * 480, 480);
        engine.process (view, block < engagedBlocks ? engaged : bypassed);
    }

    const int rampStart = engagedBlocks * 480, rampLength = (int) std::floor (rate * 0.02);
    for (int i = rampStart; i < input.getNumSamples(); ++i)
    {
        const float raw = input.getSample (0, i - latency);
        const float e = std::max (0.0f, 1.0f - (float) (i - rampStart + 1) / (float) rampLength);
        const float expected = e * juce::jlimit (-1.0f, 1.0f, raw * engagedGain) + (1.0f - e) * raw;
        ASSERT_NEAR (output.getSample (0, i), expected, 1.0e-5f) << "sample " << i;
    }
    const int last = input.getNumSamples() - 1;
    EXPECT_EQ (output.getSample (1, last), input.getSample (1, last - latency));
}

TEST (EngineFrame, GainChangesRampLinearlyOverTwentyMilliseconds)
{
    tslv::TessixSettings quiet = withMix (0.0f);
    quiet.input = -24.0f;
    tslv::TessixSettings loud = quiet;
    loud.input = 24.0f;

    tslv::TessixEngine engine;
    engine.prepare (rate, 2048, false, quiet);
    const int latency = engine.latencySamples;

    // The gain changes at input sample 2048 and reaches the output `latency` samples later.
    const int blocks = 3 + latency / 2048;
    juce::AudioBuffer<float> output (2, blocks * 2048);
    for (int block = 0; block < blocks; ++block)
    {
        juce::AudioBuffer<float> view (output.getArrayOfWritePointers(), 2, block * 2048, 2048);
        for (int ch = 0; ch < 2; ++ch)
            juce::FloatVectorOperations::fill (view.getWritePointer (ch), 0.01f, 2048);
        engine.process (view, block == 0 ? quiet : loud);
    }

    const float from = juce::Decibels::decibelsToGain (-24.0f), to = juce::Decibels::decibelsToGain (24.0f);
    const int steps = (int) std::floor (rate * 0.02);
    for (int i = latency; i < output.getNumSamples(); ++i)
    {
        const int sinceChange = i - (2048 + latency);
        const float g =
            sinceChange < 0 ? from : from + (to - from) * (float) std::min (sinceChange + 1, steps) / (float) steps;
        ASSERT_NEAR (output.getSample (0, i), 0.01f * g, 1.0e-5f) << "sample " << i;
    }
}

TEST (EngineFrame, OutputStaysWithinFullScaleWhileEngaged)
{
    for (float mix : { 0.0f, 0.5f, 1.0f })
    {
        tslv::TessixSettings hot = withMix (mix);
        hot.input = 24.0f;
        hot.output = 24.0f;
        const auto output = render (noise (2, 20000, 1.0f, 5), hot, 300);
        EXPECT_LE (output.getMagnitude (0, output.getNumSamples()), 1.0f) << "mix " << mix;
    }
}

TEST (EngineFrame, ProcessAllocatesNothing)
{
    tslv::TessixEngine engine;
    engine.prepare (rate, 4096, false, {});
    auto buffer = noise (2, 4096, 0.5f, 6);
    tslv::TessixSettings moving;
    for (int block = 0; block < 4; ++block)
    {
        moving.mix = block * 0.3f;
        moving.bypass = block == 2;
        EXPECT_NO_ALLOCATION (engine.process (buffer, moving));
    }
}

TEST (EngineFrame, ReturningToAKnownRateTakesEveryLatencyFromTheCaches)
{
    tslv::TessixEngine engine;
    engine.prepare (44100.0, 512, false, {});
    const int first = engine.latencySamples;
    engine.prepare (48000.0, 512, false, {});

    const int trackerRuns = tslv::PitchTracker::latencyMeasurementsRun();
    const int voiceRuns = tslv::voiceDelayMeasurementCount();
    const int stepRuns = tslv::stepDelayMeasurementCount();
    engine.prepare (44100.0, 512, false, {});

    EXPECT_EQ (engine.latencySamples, first);
    EXPECT_EQ (tslv::PitchTracker::latencyMeasurementsRun(), trackerRuns);
    EXPECT_EQ (tslv::voiceDelayMeasurementCount(), voiceRuns);
    EXPECT_EQ (tslv::stepDelayMeasurementCount(), stepRuns);
}
