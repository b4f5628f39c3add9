/*
 * Builds the coefficients of second-order Butterworth low-pass and high-pass sections from a
 * corner frequency and a sample rate. Both share one cookbook prototype, and every coefficient is
 * divided through by a0 so the per-sample filter needs no division.
 */
#include "Biquad.h"

#include <algorithm>
#include <cmath>

namespace pitchdsp::detail
{
namespace
{
    constexpr double butterworthQ = 0.7071067811865476;
    constexpr double pi = 3.141592653589793;

    struct Prototype
    {
        double cosW, alpha;
    };

    Prototype prototype (double cutoffHz, double sps)
    {
        // Keep the corner strictly inside (0, Nyquist) so the coefficients stay finite.
        const double f = std::clamp (cutoffHz / sps, 1.0e-6, 0.49);
        const double w = 2.0 * pi * f;
        // With Q = 1/sqrt 2, alpha is sin w / sqrt 2, the maximally flat Butterworth damping.
        return { std::cos (w), std::sin (w) / (2.0 * butterworthQ) };
    }
} // namespace

biquad biquad::lowpass (double cutoffHz, double sps)
{
    const auto [c, alpha] = prototype (cutoffHz, sps);
    const double a0 = 1.0 + alpha;
    biquad f;
    f.b0 = (1.0 - c) * 0.5 / a0;
    f.b1 = (1.0 - c) / a0;
    f.b2 = f.b0;
    f.a1 = -2.0 * c / a0;
    f.a2 = (1.0 - alpha) / a0;
    return f;
}

biquad biquad::highpass (double cutoffHz, double sps)
{
    const auto [c, alpha] = prototype (cutoffHz, sps);
    const double a0 = 1.0 + alpha;
    biquad f;
    f.b0 = (1.0 + c) * 0.5 / a0;
    f.b1 = -(1.0 + c) / a0;
    f.b2 = f.b0;
    f.a1 = -2.0 * c / a0;
    f.a2 = (1.0 - alpha) / a0;
    return f;
}
} // namespace pitchdsp::detail
