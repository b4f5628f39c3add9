// How the shifting voice sounds, measured on synthetic vowels:
//
//   voice_quality
//
// 1. Formant coupling: where the formant of a sustained vowel sits while the pitch
//    choice changes from 0 to +12 and then from +12 to -12 semitones (formants kept), with the
//    formant scale following the pitch scale actually sent (ours) and sent as the engine sets it
//    (following the requested pitch scale).
// 2. An octave up and an octave down with the formants kept, in both modes: partials at half the
//    output pitch (the sub-octave leak), and how far the formant envelope is warped (1 = kept).

#include "engine/RbVoice.h"
#include "support/BenchmarkStats.h"

#include <juce_dsp/juce_dsp.h>

#include <algorithm>
#include <cmath>
#include <complex>
#include <cstdio>
#include <vector>

namespace
{
constexpr double rate = 48000.0;
constexpr double pi = 3.141592653589793;
constexpr int chunk = 128;

/** The vowel /a/: a smooth envelope with formants at 700, 1220, 2600 and 3300 Hz, in dB. */
double vowelDb (double f)
{
    constexpr double formants[4][3] { { 700, 80, 1.0 }, { 1220, 90, 0.5 }, { 2600, 120, 0.25 }, { 3300, 150, 0.15 } };
    double sum = 0.0;
    for (const auto& formant : formants)
    {
        const double x = (f - formant[0]) / (formant[1] / 2.0);
        sum += formant[2] / (1.0 + x * x);
    }
    return 20.0 * std::log10 (sum + 1.0e-4);
}

std::vector<float> vowel (double f0, double seconds)
{
    std::vector<float> y ((size_t) (seconds * rate), 0.0f);
    for (int k = 1; k * f0 < 6000.0; ++k)
    {
        const double a = 0.05 * std::pow (10.0, vowelDb (k * f0) / 20.0);
        const double w = 2.0 * pi * k * f0 / rate;
        for (size_t i = 0; i < y.size(); ++i)
            y[i] += (float) (a * std::sin (w * (double) i + 0.7 * k));
    }
    return y;
}

/** Level in dB of the strongest component within 1.5 Hz of f, Hann window of n samples. */
double levelDb (const std::vector<float>& x, size_t from, int n, double f)
{
    double best = 0.0;
    for (double df = -1.5; df <= 1.5; df += 0.5)
    {
        const double w = 2.0 * pi * (f + df) / rate;
        std::complex<double> sum = 0.0;
        for (int i = 0; i < n; ++i)
            sum += (double) x[from + (size_t) i] * (0.5 - 0.5 * std::cos (2.0 * pi * i / (n - 1))) *
                   std::polar (1.0, -w * i);
        best = std::max (best, std::abs (sum));
    }
    return 20.0 * std::log10 (best + 1.0e-12);
}

/** Energy at odd multiples of half the output pitch against the output's own harmonics, dB. */
double halfPitchLeak (const std::vector<float>& y, size_t from, double outputF0)
{
    double even = 0.0, odd = 0.0;
    for (int k = 1; k * outputF0 / 2.0 < 6000.0; ++k)
        (k % 2 == 0 ? even : odd) += std::pow (10.0, levelDb (y, from, 16384, k * outputF0 / 2.0) / 10.0);
    return 10.0 * std::log10 (odd / even);
}

/** Where the envelope of the output's harmonics (150..4500 Hz) sits against the vowel's, in
    semitones (0 = formants kept), and how far off it is there (RMS dB). */
std::pair<double, double> envelopePosition (const std::vector<float>& y, size_t from, double outputF0)
{
    std::vector<double> fs, levels;
    for (int k = 1; k * outputF0 < 4500.0; ++k)
        if (k * outputF0 >= 150.0)
        {
            fs.push_back (k * outputF0);
            levels.push_back (levelDb (y, from, 16384, k * outputF0));
        }
    double bestShift = 0.0, bestError = 1.0e9;
    for (double shift = -14.0; shift <= 14.0; shift += 0.1)
    {
        std::vector<double> d;
        for (size_t i = 0; i < fs.size(); ++i)
            d.push_back (levels[i] - vowelDb (fs[i] / std::pow (2.0, shift / 12.0)));
        double mean = 0.0;
        for (const double v : d)
            mean += v / (double) d.size();
        double error = 0.0;
        for (const double v : d)
            error += (v - mean) * (v - mean) / (double) d.size();
        if (std::sqrt (error) < bestError)
        {
            bestError = std::sqrt (error);
            bestShift = shift;
        }
    }
    return { bestShift, bestError };
}

/** The voice, prepared as the engine prepares it, with the engine's formant scale. */
std::vector<float> throughVoice (bool lowLatency, const std::vector<float>& x, double ratio)
{
    tslv::RbVoice voice;
    voice.prepare (rate, 1, lowLatency);
    voice.requestedRatio = tslv::RbVoice::quantise (ratio);
    voice.setFormantScale (1.0 / ratio);
    std::vector<float> y (x.size());
    for (size_t start = 0; start < x.size(); start += chunk)
    {
        const int n = (int) std::min<size_t> (chunk, x.size() - start);
        const float* in[1] { x.data() + start };
        float* out[1] { y.data() + start };
        voice.process (in, out, n, true);
    }
    y.erase (y.begin(), y.begin() + voice.delaySamples);
    return y;
}

/** A voice for following the formant: 110 Hz with one strong formant at 1 kHz over a flat floor. */
std::vector<float> formantVowel (double seconds)
{
    std::vector<float> y ((size_t) (seconds * rate), 0.0f);
    const double f0 = 110.0;
    for (int k = 1; k * f0 < 5000.0; ++k)
    {
        const double x = (k * f0 - 1000.0) / 150.0;
        const double a = 0.03 * (0.15 + 1.0 / (1.0 + x * x));
        for (size_t i = 0; i < y.size(); ++i)
            y[i] += (float) (a * std::sin (2.0 * pi * k * f0 * (double) i / rate + 0.3 * k));
    }
    return y;
}

/** Where the formant peak of a 1024-sample frame sits, in semitones from 1 kHz: the peak of the
    magnitude spectrum smoothed over +-250 Hz, between 400 Hz and 3 kHz. */
class FormantFollower
{
public:
    FormantFollower() : fft (order) {}

