/*
 * Builds a test signal of harmonic tone bursts at known onsets, and finds where each burst's
 * attack lands in a processed output. `sungToneBursts` renders each fundamental's note shape once
 * with `note`, scales it to three levels and places the copies one period apart after a silent
 * lead. `attackTimes` takes those onsets plus a delay and margins, computes a sliding RMS of the
 * output with `envelope` over each burst's span, and interpolates where that RMS crosses two
 * fractions of its peak.
 */
#include "ToneAttacks.h"

#include <algorithm>
#include <cmath>

namespace tslv
{
namespace
{
    constexpr double pi = 3.141592653589793;
    // An octave up's attacks come out anywhere from 17 to 30 ms behind no shift at 48 kHz in
    // normal mode, by fundamental, with no order to it (208 Hz 29 ms, 171 Hz 20 ms): only many
    // fundamentals give a mean that another set of them would agree with.
    constexpr int fundamentalCount = 16;
    constexpr double lowestHz = 150.0, highestHz = 400.0;
    constexpr double levelsDb[] { -6.0, -18.0, -30.0 };
    constexpr int positions = 4;

    /** One note at unit peak. */
    std::vector<double> note (double sampleRate, double hz, int attack, int hold, int release)
    {
        std::vector<double> samples ((size_t) (attack + hold + release));
        double peak = 0.0;
        for (int n = 0; n < (int) samples.size(); ++n)
        {
            double s = 0.0;
            // Harmonic h has amplitude 1/h, and only harmonics below 0.45 of the rate are summed,
            // so high fundamentals get fewer of them.
            for (int h = 1; h <= 10 && h * hz < 0.45 * sampleRate; ++h)
                s += std::sin (2.0 * pi * h * hz * n / sampleRate) / h;
            double envelope = 1.0;
            if (n < attack)
                envelope = 0.5 - 0.5 * std::cos (pi * n / attack);
            else if (n >= attack + hold)
                envelope = 0.5 + 0.5 * std::cos (pi * (n - attack - hold) / release);
            samples[(size_t) n] = s * envelope;
            peak = std::max (peak, std::abs (samples[(size_t) n]));
        }
        // Dividing by the largest absolute sample brings the note's peak to exactly 1, so the
        // level gains in `sungToneBursts` set dBFS directly.
        for (auto& s : samples)
            s /= peak;
        return samples;
    }

    /** RMS over a centred window of `window` samples, for output[from..to). */
    std::vector<double> envelope (const std::vector<float>& x, int from, int to, int window)
    {
        std::vector<double> e ((size_t) std::max (0, to - from), 0.0);
        const int half = window / 2;
        double sum = 0.0;
        auto squared = [&] (int n)
        { return n >= 0 && n < (int) x.size() ? (double) x[(size_t) n] * x[(size_t) n] : 0.0; };
        // Fills the first window, [from - half, from - half + window); samples outside `x` count
        // as zero.
        for (int n = from - half; n < from - half + window; ++n)
            sum += squared (n);
        for (int n = from; n < to; ++n)
        {
            // The clamp keeps rounding drift in the running sum from reaching `sqrt` as a small
            // negative number.
            e[(size_t) (n - from)] = std::sqrt (std::max (0.0, sum) / window);
            // Slides the window one sample on by adding the sample entering it and removing the
            // one leaving.
            sum += squared (n - half + window) - squared (n - half);
        }
        return e;
    }
} // namespace

ToneBursts sungToneBursts (double sampleRate, int shifterBlock)
{
    const int block = std::max (1, shifterBlock);
    // The period is rounded up to whole blocks; for example, 48 kHz with a 512-sample block gives
    // ceil(37.5) = 38 blocks, or 19456 samples.
    const int period = (int) std::ceil (0.4 * sampleRate / block) * block;
    const int lead = (int) std::ceil (0.5 * sampleRate / block) * block;
    const int attack = (int) (0.005 * sampleRate), hold = (int) (0.15 * sampleRate),
              release = (int) (0.03 * sampleRate);

    ToneBursts bursts;
    bursts.length = attack + hold + release;
    const int count = fundamentalCount * (int) std::size (levelsDb);
    // One extra period after the last burst leaves room for a delayed output of that burst.
    bursts.signal.assign ((size_t) (lead + (count + 1) * period), 0.0f);

    int index = 0;
    for (int f = 0; f < fundamentalCount; ++f)
    {
        // Geometric spacing: f = 0 gives 150 Hz and f = 15 gives 400 Hz.
        const double hz = lowestHz * std::pow (highestHz / lowestHz, f / (fundamentalCount - 1.0));
        const auto shape = note (sampleRate, hz, attack, hold, release);
        for (const double db : levelsDb)
        {
            // The offset cycles 0, ¼, ½, ¾ of a block; with a 512-sample block, index 5 gets an
            // extra 128 samples.
            const int onset = lead + index * period + (index % positions) * block / positions;
            const double gain = std::pow (10.0, db / 20.0);
            bursts.onsets.push_back (onset);
            for (int n = 0; n < bursts.length; ++n)
                bursts.signal[(size_t) (onset + n)] = (float) (shape[(size_t) n] * gain);
            ++index;
        }
    }
    return bursts;
}

std::vector<double> attackTimes (const ToneBursts& bursts, const std::vector<float>& output, double sampleRate,
                                 int delay, int before, int after)
{
    const int window = std::max (1, (int) std::lround (0.005 * sampleRate));
    std::vector<double> times;
    for (const int onset : bursts.onsets)
    {
        const int from = onset + delay - before, to = onset + delay + bursts.length + after;
        // `envelope` starts at from - 1 so that e[0] is the sample before `from`, which is why
        // `from` must be at least 1.
        if (from < 1 || to > (int) output.size())
            continue;
        const auto e = envelope (output, from - 1, to, window);
        const double peak = *std::max_element (e.begin(), e.end());
        auto crossing = [&] (double fraction)
        {
            const double level = fraction * peak;
            for (size_t n = 1; n < e.size(); ++n)
                if (e[n] >= level)
                    return e[n - 1] >= level ? (double) n : (double) (n - 1) + (level - e[n - 1]) / (e[n] - e[n - 1]);
            return 0.0;
        };
        // The two crossings are indices into `e`, so adding from - 1 turns their mean into a
        // sample position in `output`.
        times.push_back (from - 1 + 0.5 * (crossing (0.1) + crossing (0.3)));
    }
    return times;
}
} // namespace tslv
