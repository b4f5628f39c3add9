#include "TriangleSynth.h"

namespace pitchdsp
{
namespace
{
    constexpr double cycle = 4294967296.0; // 2^32

    // Correction for a corner where the slope rises by one unit per sample, with the corner
    // `distance` samples away (negative: still ahead): the difference between a smoothed
    // corner and the sharp one, (1 - |t|)^3 / 6 within one sample, else 0.
    double cornerResidual (std::uint32_t phase, std::uint32_t corner, std::uint32_t increment)
    {
        const std::uint32_t after = phase - corner; // wraps: phases past the corner
        const std::uint32_t before = corner - phase;
        double t;
        if (after < increment)
            t = 1.0 - (double) after / increment;
        else if (before <= increment && before > 0)
            t = 1.0 - (double) before / increment;
        else
            return 0.0;
        return t * t * t / 6.0;
    }
} // namespace

float triangle_synth::operator() (std::uint32_t phase, std::uint32_t increment) const
{
    const double t = phase / cycle;
    double naive;
    if (t < 0.25)
        naive = 4.0 * t;
    else if (t < 0.75)
        naive = 2.0 - 4.0 * t;
    else
        naive = 4.0 * t - 4.0;

    if (increment == 0)
        return (float) naive;

    // The slope changes by 8 per cycle at each corner, that is 8 × increment / 2^32 per sample.
    const double slopeChange = 8.0 * increment / cycle;
    const double peak = cornerResidual (phase, 0x40000000u, increment);
    const double trough = cornerResidual (phase, 0xC0000000u, increment);
    return (float) (naive - slopeChange * peak + slopeChange * trough);
}
} // namespace pitchdsp
