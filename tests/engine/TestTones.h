/*
 * Test signals built sample by sample from the sample rate, sawtooth and sine, plus a cents
 * measure for comparing a measured frequency with the expected one.
 */
#pragma once

#include <cmath>
#include <vector>

namespace test_tones
{
/** A sawtooth built from its harmonics below 5 kHz, so it is the same at every rate. */
inline std::vector<float> saw (double hz, double rate, double seconds, float amplitude = 0.25f)
{
    std::vector<float> out ((size_t) (seconds * rate));
    // At 220 Hz this gives 22 harmonics, the highest at 4840 Hz; a tone above 5 kHz still keeps
    // its fundamental.
    const int harmonics = std::max (1, (int) (5000.0 / hz));
    for (size_t i = 0; i < out.size(); ++i)
    {
        const double phase = 6.283185307179586 * hz * (double) i / rate;
        double s = 0.0;
        for (int h = 1; h <= harmonics; ++h)
            s += std::sin (h * phase) / h;
        // The partial sum peaks near 1.85, so 0.55 brings the peak close to the amplitude.
        out[i] = (float) (amplitude * 0.55 * s);
    }
    return out;
}

inline std::vector<float> sine (double hz, double rate, double seconds, float amplitude = 0.25f)
{
    std::vector<float> out ((size_t) (seconds * rate));
    for (size_t i = 0; i < out.size(); ++i)
        out[i] = (float) (amplitude * std::sin (6.283185307179586 * hz * (double) i / rate));
    return out;
}

// A measured frequency a semitone above the expected one gives 100; a lower one gives a negative
// value.
inline double cents (double measured, double truth) { return 1200.0 * std::log2 (measured / truth); }
} // namespace test_tones
