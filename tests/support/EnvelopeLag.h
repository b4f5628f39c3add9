#pragma once

#include <algorithm>
#include <cmath>
#include <vector>

namespace testing_support
{
/** How far y lags behind x, found by correlating their 16-sample RMS envelopes over lags
    from..to samples (negative lags allowed), ignoring the first second of y. Good to about
    16 samples whatever the pitch of y, so it also measures shifted voices. */
inline int envelopeLag (const std::vector<float>& x, const std::vector<float>& y, double rate, int from, int to)
{
    auto envelope = [] (const std::vector<float>& signal)
    {
        std::vector<double> e (signal.size() / 16);
        for (size_t f = 0; f < e.size(); ++f)
        {
            double sum = 0.0;
            for (size_t i = 0; i < 16; ++i)
                sum += (double) signal[f * 16 + i] * signal[f * 16 + i];
            e[f] = std::sqrt (sum / 16.0);
        }
        return e;
    };
    const auto ex = envelope (x), ey = envelope (y);
    const int start = (int) rate / 16;
    double best = -1.0;
    int bestLag = from / 16;
    for (int lag = from / 16; lag < to / 16; ++lag)
    {
        double sum = 0.0;
        for (int l = std::max (start, lag); l < (int) ey.size(); ++l)
            if (l - lag < (int) ex.size())
                sum += ey[(size_t) l] * ex[(size_t) (l - lag)];
        if (sum > best)
        {
            best = sum;
            bestLag = lag;
        }
    }
    return bestLag * 16;
}
} // namespace testing_support
