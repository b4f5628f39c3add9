#include "BandLimit.h"
#include "BlockFir.h"
#include "BuiltInMeasurements.h"
#include "MeasuredOnce.h"
#include "MeasurementNoise.h"
#include "RbVoice.h"
#include "SideBySide.h"
#include "ToneAttacks.h"

#include <algorithm>
#include <atomic>
#include <cmath>
#include <cstdint>
#include <map>
#include <thread>
#include <tuple>
#include <utility>

namespace tslv
{
namespace
{
    constexpr int frameSize = 16;
    constexpr int chunk = 128;
    constexpr double leadInSeconds = 0.1;
    constexpr double toneMarginSeconds = 0.0005;

    std::atomic<int> stepDelayMeasurements { 0 };

    /** RMS of each whole frame: 16 samples, fine enough to place each choice well within 1 ms. */
    std::vector<double> envelope (const std::vector<float>& signal)
    {
        std::vector<double> frames (signal.size() / frameSize);
        for (size_t f = 0; f < frames.size(); ++f)
        {
            double sum = 0.0;
            for (int i = 0; i < frameSize; ++i)
            {
                const double x = signal[f * frameSize + (size_t) i];
                sum += x * x;
            }
            frames[f] = std::sqrt (sum / frameSize);
        }
        return frames;
    }

    /** How many different trains of noise bursts each pitch choice is measured with. How late a
        shifted burst seems depends on the noise in it: at 48 kHz in low-latency mode, an octave up
        measured anywhere from 15.2 to 17.0 ms ahead of no shift with one train or another, and
        an octave down from 27.3 to 28.9 ms behind, nearly all of the 2 ms that every choice must
        line up within. The mean of several trains settles it. */
    constexpr int burstTrains = 4;

    constexpr double burstSeconds = 0.04, burstPeriod = 0.23, trainSeconds = 3.0;

    /** How loud each train is. How late a burst comes out an octave up depends on its level:
        at 48 kHz in low-latency mode bursts at -19 dBFS RMS came out 16.5 ms after no shift,
        at -51 dB 18.5 ms, at -71 dB 21.5 ms. The trains span 32 dB from -19 dBFS down, a
        singer's range from loud to soft (and the level of the bursts a host check plays). */
    float burstScale (int train) { return (float) (0.4 * std::pow (0.025, train / (double) (burstTrains - 1))); }

    /** Noise bursts 40 ms long every 230 ms, 3 seconds of them; band-limited, they are also
        the reference the output is compared with, so the filter's delay does not count. */
    std::vector<float> burstTrain (double sampleRate, bool bandLimited, int train)
    {
        std::vector<float> signal ((size_t) (int) (trainSeconds * sampleRate));
        MeasurementNoise noise (1779033703u + 2654435761u * (std::uint32_t) train);
        const double scale = burstScale (train);
        for (size_t i = 0; i < signal.size(); ++i)
        {
            const float value = noise.next (scale);
            signal[i] = std::fmod ((double) i / sampleRate, burstPeriod) < burstSeconds ? value : 0.0f;
        }
        if (bandLimited)
        {
            BlockFir filter;
            filter.prepare (bandlimit::taps(), (int) signal.size());
            filter.process (signal.data(), (int) signal.size());
        }
        return signal;
    }

