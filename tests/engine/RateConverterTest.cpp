// From one rate to another at any ratio: a tone in the band comes out where the position mapping
// puts it, at its level and with nothing else beside it; nothing above the band survives going
// down; the chunk lengths change nothing; and nothing is allocated.

#include "engine/RateConverter.h"
#include "support/AllocationGuard.h"

#include <gtest/gtest.h>
#include <juce_core/juce_core.h>

#include <algorithm>
#include <cmath>
#include <vector>

namespace
{
using tslv::RateConverter;

constexpr double twoPi = 6.283185307179586;

/** Converts a mono signal (both channels) in chunks of the given lengths, cycled; returns the left output. */
std::vector<float> convert (RateConverter& converter, const std::vector<float>& input, const std::vector<int>& chunks)
{
    std::vector<float> output, left ((size_t) converter.maxOutputPerCall()), right (left.size());
    size_t start = 0;
    for (size_t c = 0; start < input.size(); ++c)
    {
        const int n = (int) std::min<size_t> ((size_t) chunks[c % chunks.size()], input.size() - start);
        const float* in[2] { input.data() + start, input.data() + start };
        float* out[2] { left.data(), right.data() };
        const int made = converter.convert (in, n, out, converter.maxOutputPerCall());
        EXPECT_TRUE (std::equal (left.begin(), left.begin() + made, right.begin()));
        output.insert (output.end(), left.begin(), left.begin() + made);
        start += (size_t) n;
    }
    return output;
}

std::vector<float> tone (double hz, double rate, size_t length, double phase = 0.0)
{
    std::vector<float> x (length);
    for (size_t i = 0; i < length; ++i)
        x[i] = (float) (0.5 * std::sin (twoPi * hz * (double) i / rate + phase));
    return x;
}

double rms (const std::vector<float>& x, size_t from)
{
    double sum = 0.0;
    for (size_t i = from; i < x.size(); ++i)
        sum += (double) x[i] * x[i];
    return std::sqrt (sum / (double) (x.size() - from));
}

const struct Ratio
{
    double in, out;
} ratios[] {
    { 44055.944, 44100.0 }, { 48000.0, 47952.048 }, { 30864.195, 32000.0 }, { 49999.0, 48000.0 },
    { 1234.5678, 22050.0 }, { 22050.0, 1234.5678 }, { 16000.0, 22050.0 },   { 44100.0, 38580.24375 },
};
} // namespace

TEST (RateConverter, AToneInTheBandLandsAtItsPositionWithNothingBesideIt)
{
    // Output q stands for the input at (q - delay) x in / out: compared sample by sample with the
    // tone itself there, the difference holds the filter's ripple, its images and aliases, and
    // any error of timing, all of which must stay 80 dB below the tone.
    for (const auto& r : ratios)
        for (const double delay : { 0.0, 151.0 })
        {
            SCOPED_TRACE (testing::Message() << r.in << " Hz to " << r.out << " Hz, delay " << delay);
            const double lower = std::min (r.in, r.out), hz = 0.37 * lower;
            RateConverter converter;
            converter.prepare (r.in, r.out, delay, 128);
            const auto settled = (size_t) (delay + 2.0 * converter.reach()) + 8;
            const auto length = (size_t) ((double) (2 * settled + 3000) * r.in / r.out);
            const auto output = convert (converter, tone (hz, r.in, length), { 128 });

            double error = 0.0;
            ASSERT_GT (output.size(), settled + 2000);
            for (size_t q = settled; q < output.size(); ++q)
            {
                const double position = ((double) q - delay) * r.in / r.out;
                error = std::max (error, std::abs (output[q] - 0.5 * std::sin (twoPi * hz * position / r.in)));
            }
            EXPECT_LT (error, 0.5e-4);
        }
}

TEST (RateConverter, NothingAboveTheBandComesThroughGoingDown)
{
    // Above 0.45 of the output's rate: the half above its Nyquist frequency would fold, the rest
    // is the guard band the voice's band limit keeps empty.
    const struct
    {
        double in, out, hz;
    } cases[] { { 48000.0, 44100.0, 20000.0 },   { 48000.0, 44100.0, 23000.0 }, { 49999.0, 48000.0, 24500.0 },
                { 48000.0, 47952.048, 21700.0 }, { 22050.0, 1234.5678, 800.0 }, { 22050.0, 1234.5678, 9000.0 } };
    for (const auto& c : cases)
    {
        RateConverter converter;
        converter.prepare (c.in, c.out, 0.0, 128);
        const auto output = convert (converter, tone (c.hz, c.in, (size_t) c.in), { 128 });
        EXPECT_LT (rms (output, output.size() / 4), 0.5 / std::sqrt (2.0) * 3.2e-5) // -90 dB
            << c.in << " to " << c.out << ", " << c.hz << " Hz";
    }
}

TEST (RateConverter, TheChunkLengthsChangeNothing)
{
    for (const auto& r : ratios)
    {
        SCOPED_TRACE (testing::Message() << r.in << " Hz to " << r.out << " Hz");
        std::vector<float> noise ((size_t) r.in / 4);
        juce::Random random (11);
        for (auto& x : noise)
            x = random.nextFloat() - 0.5f;

        RateConverter whole, ragged;
        whole.prepare (r.in, r.out, 37.0, 128);
        ragged.prepare (r.in, r.out, 37.0, 128);
        const auto a = convert (whole, noise, { 128 });
        const auto b = convert (ragged, noise, { 1, 128, 3, 77, 64, 2, 100, 5 });
        ASSERT_EQ (a.size(), b.size());
        EXPECT_TRUE (a == b);
    }
}

TEST (RateConverter, ResetStartsAfreshAndConvertAllocatesNothing)
{
    RateConverter converter;
    converter.prepare (22050.0, 1234.5678, 12.5, 128);
    const auto input = tone (300.0, 22050.0, 4000);
    const auto first = convert (converter, input, { 128 });

    std::vector<float> out ((size_t) converter.maxOutputPerCall());
    float* outputs[2] { out.data(), out.data() };
    testing_support::AllocationGuard guard;
    converter.reset();
    for (int n = 1; n <= 128; n += 7)
    {
        const float* in[2] { input.data(), input.data() };
        converter.convert (in, n, outputs, converter.maxOutputPerCall());
    }
    EXPECT_EQ (guard.count(), 0u);

    converter.reset();
    EXPECT_TRUE (convert (converter, input, { 128 }) == first);
}
