#pragma once

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <vector>

// The pieces the synthetic sung phrases are made of: a band-limited sawtooth through four
// formant band-passes, with a noise source for aspiration and breaths.
namespace test_signals::voice_source
{
/** Vowels a, e, i, o, u as (F1, F2, F3, F4) in Hz; the fourth formant stays put. */
inline constexpr double vowelFormants[5][4] { { 800, 1150, 2900, 3300 },
                                              { 400, 2000, 2550, 3300 },
                                              { 300, 2300, 3000, 3300 },
                                              { 450, 800, 2830, 3300 },
                                              { 325, 700, 2530, 3300 } };
inline constexpr double formantBandwidths[4] { 80, 100, 140, 250 };
inline constexpr double formantGains[4] { 1.0, 0.5, 0.25, 0.12 };

/** White noise in [-1, 1), the same sequence for a seed on every machine. */
struct XorShiftNoise
{
    std::uint32_t state;
    double operator()()
    {
        state ^= state << 13;
        state ^= state >> 17;
        state ^= state << 5;
        return (double) state / 2147483648.0 - 1.0;
    }
};

/** The correction that takes the aliasing step out of a sawtooth at phase t (increment dt). */
inline double polyBlep (double t, double dt)
{
    if (t < dt)
    {
        t /= dt;
        return t + t - t * t - 1.0;
    }
    if (t > 1.0 - dt)
    {
        t = (t - 1.0) / dt;
        return t * t + t + t + 1.0;
    }
    return 0.0;
}

/** A band-pass with 0 dB at its centre. */
struct FormantBand
{
    double x1 = 0.0, x2 = 0.0, y1 = 0.0, y2 = 0.0;
    double run (double x, double hz, double bandwidth, double sampleRate)
    {
        const double w = 6.283185307179586 * std::min (hz, 0.45 * sampleRate) / sampleRate;
        const double alpha = std::sin (w) * bandwidth / (2.0 * hz);
        const double y = (alpha * (x - x2) + 2.0 * std::cos (w) * y1 - (1.0 - alpha) * y2) / (1.0 + alpha);
        x2 = x1;
        x1 = x;
        y2 = y1;
        y1 = y;
        return y;
    }
};

/** Scales the samples so that the peak is at `peakLevel`. */
inline void normalisePeak (std::vector<float>& samples, float peakLevel)
{
    float peak = 0.0f;
    for (float s : samples)
        peak = std::max (peak, std::abs (s));
    if (peak > 0.0f)
        for (float& s : samples)
            s *= peakLevel / peak;
}
} // namespace test_signals::voice_source