    /** How late the bursts come out of a voice at this pitch ratio, in samples. */
    int burstLag (double sampleRate, bool lowLatency, double ratio, const std::vector<float>& signal,
                  const std::vector<double>& reference, int train, bool bandLimited)
    {
        RbVoice voice;
        voice.prepare (sampleRate, 1, lowLatency);
        voice.requestedRatio = RbVoice::quantise (ratio);
        voice.setFormantScale (std::clamp (1.0 / ratio, 0.125, 8.0));

        // The voice moves to its pitch scale during a lead-in of silence, not during the first
        // burst: where it moves changes how late the octave down comes out in low-latency mode,
        // and moved over a burst it measured 2 ms shorter at 44.1 kHz than it then comes out
        // through the engine. How late a burst comes out an octave up also depends on where its
        // start falls in the shifter's block, by up to 6 ms at 48 kHz in normal mode: each train
        // starts a quarter block further on, so that with the bursts' own drift through the
        // block the trains meet it everywhere.
        const int leadIn = (int) (leadInSeconds * sampleRate) + train * voice.blockSize / burstTrains;
        const std::vector<float> silence ((size_t) chunk, 0.0f);
        std::vector<float> discarded ((size_t) chunk);
        for (int done = 0; done < leadIn; done += chunk)
        {
            const float* in[1] { silence.data() };
            float* out[1] { discarded.data() };
            voice.process (in, out, std::min (chunk, leadIn - done), true);
        }

        std::vector<float> output (signal.size());
        for (size_t start = 0; start < signal.size(); start += chunk)
        {
            const int n = (int) std::min<size_t> (chunk, signal.size() - start);
            const float* in[1] { signal.data() + start };
            float* out[1] { output.data() + start };
            voice.process (in, out, n, true);
        }

        // Resampled, the host hears the voice's output through the band limit too, which takes
        // away the top of an octave up: heard through it, at 48 kHz in normal mode that choice
        // comes out 0.6 ms earlier, nearly all of what it missed by at 96 kHz.
        if (bandLimited)
        {
            BlockFir filter;
            filter.prepare (bandlimit::taps(), (int) output.size());
            filter.process (output.data(), (int) output.size());
        }
        const auto env = envelope (output);
        const int delay = voice.delaySamples;
        if (delay < -8128)
            return 0;

        // The bursts compared: every whole burst from 0.6 s on whose output lies inside the
        // rendering at every lag searched. Counting the output from a fixed time instead cut a
        // burst that straddled it, more of it the longer the lag, which put the octave up 1 ms
        // (48 kHz) to 2.5 ms (22.05 kHz) later in normal mode than it comes out.
        const int maxLag = std::max (1, stepDelaySearchLimit (delay, sampleRate) / frameSize);
        const double lastStart = trainSeconds - (double) (maxLag * frameSize) / sampleRate - burstSeconds;
        const int first = (int) (0.6 * sampleRate) / frameSize;
        const double lastEnd = std::floor (lastStart / burstPeriod) * burstPeriod + burstSeconds;
        const int last = std::min ((int) reference.size(), (int) (lastEnd * sampleRate) / frameSize + 2);
        if (last <= first)
            return 0;

        auto correlation = [&] (int lag)
        {
            double sum = 0.0;
            for (int l = first; l < last && l + lag < (int) env.size(); ++l)
                sum += reference[(size_t) l] * env[(size_t) (l + lag)];
            return sum;
        };

        double best = -1.0;
        int bestLag = 0;
        for (int lag = 0; lag < maxLag; ++lag)
        {
            const double sum = correlation (lag);
            if (sum > best)
            {
                best = sum;
                bestLag = lag;
            }
        }

        // Place the peak between frames with a parabola through the winner and its neighbours.
        double offset = 0.0;
        if (bestLag > 0 && bestLag + 1 < maxLag)
        {
            const double before = correlation (bestLag - 1), after = correlation (bestLag + 1);
            const double curvature = before - 2.0 * best + after;
            if (curvature < 0.0)
                offset = std::clamp (0.5 * (before - after) / curvature, -0.5, 0.5);
        }
        return (int) std::lround (((double) bestLag + offset) * frameSize);
    }

    /** How much later the tone bursts' attacks come out of a voice at each pitch choice than at
        no shift, samples. */
    std::array<double, 6> measureToneAttackLags (double sampleRate, bool lowLatency)
    {
        std::vector<std::vector<double>> attacks (6);
        runSideBySide (6,
                       [&] (int i)
                       {
                           const double ratio = pitchChoiceRatios[i];
                           RbVoice voice;
                           voice.prepare (sampleRate, 1, lowLatency);
                           voice.requestedRatio = RbVoice::quantise (ratio);
                           voice.setFormantScale (std::clamp (1.0 / ratio, 0.125, 8.0));

                           // The bursts start after half a second of silence, over which the voice
                           // reaches its pitch scale.
                           const auto bursts = sungToneBursts (sampleRate, voice.blockSize);
                           std::vector<float> output (bursts.signal.size());
                           for (size_t start = 0; start < output.size(); start += chunk)
                           {
                               const int n = (int) std::min<size_t> (chunk, output.size() - start);
                               const float* in[1] { bursts.signal.data() + start };
                               float* out[1] { output.data() + start };
                               voice.process (in, out, n, true);
                           }
                           // Each burst read from 80 ms before to 80 ms after where no shift puts
                           // it: room for the octave down's lag and any choice's smear, short of
                           // the next burst.
                           const int slack = (int) (0.08 * sampleRate);
                           attacks[(size_t) i] =
                               attackTimes (bursts, output, sampleRate, voice.delaySamples, slack, slack);
                       });

        constexpr int noShift = 2;
        std::array<double, 6> lags {};
        for (size_t i = 0; i < lags.size(); ++i)
        {
            const size_t count = std::min (attacks[i].size(), attacks[noShift].size());
            double sum = 0.0;
            for (size_t b = 0; b < count; ++b)
                sum += attacks[i][b] - attacks[noShift][b];
            lags[i] = count > 0 ? sum / (double) count : 0.0;
        }
        return lags;
    }

