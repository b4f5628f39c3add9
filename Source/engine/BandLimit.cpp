#include "BandLimit.h"

#include <algorithm>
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

    /** Kaiser's estimate of the order for this width and attenuation, made even. */
    int order()
    {
        const int estimate = (int) std::ceil ((attenuationDb - 7.95) / (2.285 * width * 2.0 * pi));
        return estimate + (estimate & 1);
    }

    /** The windowed sinc at t samples from its centre; 0 beyond half the order. */
    double response (double t)
    {
        static const double beta = 0.1102 * (attenuationDb - 8.7);
        static const double half = 0.5 * order();
        static const double windowPeak = besselI0 (beta);
        if (std::abs (t) > half)
            return 0.0;
        const double sinc = t == 0.0 ? 2.0 * cutoff : std::sin (2.0 * pi * cutoff * t) / (pi * t);
        const double ratio = t / half;
        return sinc * besselI0 (beta * std::sqrt (std::max (0.0, 1.0 - ratio * ratio))) / windowPeak;
    }

    std::vector<float> design()
    {
        const int n = order();
        std::vector<float> taps ((size_t) n + 1);
        for (int i = 0; i <= n; ++i)
            taps[(size_t) i] = (float) response (i - 0.5 * n);
        return taps;
    }

    PhaseTable designPhases()
    {
        PhaseTable table;
        const int half = order() / 2;
        // A signal at base + f draws on samples base - half + 1 .. base + half (and base - half
        // when f is 0); the rows are padded with zeros to a multiple of 8.
        table.rowLength = (2 * half + 2 + 7) & ~7;
        const auto length = (size_t) table.rowLength;
        table.rows.resize ((size_t) (PhaseTable::phases + 1) * length);
        for (int p = 0; p <= PhaseTable::phases; ++p)
            for (int i = 0; i < table.rowLength; ++i)
                table.rows[(size_t) p * length + (size_t) i] =
                    (float) response (half + (double) p / PhaseTable::phases - i);

        table.slopes.resize ((size_t) PhaseTable::phases * length);
        for (size_t k = 0; k < table.slopes.size(); ++k)
            table.slopes[k] = table.rows[k + length] - table.rows[k];
        return table;
    }
} // namespace

const std::vector<float>& taps()
{
    static const std::vector<float> filter = design();
    return filter;
}

int delaySamples() { return ((int) taps().size() - 1) / 2; }

const PhaseTable& phaseTable()
{
    static const PhaseTable table = designPhases();
    return table;
}
} // namespace tslv::bandlimit
