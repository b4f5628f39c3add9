/*
 * Compares a rendered sung phrase with its input and prints each comparison as a table or a line.
 * Every measurement works on the mid signal from midOf, reading the output `latency` samples on so
 * that its indices line up with the input's. The windows come from phraseSpan and the phrase's
 * note list. Spectra come from a Welch power spectrum summed into octave bands, and pitches from a
 * difference-function detector reduced to a median per note. The level, stereo and step figures
 * are sums of squares over those windows.
 */
#include "Measure.h"

#include "support/SungPhrase.h"

#include <juce_dsp/juce_dsp.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <vector>

namespace vocal_chain::measure
{
namespace
{
    // 4096-point FFT: at 48 kHz each bin is 48000 / 4096 = 11.72 Hz wide.
    constexpr int fftOrder = 12;
    constexpr int fftSize = 1 << fftOrder;

    /** The mid signal of a buffer from `start`, `length` samples (zeros past the end). */
    std::vector<float> midOf (const juce::AudioBuffer<float>& buffer, int start, int length)
    {
        // Samples outside the buffer stay 0, so a window running past the output's end reads as
        // silence. Mid is the mean of at most the first two channels, and a mono buffer gives its
        // one channel unchanged.
        std::vector<float> mid ((size_t) length, 0.0f);
        const int channels = std::min (2, buffer.getNumChannels());
        for (int i = 0; i < length; ++i)
        {
            const int at = start + i;
            if (at < 0 || at >= buffer.getNumSamples())
                continue;
            float sum = 0.0f;
            for (int ch = 0; ch < channels; ++ch)
                sum += buffer.getSample (ch, at);
            mid[(size_t) i] = sum / (float) channels;
        }
        return mid;
    }

    /** The span of the phrase's events, in samples from the start of the input. */
    std::pair<int, int> phraseSpan (double rate)
    {
        double seconds = 0.0;
        for (const auto& note : test_signals::sungPhraseNotes())
            seconds += note.seconds;
        // The start is the lead-in, and the end adds every note's length, breath notes included.
        return { (int) (test_signals::sungPhraseLead * rate), (int) ((test_signals::sungPhraseLead + seconds) * rate) };
    }

    /** Welch power spectrum (Hann, half overlap): power per FFT bin. */
    std::vector<double> powerSpectrum (const std::vector<float>& x)
    {
        juce::dsp::FFT fft (fftOrder);
        std::vector<double> power (fftSize / 2 + 1, 0.0);
        // Twice fftSize because the frequency-only transform works in place on 2 * size floats and
        // leaves magnitudes in the first size / 2 + 1 bins.
        std::vector<float> frame (2 * fftSize);
        // Frames hop by half a frame, and a tail shorter than a frame is dropped, so an input
        // under 4096 samples gives all-zero power. Frames are summed, not averaged; the callers'
        // ratios to each spectrum's own total cancel that scale.
        for (size_t start = 0; start + fftSize <= x.size(); start += fftSize / 2)
        {
            std::fill (frame.begin(), frame.end(), 0.0f);
            for (int i = 0; i < fftSize; ++i)
                frame[(size_t) i] =
                    x[start + (size_t) i] * (float) (0.5 - 0.5 * std::cos (6.283185307179586 * i / fftSize));
            fft.performFrequencyOnlyForwardTransform (frame.data());
            for (size_t k = 0; k < power.size(); ++k)
                power[k] += (double) frame[k] * frame[k];
        }
        return power;
    }

    // Sums the bins whose frequency lies in [low, high), always leaving out bin 0 (DC).
    double bandPower (const std::vector<double>& power, double low, double high, double rate)
    {
        double sum = 0.0;
        for (size_t k = 1; k < power.size(); ++k)
        {
            const double hz = (double) k * rate / fftSize;
            if (hz >= low && hz < high)
                sum += power[k];
        }
        return sum;
    }

    double centroid (const std::vector<double>& power, double rate)
    {
        double weighted = 0.0, total = 0.0;
        for (size_t k = 1; k < power.size(); ++k)
        {
            weighted += power[k] * (double) k * rate / fftSize;
            total += power[k];
        }
        return weighted / std::max (total, 1e-30);
    }

    double db (double powerRatio) { return 10.0 * std::log10 (std::max (powerRatio, 1e-30)); }

