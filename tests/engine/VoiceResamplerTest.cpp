// To the voice's rate and back: a constant, reported delay whatever the chunk lengths, nothing
// near or above the voice's Nyquist frequency either way, as many samples back as went in, and no
// allocation; by powers of two, by a fractional step, and by both.

#include "engine/VoiceResampler.h"
#include "engine/VoiceRate.h"
#include "support/AllocationGuard.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <vector>

namespace
{
using tslv::VoiceResampler;

constexpr double twoPi = 6.283185307179586;

std::vector<float> tone (double hz, double rate, int length)
{
    std::vector<float> x ((size_t) length);
    for (int i = 0; i < length; ++i)
        x[(size_t) i] = 0.5f * (float) std::sin (twoPi * hz * i / rate);
    return x;
}

VoiceResampler preparedFor (double hostRate)
{
    VoiceResampler resampler;
    resampler.prepare (tslv::voicerate::planFor (hostRate), 128);
    return resampler;
}

/** Through decimate and interpolate in chunks of 1 to 128 samples; `voiceSide` (when given)
    replaces what reaches the voice, sample by sample at the voice's rate. */
std::vector<float> roundTrip (VoiceResampler& resampler, const std::vector<float>& input,
                              const std::vector<float>* voiceSide = nullptr)
{
    std::vector<float> output (input.size()), unused (128);
    juce::Random lengths (7);
    size_t start = 0, voicePosition = 0;
    while (start < input.size())
    {
        const int n = (int) std::min<size_t> ((size_t) lengths.nextInt ({ 1, 129 }), input.size() - start);
        const int voiceSamples = resampler.decimate (input.data() + start, input.data() + start, n);
        EXPECT_LE (voiceSamples, resampler.maxVoiceSamples());
        if (voiceSide != nullptr)
            for (int i = 0; i < voiceSamples; ++i, ++voicePosition)
                resampler.left()[i] = resampler.right()[i] = (*voiceSide)[voicePosition % voiceSide->size()];
        resampler.interpolate (resampler.left(), resampler.right(), voiceSamples, output.data() + start, unused.data(),
                               n);
        start += (size_t) n;
    }
    return output;
}

double rms (const std::vector<float>& x, size_t from)
{
    double sum = 0.0;
    for (size_t i = from; i < x.size(); ++i)
        sum += (double) x[i] * x[i];
    return std::sqrt (sum / (double) (x.size() - from));
}

/** Host rates by the way they reach the voice: half-band filters alone, the fractional step up or
    down alone, and both. */
constexpr double hostRates[] {
    96000.0, 192000.0, 768000.0, 44055.944, 49999.0, 123456.78, 1234567.8, 16000.0, 1234.5678
};
} // namespace

TEST (VoiceResampler, ATonePassesAtTheReportedDelayWhateverTheChunks)
{
    for (const double rate : hostRates)
    {
        SCOPED_TRACE (rate);
        const auto plan = tslv::voicerate::planFor (rate);
        auto resampler = preparedFor (rate);
        const double hz = 0.2 * std::min (plan.stageRate, plan.voiceRate);

        const auto input = tone (hz, rate, (int) (0.25 * rate) + 12000);
        const auto output = roundTrip (resampler, input);
        const int delay = resampler.delaySamples();
        ASSERT_GT (delay, 0);

        double error = 0.0;
        for (size_t i = (size_t) (2 * delay) + 64; i < input.size(); ++i)
            error = std::max (error, (double) std::abs (output[i] - input[i - (size_t) delay]));
        EXPECT_LT (error, 0.005) << "delay " << delay;
    }
}

TEST (VoiceResampler, TheVoiceHearsItsBandAndNothingNearOrAboveItsNyquist)
{
    // Around each limit: 0.41 and 0.45 of the lower of the stage's and the voice's rates. Half-band
    // filters alone would pass half of 24 kHz at 96 kHz, let 22.5 kHz image to 25.5 kHz and 25 kHz
    // alias to 23 kHz.
    const struct
    {
        double host, hz;
        bool passes;
    } cases[] { { 96000.0, 1000.0, true },     { 96000.0, 19000.0, true },    { 96000.0, 22500.0, false },
                { 96000.0, 24000.0, false },   { 96000.0, 25000.0, false },   { 96000.0, 30000.0, false },
                { 96000.0, 45000.0, false },   { 47952.048, 19500.0, true },  { 47952.048, 21800.0, false },
                { 47952.048, 23500.0, false }, { 49999.0, 19500.0, true },    { 49999.0, 22000.0, false },
                { 49999.0, 24500.0, false },   { 123456.78, 12000.0, true },  { 123456.78, 14000.0, false },
                { 123456.78, 16500.0, false }, { 123456.78, 40000.0, false }, { 16000.0, 6000.0, true },
                { 16000.0, 7500.0, false } };
    for (const auto& c : cases)
    {
        auto resampler = preparedFor (c.host);
        const double level = rms (roundTrip (resampler, tone (c.hz, c.host, (int) (0.5 * c.host) + 16384)), 8192);
        if (c.passes)
            EXPECT_NEAR (level, 0.5 / std::sqrt (2.0), 0.005) << c.host << " Hz, " << c.hz;
        else
            EXPECT_LT (level, 0.5 / std::sqrt (2.0) * 1.0e-4) << c.host << " Hz, " << c.hz; // below -80 dB
    }
}