    double position (const std::vector<float>& y, size_t from)
    {
        std::vector<float> data (2 * size, 0.0f);
        for (int i = 0; i < size; ++i)
            data[(size_t) i] = y[from + (size_t) i] * (float) (0.5 - 0.5 * std::cos (2.0 * pi * i / (size - 1)));
        fft.performFrequencyOnlyForwardTransform (data.data());

        const double binHz = rate / size;
        const int halfWidth = (int) (250.0 / binHz);
        double best = -1.0, bestHz = 1000.0;
        for (int bin = (int) (400.0 / binHz); bin <= (int) (3000.0 / binHz); ++bin)
        {
            double sum = 0.0;
            for (int j = bin - halfWidth; j <= bin + halfWidth; ++j)
                sum += data[(size_t) j];
            if (sum > best)
            {
                best = sum;
                bestHz = bin * binHz;
            }
        }
        return 12.0 * std::log2 (bestHz / 1000.0);
    }

    static constexpr int order = 10, size = 1 << order;

private:
    juce::dsp::FFT fft;
};

struct Coupling
{
    double askedWorst = 0.0; ///< formant position the shifter is asked for, worst block (st)
    double askedOffMs = 0.0; ///< time it is asked for more than 1 st away from kept
    double heardWorst = 0.0; ///< measured: largest distance from both neighbouring settled positions
    double heardOffMs = 0.0; ///< measured: time more than 3 st from both
};

/** The choice goes 0 -> +12 at 1 s and +12 -> -12 at 2 s with the formants kept, as the
    engine asks for it: what the shifter is asked for, block by block, and what comes out. */
Coupling couplingRun (bool lowLatency, bool followSent)
{
    const auto x = formantVowel (3.0);
    tslv::RbVoice voice;
    voice.prepare (rate, 1, lowLatency);
    voice.formantFollowsSentRatio = followSent;

    Coupling c;
    std::vector<float> y (x.size());
    for (size_t start = 0; start < x.size(); start += chunk)
    {
        const double t = (double) start / rate;
        const double ratio = t < 1.0 ? 1.0 : t < 2.0 ? 2.0 : 0.5;
        voice.requestedRatio = tslv::RbVoice::quantise (ratio);
        voice.setFormantScale (std::clamp (1.0 / ratio, 0.125, 8.0));
        const int n = (int) std::min<size_t> (chunk, x.size() - start);
        const float* in[1] { x.data() + start };
        float* out[1] { y.data() + start };
        voice.process (in, out, n, true);

        // Each chunk here is one shifter block: the formant the shifter was just asked for.
        const double formantSent =
            followSent ? voice.formantScale * voice.requestedRatio / voice.sentRatio : voice.formantScale;
        const double asked = 12.0 * std::log2 (voice.sentRatio * std::clamp (formantSent, 0.125, 8.0));
        c.askedWorst = std::max (c.askedWorst, std::abs (asked));
        if (std::abs (asked) > 1.0)
            c.askedOffMs += 1000.0 * n / rate;
    }

    FormantFollower follower;
    std::vector<double> times, positions;
    const double hop = 0.005;
    for (size_t at = (size_t) (0.5 * rate); at + FormantFollower::size < y.size(); at += (size_t) (hop * rate))
    {
        times.push_back ((double) at / rate);
        positions.push_back (follower.position (y, at));
    }

    auto medianBetween = [&] (double from, double to)
    {
        std::vector<double> v;
        for (size_t i = 0; i < times.size(); ++i)
            if (times[i] >= from && times[i] < to)
                v.push_back (positions[i]);
        return v.empty() ? 0.0 : tools::median (v);
    };
    const double settledStill = medianBetween (0.55, 0.85);
    const double settledUp = medianBetween (1.5, 1.9);
    const double settledDown = medianBetween (2.5, 2.9);

    // A change reaches the output up to the voice's delay before (upward) or after (downward)
    // the input that asked for it; look a little wider than that around each.
    const double reach = voice.delaySamples / rate + 0.1;
    for (size_t i = 0; i < times.size(); ++i)
    {
        const double t = times[i], p = positions[i];
        double off = 0.0;
        if (std::abs (t - 1.0) < reach)
            off = std::min (std::abs (p - settledStill), std::abs (p - settledUp));
        else if (std::abs (t - 2.0) < reach)
            off = std::min (std::abs (p - settledUp), std::abs (p - settledDown));
        c.heardWorst = std::max (c.heardWorst, off);
        if (off > 3.0)
            c.heardOffMs += 1000.0 * hop;
    }
    return c;
}

} // namespace