    /** Pitch by the cumulative-mean-normalised difference function; 0 when no clear period. */
    double pitchOf (const float* x, int length, double rate)
    {
        // Half the frame is compared with itself shifted. Lags run from rate / 1500 to rate / 60
        // (32 to 800 at 48 kHz), capped below the window, so x must hold `length` samples.
        const int window = length / 2;
        const int minLag = (int) (rate / 1500.0), maxLag = std::min (window - 1, (int) (rate / 60.0));
        std::vector<double> d ((size_t) maxLag + 2, 0.0);
        for (int lag = 1; lag <= maxLag + 1; ++lag)
            for (int j = 0; j < window; ++j)
            {
                const double diff = (double) x[j] - x[j + lag];
                d[(size_t) lag] += diff * diff;
            }
        double running = 0.0;
        std::vector<double> normalised (d.size(), 1.0);
        for (int lag = 1; lag <= maxLag + 1; ++lag)
        {
            running += d[(size_t) lag];
            // Each lag's difference is divided by the mean of the differences up to it, and is 1
            // while nothing has accumulated, so silence finds no period.
            normalised[(size_t) lag] = running > 0.0 ? d[(size_t) lag] * lag / running : 1.0;
        }
        int best = -1;
        // The first lag under 0.2 is taken and then followed downhill to its local minimum, so the
        // shortest clear period is chosen before its multiples.
        for (int lag = minLag; lag <= maxLag; ++lag)
            if (normalised[(size_t) lag] < 0.2)
            {
                while (lag + 1 <= maxLag && normalised[(size_t) lag + 1] < normalised[(size_t) lag])
                    ++lag;
                best = lag;
                break;
            }
        if (best < 0)
            return 0.0;
        const double a = normalised[(size_t) best - 1], b = normalised[(size_t) best],
                     c = normalised[(size_t) best + 1];
        // Parabolic interpolation around the minimum: with a, b, c = 0.3, 0.1, 0.2 the offset is
        // 0.5 * 0.1 / 0.3 = +0.17 lag.
        const double denominator = a - 2.0 * b + c;
        const double offset = denominator != 0.0 ? 0.5 * (a - c) / denominator : 0.0;
        return rate / ((double) best + offset);
    }

    double medianPitch (const std::vector<float>& x, int start, int end, double rate)
    {
        std::vector<double> pitches;
        constexpr int frame = 2048;
        // Uses 2048-sample frames every 256 samples. Frames reaching past `end` are skipped, and
        // frames with no clear period (0 Hz) are not counted.
        for (int at = start; at + frame <= end; at += 256)
            if (const double hz = pitchOf (x.data() + at, frame, rate); hz > 0.0)
                pitches.push_back (hz);
        if (pitches.empty())
            return 0.0;
        std::nth_element (pitches.begin(), pitches.begin() + (long) pitches.size() / 2, pitches.end());
        return pitches[pitches.size() / 2];
    }

    // Converts Hz to a MIDI note number: 440 Hz gives 69, 220 Hz gives 57.
    double midiOf (double hz) { return 69.0 + 12.0 * std::log2 (hz / 440.0); }

