// Down to the voice's rate and back: a constant, reported delay whatever the chunk lengths,
// nothing above the voice's Nyquist frequency, and no allocation.

#include "engine/VoiceResampler.h"
#include "support/AllocationGuard.h"

#include <gtest/gtest.h>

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

/** Through decimate and interpolate with nothing in between, in chunks of 1 to 128 samples. */
std::vector<float> roundTrip (VoiceResampler& resampler, const std::vector<float>& input)
{
    std::vector<float> output (input.size());
    juce::Random lengths (7);
    size_t start = 0;
    while (start < input.size())
    {
        const int n = (int) std::min<size_t> ((size_t) lengths.nextInt ({ 1, 129 }), input.size() - start);
        const int voiceSamples = resampler.decimate (input.data() + start, input.data() + start, n);
        std::vector<float> unused ((size_t) n);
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
} // namespace

TEST (VoiceResampler, ATonePassesAtTheReportedDelayWhateverTheChunks)
{
    for (const int divisor : { 2, 4, 16 })
    {
        SCOPED_TRACE (divisor);
        const double rate = 48000.0 * divisor;
        VoiceResampler resampler;
        resampler.prepare (divisor, 128);

        const auto input = tone (5000.0, rate, (int) (0.2 * rate));
        const auto output = roundTrip (resampler, input);
        const int delay = resampler.delaySamples();
        ASSERT_GT (delay, 0);

        double error = 0.0;
        for (size_t i = (size_t) delay + 4096; i < input.size(); ++i)
            error = std::max (error, (double) std::abs (output[i] - input[i - (size_t) delay]));
        EXPECT_LT (error, 0.005) << "delay " << delay;
    }
}

TEST (VoiceResampler, PassesTheVoicesBandAndNothingNearOrAboveItsNyquist)
{
    // At 96 kHz the voice runs at 48 kHz. Half-band filters alone would pass half of 24 kHz, let
    // 22.5 kHz image to 25.5 kHz and 25 kHz alias to 23 kHz.
    const struct
    {
        double hz;
        bool passes;
    } cases[] { { 1000.0, true },   { 19000.0, true },  { 22500.0, false }, { 24000.0, false },
                { 25000.0, false }, { 30000.0, false }, { 45000.0, false } };
    VoiceResampler resampler;
    resampler.prepare (2, 128);
    for (const auto& c : cases)
    {
        resampler.reset();
        const double level = rms (roundTrip (resampler, tone (c.hz, 96000.0, 48000)), 4096);
        if (c.passes)
            EXPECT_NEAR (level, 0.5 / std::sqrt (2.0), 0.005) << c.hz;
        else
            EXPECT_LT (level, 0.5 / std::sqrt (2.0) * 1.0e-4) << c.hz; // below -80 dB
    }
}

TEST (VoiceResampler, GivesBackAsManySamplesAsItTakes)
{
    // With divisor 4, chunks of 3 samples make a voice sample every 4 host samples; the output
    // keeps pace, and reset starts the count again.
    VoiceResampler resampler;
    resampler.prepare (4, 128);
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

TEST (VoiceResampler, AllocatesNothingWhileRunning)
{
    VoiceResampler resampler;
    resampler.prepare (8, 128);
    std::vector<float> in (128, 0.1f), out (128);
    testing_support::AllocationGuard guard;
    for (int n = 1; n <= 128; n += 9)
    {
        const int voiceSamples = resampler.decimate (in.data(), in.data(), n);
        resampler.interpolate (resampler.left(), resampler.right(), voiceSamples, out.data(), out.data(), n);
    }
    EXPECT_EQ (guard.count(), 0u);
}