int main()
{
    std::printf ("1. Formant coupling: a vowel with one formant at 1 kHz, choice 0 -> +12 at 1 s, +12 -> -12 at 2 s,\n"
                 "   formants kept. Asked: the formant position (st from kept) the shifter is given block by block.\n"
                 "   Heard: the formant peak of the output against where it settles before and after each change.\n");
    std::printf ("%-12s %-30s %11s %9s | %11s %9s\n", "mode", "formant scale sent", "asked worst", "ms > 1st",
                 "heard worst", "ms > 3st");
    for (const bool lowLatency : { false, true })
        for (const bool followSent : { false, true })
        {
            const auto c = couplingRun (lowLatency, followSent);
            std::printf ("%-12s %-30s %11.1f %9.0f | %11.1f %9.0f\n", lowLatency ? "low latency" : "normal",
                         followSent ? "squeak / ratio sent (ours)" : "squeak / ratio requested", c.askedWorst,
                         c.askedOffMs, c.heardWorst, c.heardOffMs);
        }

    std::printf ("\n2. Notes E2..E5 an octave up and down, formants kept: partials at half the output pitch\n"
                 "   (dB against the output's own), and the formant envelope's warp factor (1 = kept; median and\n"
                 "   worst over notes with 8+ harmonics below 4.5 kHz) with its RMS error (dB)\n");
    std::printf ("%-12s %6s %9s %9s | %9s %9s %9s\n", "mode", "shift", "leak med", "worst", "warp med", "worst",
                 "error");
    for (const bool lowLatency : { false, true })
        for (const double ratio : { 2.0, 0.5 })
        {
            std::vector<double> leaks, warps, errors;
            for (int note = 40; note <= 76; note += 3)
            {
                const double f0 = 440.0 * std::pow (2.0, (note - 69) / 12.0);
                const auto y = throughVoice (lowLatency, vowel (f0, 2.0), ratio);
                leaks.push_back (halfPitchLeak (y, (size_t) rate, ratio * f0));
                if (ratio * f0 * 8.0 < 4500.0)
                {
                    const auto [position, error] = envelopePosition (y, (size_t) rate, ratio * f0);
                    warps.push_back (std::pow (2.0, position / 12.0));
                    errors.push_back (error);
                }
            }
            double worstWarp = 1.0;
            for (const double w : warps)
                worstWarp = std::abs (std::log (w)) > std::abs (std::log (worstWarp)) ? w : worstWarp;
            std::printf ("%-12s %+6.0f %9.1f %9.1f | %9.3f %9.3f %9.1f\n", lowLatency ? "low latency" : "normal",
                         12.0 * std::log2 (ratio), tools::median (leaks),
                         *std::max_element (leaks.begin(), leaks.end()), tools::median (warps), worstWarp,
                         tools::median (errors));
        }
    return 0;
}
