#pragma once

#include <algorithm>
#include <cmath>
#include <vector>

/** How far a shifted voice's pitch lies from its input's, frame by frame. */
namespace phrase_pitch
{
/** The pitch (Hz) of the frame at `start` by the YIN difference function (70 Hz to 1 kHz), or 0
    where the frame is quiet or not voiced. */
inline double framePitch (const std::vector<float>& x, size_t start, size_t size, double rate)
{
    const size_t shortest = (size_t) (rate / 1000.0), longest = std::min (size / 2, (size_t) (rate / 70.0));
    const size_t window = size - longest;
    if (start + size > x.size())
        return 0.0;

    double energy = 0.0;
    for (size_t i = 0; i < window; ++i)
        energy += (double) x[start + i] * x[start + i];
    if (std::sqrt (energy / (double) window) < 1.0e-3)
        return 0.0;

    std::vector<double> normalised (longest + 2, 1.0);
    double running = 0.0;
    for (size_t lag = 1; lag <= longest + 1; ++lag)
    {
        double d = 0.0;
        for (size_t i = 0; i < window; ++i)
        {
            const double step = (double) x[start + i] - x[start + i + lag];
            d += step * step;
        }
        running += d;
        normalised[lag] = running > 0.0 ? d * (double) lag / running : 1.0;
    }

    for (size_t lag = shortest; lag <= longest; ++lag)
        if (normalised[lag] < 0.15)
        {
            while (lag + 1 <= longest && normalised[lag + 1] < normalised[lag])
                ++lag;
            const double a = normalised[lag - 1], b = normalised[lag], c = normalised[lag + 1];
            const double bend = a - 2.0 * b + c;
            const double offset = bend > 0.0 ? 0.5 * (a - c) / bend : 0.0;
            return rate / ((double) lag + offset);
        }
    return 0.0;
}

/** The median over frames voiced in both of the output's pitch against the input's, in cents,
    the output read `latency` samples later than the input; 0 frames gives NaN. */
inline double medianShiftCents (const std::vector<float>& input, const std::vector<float>& output, double rate,
                                int latency)
{
    const size_t frame = 2048;
    std::vector<double> cents;
    for (size_t start = 0; start + frame <= input.size(); start += frame)
    {
        const double in = framePitch (input, start, frame, rate);
        const double out = framePitch (output, start + (size_t) latency, frame, rate);
        if (in > 0.0 && out > 0.0)
            cents.push_back (1200.0 * std::log2 (out / in));
    }
    if (cents.empty())
        return std::nan ("");
    std::nth_element (cents.begin(), cents.begin() + (std::ptrdiff_t) (cents.size() / 2), cents.end());
    return cents[cents.size() / 2];
}
} // namespace phrase_pitch