    double rmsDb (const std::vector<float>& x, int start, int end)
    {
        double sum = 0.0;
        for (int i = std::max (0, start); i < std::min (end, (int) x.size()); ++i)
            sum += (double) x[(size_t) i] * x[(size_t) i];
        return db (sum / std::max (1, end - start));
    }
} // namespace

void printSpectra (const juce::AudioBuffer<float>& input, const juce::AudioBuffer<float>& output, int latency,
                   double rate)
{
    // The input is read over the phrase span, and the output over the same length starting
    // `latency` samples later.
    const auto [start, end] = phraseSpan (rate);
    const auto in = powerSpectrum (midOf (input, start, end - start));
    const auto out = powerSpectrum (midOf (output, start + latency, end - start));
    // The totals run from 20 Hz to Nyquist. Each band is shown against its own signal's total, so
    // a pure gain change shows a difference of 0 dB.
    const double inTotal = bandPower (in, 20.0, rate / 2, rate), outTotal = bandPower (out, 20.0, rate / 2, rate);

    std::printf ("Spectrum over the phrase (mid signal), octave bands relative to each signal's total:\n\n");
    std::printf ("| Band (Hz) | Input dB | Output dB | Output - input dB |\n|---|---|---|---|\n");
    // Band edges are centre / √2 and centre · √2, capped at Nyquist; at 48 kHz this gives nine
    // bands centred 62.5 to 16000 Hz.
    for (double centre = 62.5; centre < rate / 2; centre *= 2.0)
    {
        const double low = centre / std::sqrt (2.0), high = std::min (centre * std::sqrt (2.0), rate / 2);
        const double i = db (bandPower (in, low, high, rate) / inTotal);
        const double o = db (bandPower (out, low, high, rate) / outTotal);
        std::printf ("| %.0f | %.1f | %.1f | %+.1f |\n", centre, i, o, o - i);
    }
    std::printf ("\nSpectral centroid: input %.0f Hz, output %.0f Hz.\n\n", centroid (in, rate), centroid (out, rate));
}

void printPitches (const juce::AudioBuffer<float>& input, const juce::AudioBuffer<float>& output, int latency,
                   double rate)
{
    const auto in = midOf (input, 0, input.getNumSamples());
    // Shifted by latency here, so the note windows below, computed in input time, index both
    // vectors alike.
    const auto out = midOf (output, latency, output.getNumSamples() - latency);
    std::printf ("Pitch per sung note (median over the note's steady middle, MIDI note numbers):\n\n");
    std::printf ("| Note | Sung | Input | Output | Shift (semitones) |\n|---|---|---|---|---|\n");
    double t = test_signals::sungPhraseLead;
    int index = 0;
    for (const auto& note : test_signals::sungPhraseNotes())
    {
        // The window skips the first 0.12 s and the last 0.05 s of each note. t advances before
        // breath notes are skipped, so breaths still move the clock.
        const int start = (int) ((t + 0.12) * rate), end = (int) ((t + note.seconds - 0.05) * rate);
        t += note.seconds;
        if (note.vowel < 0)
            continue;
        const double hzIn = medianPitch (in, start, end, rate), hzOut = medianPitch (out, start, end, rate);
        if (hzIn > 0.0 && hzOut > 0.0)
            std::printf ("| %d | %.0f | %.2f | %.2f | %+.2f |\n", ++index, note.midi, midiOf (hzIn), midiOf (hzOut),
                         midiOf (hzOut) - midiOf (hzIn));
        else
            std::printf ("| %d | %.0f | %s | %s | - |\n", ++index, note.midi, hzIn > 0.0 ? "found" : "none",
                         hzOut > 0.0 ? "found" : "none");
    }
    std::printf ("\n");
}

void printStereo (const juce::AudioBuffer<float>& output, int latency, double rate)
{
    const auto [start, end] = phraseSpan (rate);
    double ll = 0.0, rr = 0.0, lr = 0.0, mid = 0.0, side = 0.0;
    // The span is moved by latency and cut at the buffer's end. Channels 0 and 1 are read, so the
    // output needs two channels.
    for (int i = start + latency; i < std::min (end + latency, output.getNumSamples()); ++i)
    {
        const double l = output.getSample (0, i), r = output.getSample (1, i);
        ll += l * l;
        rr += r * r;
        lr += l * r;
        // Mid and side are (l + r) / 2 and (l - r) / 2, squared. Identical channels give zero
        // side, floored to 1e-30, and a correlation of 1.
        mid += 0.25 * (l + r) * (l + r);
        side += 0.25 * (l - r) * (l - r);
    }
    std::printf ("Stereo over the phrase: channel correlation %.3f, side %.1f dB below mid (input: mono).\n\n",
                 lr / std::sqrt (std::max (ll * rr, 1e-30)), db (mid / std::max (side, 1e-30)));
}

void printSteps (const juce::AudioBuffer<float>& input, const juce::AudioBuffer<float>& output, int latency,
                 double rate)
{
    const auto [start, end] = phraseSpan (rate);
    // Gives the crest of the first difference, the largest step over the RMS step in dB; a peak
    // step of 0.1 against an RMS step of 0.01 gives 20 dB. `at` receives the index of the largest
    // step.
    auto crest = [] (const std::vector<float>& x, double& at)
    {
        double sum = 0.0, peak = 0.0;
        for (size_t i = 1; i < x.size(); ++i)
        {
            const double step = std::abs ((double) x[i] - x[i - 1]);
            sum += step * step;
            if (step > peak)
            {
                peak = step;
                at = (double) i;
            }
        }
        return 20.0 * std::log10 (peak / std::sqrt (sum / (double) std::max<size_t> (1, x.size() - 1)));
    };
    double inAt = 0.0, outAt = 0.0;
    const double inCrest = crest (midOf (input, start, end - start), inAt);
    const double outCrest = crest (midOf (output, start + latency, end - start), outAt);
    // Step indices are offsets into the span, so start is added to give both times in seconds of
    // the input.
    std::printf ("Largest sample step over the phrase, against the RMS step: input %.1f dB (at %.3f s), output %.1f dB "
                 "(at %.3f s of the input's time).\n\n",
                 inCrest, (start + inAt) / rate, outCrest, (start + outAt) / rate);
}

void printQuiet (const juce::AudioBuffer<float>& input, const juce::AudioBuffer<float>& output, int latency,
                 double rate)
{
    const auto in = midOf (input, 0, input.getNumSamples());
    const auto out = midOf (output, latency, output.getNumSamples() - latency);
    double t = test_signals::sungPhraseLead;
    for (const auto& note : test_signals::sungPhraseNotes())
    {
        if (note.vowel < 0)
        {
            // Breath notes (vowel below zero) are measured from 0.05 s after their start to 0.08 s
            // before their end.
            const int start = (int) ((t + 0.05) * rate), end = (int) ((t + note.seconds - 0.08) * rate);
            std::printf ("Breath between the phrases: input %.1f dBFS RMS, output %.1f dBFS RMS.\n",
                         rmsDb (in, start, end), rmsDb (out, start, end));
        }
        t += note.seconds;
    }
    // The tail starts 0.3 s after the last note ends and runs to the end of the latency-shifted
    // output.
    const int tailStart = (int) ((t + 0.3) * rate), tailEnd = (int) out.size();
    std::printf ("After the phrase (%.2f s on): output %.1f dBFS RMS.\n", t + 0.3, rmsDb (out, tailStart, tailEnd));
}
} // namespace vocal_chain::measure