    /** The tone bursts' harmonics stop at 4 kHz, well inside the band limit, which changes little
        of what comes out of them: each rate and mode measures them once, for the voice heard
        directly and through the band limit alike. */
    std::array<double, 6> toneAttackLags (double sampleRate, bool lowLatency)
    {
        static MeasuredOnce<std::pair<int, bool>, std::array<double, 6>> measured;
        return measured.get ({ (int) std::nearbyint (sampleRate), lowLatency },
                             [&] { return measureToneAttackLags (sampleRate, lowLatency); });
    }

    StepDelaySet measure (double sampleRate, bool lowLatency, bool bandLimited)
    {
        ++stepDelayMeasurements;

        std::vector<std::vector<float>> signals;
        std::vector<std::vector<double>> references;
        for (int train = 0; train < burstTrains; ++train)
        {
            signals.push_back (burstTrain (sampleRate, bandLimited, train));
            references.push_back (envelope (signals.back()));
        }

        // The voices are independent: measure them side by side, so that a first prepare at a
        // new rate waits for a few voices' worth of work rather than all of them in turn.
        static constexpr double ratios[6] { 1.0, 0.5, 0.7491535384383408, 1.3348398541700344, 1.4983070768766815, 2.0 };
        int trainLags[burstTrains][6] {};
        runSideBySide (6 * burstTrains,
                       [&] (int job)
                       {
                           const int train = job / 6, i = job % 6;
                           trainLags[train][i] = burstLag (sampleRate, lowLatency, ratios[i], signals[(size_t) train],
                                                           references[(size_t) train], train, bandLimited);
                       });

        int lags[6] {};
        for (int i = 0; i < 6; ++i)
        {
            double sum = 0.0;
            for (const auto& train : trainLags)
                sum += train[i];
            lags[i] = (int) std::lround (sum / burstTrains);
        }

        const int base = lags[0];
        const std::array<int, 6> noise { lags[1] - base, lags[2] - base, 0,
                                         lags[3] - base, lags[4] - base, lags[5] - base };

        // How late a shifted sound comes out depends on the sound. Noise bursts and sung notes
        // agree within about 2 ms, except an octave up, whose notes' attacks come out about 8 ms
        // ahead of its noise bursts at 48 kHz in normal mode: the shifter smears an octave up's
        // attack forward. A harmony that starts ahead of the voice is heard as a flam, so each
        // choice takes the noise bursts' delay held to within half a millisecond of the notes'
        // attacks.
        const auto tones = toneAttackLags (sampleRate, lowLatency);
        const double margin = toneMarginSeconds * sampleRate;
        std::array<int, 6> steps {};
        for (size_t i = 0; i < steps.size(); ++i)
            steps[i] = (int) std::lround (std::clamp ((double) noise[i], tones[i] - margin, tones[i] + margin));
        steps[2] = 0;

        // Upward shifts can come out of the shifter earlier than no shift; their values stay
        // negative so that the pad can hold them back too.
        return { steps, noise };
    }
} // namespace

int stepDelaySearchLimit (int voiceDelay, double sampleRate)
{
    // 8192 samples at 48 kHz, in proportion at other rates: always about three quarters of the
    // bursts' 230 ms period, so the search never reaches the next burst's echo of the answer.
    const int beyond = (int) std::ceil (8192.0 * sampleRate / 48000.0);
    return voiceDelay + beyond;
}

StepDelaySet measureStepDelaysAfresh (double sampleRate, bool lowLatency, bool bandLimited)
{
    return measure (sampleRate, lowLatency, bandLimited);
}

namespace
{
    StepDelaySet cachedStepDelays (double sampleRate, bool lowLatency, bool bandLimited)
    {
        using Key = std::tuple<int, bool, bool>;
        static MeasuredOnce<Key, StepDelaySet> measured = []
        {
            // The first contents: the table of the step delays at the built-in voice rates.
            std::map<Key, StepDelaySet> delays;
            for (const auto& entry : builtin::stepDelays())
                delays.emplace (Key { entry.rate, entry.lowLatency, entry.bandLimited },
                                StepDelaySet { entry.samples, entry.noise });
            return MeasuredOnce<Key, StepDelaySet> (std::move (delays));
        }();
        return measured.get ({ (int) std::nearbyint (sampleRate), lowLatency, bandLimited },
                             [&] { return measure (sampleRate, lowLatency, bandLimited); });
    }
} // namespace

std::array<int, 6> measureStepDelays (double sampleRate, bool lowLatency, bool bandLimited)
{
    return cachedStepDelays (sampleRate, lowLatency, bandLimited).padded;
}

std::array<int, 6> noiseStepDelays (double sampleRate, bool lowLatency, bool bandLimited)
{
    return cachedStepDelays (sampleRate, lowLatency, bandLimited).noise;
}

int stepDelayMeasurementCount() { return stepDelayMeasurements.load(); }
} // namespace tslv
