#include "BandLimit.h"

#include <cmath>

namespace tslv::bandlimit
{
namespace
{
    constexpr double cutoff = 0.43, width = 0.04, attenuationDb = 90.0;
    constexpr double pi = 3.141592653589793;

    /** The modified Bessel function of the first kind, order 0, by its power series. */
    double besselI0 (double x)
    {
        double sum = 1.0, term = 1.0;
        for (int k = 1; k < 64 && term > 1.0e-17 * sum; ++k)
        {
            term *= (x / (2.0 * k)) * (x / (2.0 * k));
            sum += term;
        }
        return sum;
    }

    std::vector<float> design()
    {
        // Kaiser's estimates of the order and the window's shape for this width and attenuation.
        const int estimate = (int) std::ceil ((attenuationDb - 7.95) / (2.285 * width * 2.0 * pi));
        const int order = estimate + (estimate & 1);
        const double beta = 0.1102 * (attenuationDb - 8.7);

        std::vector<float> taps ((size_t) order + 1);
        const double half = 0.5 * order;
        for (int i = 0; i <= order; ++i)
        {
            const double t = i - half;
            const double sinc = t == 0.0 ? 2.0 * cutoff : std::sin (2.0 * pi * cutoff * t) / (pi * t);
            const double ratio = t / half;
            taps[(size_t) i] = (float) (sinc * besselI0 (beta * std::sqrt (1.0 - ratio * ratio)) / besselI0 (beta));
        }
        return taps;
    }
} // namespace

const std::vector<float>& taps()
{
    static const std::vector<float> filter = design();
    return filter;
}

int delaySamples() { return ((int) taps().size() - 1) / 2; }
} // namespace tslv::bandlimit
