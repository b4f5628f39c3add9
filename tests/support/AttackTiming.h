#pragma once

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <vector>

/** When notes start: sung-like tone bursts, noise bursts and note attacks found in a phrase, and
    how far a processed signal's attacks land from the input's. Whatever renders the signal (a
    bare voice, the engine, a hosted plug-in), the same measure applies to input and output.

    Attack time: where the envelope (RMS over a centred 5 ms window) first rises past 10 % and
    past 30 % of the burst's own peak, the mean of the two. Centre: the centre of the burst's
    envelope energy. Both read each burst on its own, so a level, a pitch or a smear of the
    output does not move the other bursts' readings. */
namespace attack
{
/** A signal with the sample at which each of its notes or bursts starts (as placed, or as found
    in the input) and how long each lasts at most. */
struct Train
{
    std::vector<float> signal;
    std::vector<int> onsets;
    int length = 0;
};

/** Where each burst lands against the input's, in samples (output minus input, less the delay
    the output was rendered with). */
struct Offsets
{
    std::vector<double> attack, centre;
};

inline constexpr double envelopeSeconds = 0.005;

/** The shifter's block (512 samples at the rate its voice runs at) in host samples: bursts
    spread through it, so that every material meets it at every position. */
inline int shifterSpan (double rate)
{
    int divisor = 1;
    while (rate / divisor > 50000.0)
        divisor *= 2;
    return 512 * divisor;
}

/** Tone bursts like sung notes: ten harmonics falling at 6 dB per octave (those below 0.45 of
    the rate), a 5 ms raised-cosine attack, 150 ms held, a 30 ms release, peaking at each level
    (dBFS). Every fundamental at every level (level by level), one burst every 0.4 s or so (a
    whole number of blocks), each starting at the next of `positions` evenly spaced places in the
    shifter's block. */
inline Train toneBursts (double rate, const std::vector<double>& fundamentals, const std::vector<double>& levelsDb,
                         int positions)
{
    constexpr double pi = 3.141592653589793;
    const int span = shifterSpan (rate);
    const int period = (int) std::ceil (0.4 * rate / span) * span;
    const int lead = (int) std::ceil (0.5 * rate / span) * span;
    const int attackLength = (int) (0.005 * rate), hold = (int) (0.15 * rate), release = (int) (0.03 * rate);

    Train train;
    train.length = attackLength + hold + release;
    const int count = (int) (fundamentals.size() * levelsDb.size());
    train.signal.assign ((size_t) (lead + (count + 1) * period), 0.0f);

    int burst = 0;
    for (const double db : levelsDb)
        for (const double hz : fundamentals)
        {
            std::vector<double> note ((size_t) train.length);
            double peak = 0.0;
            for (int n = 0; n < train.length; ++n)
            {
                double s = 0.0;
                for (int h = 1; h <= 10 && h * hz < 0.45 * rate; ++h)
                    s += std::sin (2.0 * pi * h * hz * n / rate) / h;
                double envelope = 1.0;
                if (n < attackLength)
                    envelope = 0.5 - 0.5 * std::cos (pi * n / attackLength);
                else if (n >= attackLength + hold)
                    envelope = 0.5 + 0.5 * std::cos (pi * (n - attackLength - hold) / release);
                note[(size_t) n] = s * envelope;
                peak = std::max (peak, std::abs (note[(size_t) n]));
            }
            const double gain = std::pow (10.0, db / 20.0) / peak;
            const int onset = lead + burst * period + (burst % positions) * span / positions;
            train.onsets.push_back (onset);
            for (int n = 0; n < train.length; ++n)
                train.signal[(size_t) (onset + n)] = (float) (note[(size_t) n] * gain);
            ++burst;
        }
    return train;
}

/** The semitones from `lowest` to `highest` Hz, on the notes of equal temperament at A 440 Hz. */
inline std::vector<double> notesBetween (double lowest, double highest)
{
    std::vector<double> hz;
    for (int midi = 0; midi < 128; ++midi)
        if (const double f = 440.0 * std::pow (2.0, (midi - 69) / 12.0); f >= lowest && f <= highest)
            hz.push_back (f);
    return hz;
}

/** Bursts of uniform noise (peak `peak`) `seconds` long, one every `period` seconds, `count` of
    them, starting `positions` evenly spaced places apart in the shifter's block in turn. */
inline Train noiseBursts (double rate, double seconds, double period, float peak, int count, int positions,
                          std::uint32_t seed)
{
    const int span = shifterSpan (rate);
    const int step = (int) std::ceil (period * rate / span) * span;
    const int lead = (int) std::ceil (0.5 * rate / span) * span;
    Train train;
    train.length = (int) (seconds * rate);
    train.signal.assign ((size_t) (lead + (count + 1) * step), 0.0f);
    std::uint32_t state = seed;
    for (int b = 0; b < count; ++b)
    {
        const int onset = lead + b * step + (b % positions) * span / positions;
        train.onsets.push_back (onset);
        for (int n = 0; n < train.length; ++n)
        {
            state = 1664525u * state + 1013904223u;
            train.signal[(size_t) (onset + n)] = (float) (((double) (state >> 8) / 16777216.0 - 0.5) * 2.0 * peak);
        }
    }
    return train;
}

/** RMS over a centred window of `window` samples. */
inline std::vector<double> envelope (const std::vector<float>& x, int window)
{
    std::vector<double> e (x.size(), 0.0);
    const int half = window / 2;
    double sum = 0.0;
    for (long n = 0; n < (long) x.size() + half; ++n)
    {
        if (n < (long) x.size())
            sum += (double) x[(size_t) n] * x[(size_t) n];
        if (n >= window)
            sum -= (double) x[(size_t) (n - window)] * x[(size_t) (n - window)];
        if (const long at = n - half; at >= 0 && at < (long) x.size())
            e[(size_t) at] = std::sqrt (std::max (0.0, sum) / window);
    }
    return e;
}

/** Attack time and centre (samples) of the burst that peaks in e[from..to). */
inline std::pair<double, double> attackAndCentre (const std::vector<double>& e, int from, int to)
{
    from = std::max (from, 1);
    to = std::min (to, (int) e.size());
    double peak = 0.0, energy = 0.0, moment = 0.0;
    for (int n = from; n < to; ++n)
    {
        peak = std::max (peak, e[(size_t) n]);
        energy += e[(size_t) n] * e[(size_t) n];
        moment += n * e[(size_t) n] * e[(size_t) n];
    }
    auto crossing = [&] (double fraction)
    {
        const double level = fraction * peak;
        for (int n = from; n < to; ++n)
            if (e[(size_t) n] >= level)
            {
                const double before = e[(size_t) n - 1];
                return before >= level ? (double) n : n - 1 + (level - before) / (e[(size_t) n] - before);
            }
        return (double) from;
    };
    return { 0.5 * (crossing (0.1) + crossing (0.3)), energy > 0.0 ? moment / energy : (double) from };
}

/** Where each of the train's bursts lands in `output` against where it starts in the input,
    less `delay`: each burst is read from 10 ms before its onset to 10 ms after it ends, widened by
    `slack` samples on either side (room for a burst that comes out early, late or smeared), in
    the input there and in the output over the same stretch moved by `delay`. */
inline Offsets offsets (const Train& train, const std::vector<float>& output, int delay, int slack, double rate)
{
    const int window = std::max (1, (int) std::lround (envelopeSeconds * rate));
    const auto in = envelope (train.signal, window), out = envelope (output, window);
    const int margin = (int) (0.01 * rate);
    Offsets o;
    for (const int onset : train.onsets)
    {
        const int from = onset - margin - slack, to = onset + train.length + margin + slack;
        if (to + delay > (int) out.size())
            break;
        const auto [inAttack, inCentre] = attackAndCentre (in, from, to);
        const auto [outAttack, outCentre] = attackAndCentre (out, from + delay, to + delay);
        o.attack.push_back (outAttack - inAttack - delay);
        o.centre.push_back (outCentre - inCentre - delay);
    }
    return o;
}

inline double mean (const std::vector<double>& v)
{
    double sum = 0.0;
    for (const double x : v)
        sum += x;
    return v.empty() ? 0.0 : sum / (double) v.size();
}

/** Note attacks of a phrase that start from silence: where the envelope of the input, after at
    least 100 ms below 1 % of its peak, leaves it on a rise past 30 % of the peak. A note that
    follows a breath or an "s" is not counted: its attack would be read partly on those. */
inline std::vector<int> quietStarts (const std::vector<float>& x, double rate)
{
    const auto e = envelope (x, std::max (1, (int) std::lround (envelopeSeconds * rate)));
    const double peak = *std::max_element (e.begin(), e.end());
    const int quietNeeded = (int) (0.1 * rate);
    std::vector<int> onsets;
    int quiet = 0;
    for (int n = 0; n < (int) e.size(); ++n)
    {
        if (e[(size_t) n] < 0.01 * peak)
            ++quiet;
        else if (e[(size_t) n] >= 0.3 * peak)
        {
            if (quiet >= quietNeeded)
            {
                // Back to where this rise left the quiet: the onset the attack is read from.
                int start = n;
                while (start > 0 && e[(size_t) start - 1] >= 0.01 * peak)
                    --start;
                onsets.push_back (start);
            }
            quiet = 0;
        }
    }
    return onsets;
}

/** A phrase played `times` times with 0.4 s or so of silence between, each entry starting at the
    next of `times` evenly spaced places in the shifter's block; its onsets are the attacks of
    notes that start from silence (quietStarts), each read over 150 ms. */
inline Train repeatedPhrase (const std::vector<float>& phrase, double rate, int times)
{
    const int span = shifterSpan (rate);
    const int step = (int) std::ceil (((double) phrase.size() + 0.4 * rate) / span) * span;
    const int lead = (int) std::ceil (0.5 * rate / span) * span;
    Train train;
    train.length = (int) (0.15 * rate);
    train.signal.assign ((size_t) (lead + (times + 1) * step), 0.0f);
    for (int t = 0; t < times; ++t)
    {
        const int start = lead + t * step + t * span / times;
        std::copy (phrase.begin(), phrase.end(), train.signal.begin() + start);
    }
    train.onsets = quietStarts (train.signal, rate);
    return train;
}
} // namespace attack