TEST (VoiceResampler, WhatTheVoiceMakesNearItsNyquistDoesNotReachTheHost)
{
    // The voice's own output, in place of what it heard: its band comes back, what lies above
    // 0.45 of the lower rate does not, and nothing of it images.
    const struct
    {
        double host, voiceHz;
        bool passes;
    } cases[] { { 96000.0, 19000.0, true },    { 96000.0, 23000.0, false },   { 44055.944, 18000.0, true },
                { 44055.944, 20500.0, false }, { 44055.944, 21900.0, false }, { 49999.0, 19500.0, true },
                { 49999.0, 23000.0, false },   { 123456.78, 12000.0, true },  { 123456.78, 15500.0, false },
                { 8000.0, 3000.0, true },      { 8000.0, 3800.0, false },     { 8000.0, 10000.0, false } };
    for (const auto& c : cases)
    {
        const auto plan = tslv::voicerate::planFor (c.host);
        auto resampler = preparedFor (c.host);
        // A whole number of cycles, so that the tone repeats without a seam.
        const int cycles = (int) std::lround (c.voiceHz * 2.0);
        const auto voiceTone = tone (cycles / 2.0, plan.voiceRate, (int) std::lround (2.0 * plan.voiceRate));
        const std::vector<float> silence ((size_t) (0.5 * c.host) + 16384, 0.0f);
        const double level = rms (roundTrip (resampler, silence, &voiceTone), 8192);
        if (c.passes)
            EXPECT_NEAR (level, 0.5 / std::sqrt (2.0), 0.005) << c.host << " Hz, " << c.voiceHz;
        else
            EXPECT_LT (level, 0.5 / std::sqrt (2.0) * 1.0e-4) << c.host << " Hz, " << c.voiceHz;
    }
}

TEST (VoiceResampler, GivesBackAsManySamplesAsItTakes)
{
    // With divisor 4, chunks of 3 samples make a voice sample every 4 host samples; the output
    // keeps pace, and reset starts the count again.
    auto resampler = preparedFor (192000.0);
    const std::vector<float> chunk (3, 0.25f);
    std::vector<float> out (3);
    int made = 0;
    for (int i = 0; i < 40; ++i)
    {
        const int voiceSamples = resampler.decimate (chunk.data(), chunk.data(), 3);
        made += voiceSamples;
        resampler.interpolate (resampler.left(), resampler.right(), voiceSamples, out.data(), out.data(), 3);
    }
    EXPECT_EQ (made, 40 * 3 / 4);

    resampler.reset();
    EXPECT_EQ (resampler.decimate (chunk.data(), chunk.data(), 3), 0);
    EXPECT_EQ (resampler.decimate (chunk.data(), chunk.data(), 3), 1);
}

TEST (VoiceResampler, TheFractionalStepGivesTheVoiceItsRate)
{
    // Over a second, the voice gets its own rate's worth of samples, less what the filter still
    // holds back.
    for (const double rate : { 44055.944, 49999.0, 123456.78, 8000.0 })
    {
        const auto plan = tslv::voicerate::planFor (rate);
        auto resampler = preparedFor (rate);
        const std::vector<float> chunk (100, 0.0f);
        std::vector<float> out (100);
        long made = 0;
        for (int done = 0; done + 100 <= (int) rate; done += 100)
        {
            const int voiceSamples = resampler.decimate (chunk.data(), chunk.data(), 100);
            made += voiceSamples;
            resampler.interpolate (resampler.left(), resampler.right(), voiceSamples, out.data(), out.data(), 100);
        }
        const double expected = (int) rate / 100 * 100 / rate * plan.voiceRate;
        EXPECT_LE (made, expected) << rate;
        EXPECT_GT (made, expected - 2.0 * 80.0 * plan.voiceRate / std::min (plan.stageRate, plan.voiceRate)) << rate;
    }
}

TEST (VoiceResampler, AllocatesNothingWhileRunning)
{
    for (const double rate : { 384000.0, 47952.048, 1234.5678, 1234567.8 })
    {
        auto resampler = preparedFor (rate);
        std::vector<float> in (128, 0.1f), out (128);
        testing_support::AllocationGuard guard;
        for (int n = 1; n <= 128; n += 9)
        {
            const int voiceSamples = resampler.decimate (in.data(), in.data(), n);
            resampler.interpolate (resampler.left(), resampler.right(), voiceSamples, out.data(), out.data(), n);
        }
        EXPECT_EQ (guard.count(), 0u) << rate;
    }
}
