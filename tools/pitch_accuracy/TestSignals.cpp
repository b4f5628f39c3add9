/*
 * Builds the benchmark's test signals, each paired with a function giving its true MIDI pitch at
 * any time: a synthesised phrase with glides and vibrato, and steady saw and formant-filtered
 * pulse tones rendered by the engine's oscillator. The steady tones go through oscillatorTone,
 * which renders the samples and fixes the truth at the requested pitch; vowelTone then filters,
 * re-centres and rescales them. addNoise can follow on any signal and measures its RMS first, so
 * it must come after any level change.
 */
#include "TestSignals.h"

#include "engine/Oscillator.h"

#include <algorithm>
#include <cmath>
#include <random>

namespace bench
{
namespace
{
    constexpr double twoPi = 6.283185307179586;

    // The same notes, glides and vibrato as the tracker's latency measurement.
    const double phraseNotes[12] { 57.4, 60.6, 64.3, 62.7, 59.6, 65.4, 67.3, 64.6, 61.7, 57.6, 60.3, 62.4 };

    // Quarter-second segments with k clamped to 0..11, so times past 3 s hold the last note. In
    // the first 40 ms of each segment after the first, the pitch ramps linearly from the previous
    // note: t = 0.26 gives k = 1, u = 0.01 and 57.4 + 0.25 × 3.2 = 58.2. A sine of 0.25 semitone
    // rides on top throughout.
    double phrasePitch (double t)
    {
        const int seg = std::max (0, (int) (4.0 * t));
        const int k = std::min (seg, 11);
        double note = phraseNotes[k];
        const double u = t - 0.25 * k;
        if (seg > 0 && u < 0.04)
            note = phraseNotes[k - 1] + (u / 0.04) * (phraseNotes[k] - phraseNotes[k - 1]);
        return note + 0.25 * std::sin (34.55751918948772 * t);
    }

    /** A two-pole resonator with unity gain at DC, as in a cascade formant synthesiser. */
    struct Formant
    {
        Formant (double hz, double bandwidth, double rate)
        {
            const double r = std::exp (-3.141592653589793 * bandwidth / rate);
            a1 = 2.0 * r * std::cos (twoPi * hz / rate);
            a2 = -r * r;
            // Dividing by 1 - a1 - a2 makes the gain at DC exactly 1, since a constant input x
            // settles at y = gain·x / (1 - a1 - a2).
            gain = 1.0 - a1 - a2;
        }

        double operator() (double x)
        {
            const double y = gain * x + a1 * y1 + a2 * y2;
            y2 = y1;
            y1 = y;
            return y;
        }

        double a1, a2, gain, y1 = 0.0, y2 = 0.0;
    };

    void removeMean (std::vector<float>& samples)
    {
        double sum = 0.0;
        for (float s : samples)
            sum += s;
        // Dividing by at least 1 keeps an empty vector from dividing by zero.
        const float mean = (float) (sum / std::max<size_t> (1, samples.size()));
        for (float& s : samples)
            s -= mean;
    }

    void normalisePeak (std::vector<float>& samples, float peak)
    {
        float largest = 0.0f;
        for (float s : samples)
            largest = std::max (largest, std::abs (s));
        // An all-zero signal is left as it is rather than divided by zero.
        if (largest > 0.0f)
            for (float& s : samples)
                s *= peak / largest;
    }

    /** A steady tone rendered by an oscillator already set to its shape, its pitch the truth. */
    TestSignal oscillatorTone (const char* name, tslv::Oscillator& oscillator, double rate, double hz, double seconds)
    {
        TestSignal signal { name, rate, {}, [midi = hzToMidi (hz)] (double) { return midi; } };
        signal.samples.resize ((size_t) (seconds * rate));
        oscillator.setSampleRate (rate);
        oscillator.setFrequency (hz);
        oscillator.render (signal.samples.data(), (int) signal.samples.size());
        return signal;
    }
} // namespace

double hzToMidi (double hz) { return 12.0 * std::log2 (hz / 440.0) + 69.0; }

TestSignal sungPhrase (double rate)
{
    TestSignal signal { "sung phrase", rate, {}, phrasePitch, 0.5 };
    const int n = (int) (3.0 * rate);
    signal.samples.resize ((size_t) n);
    double phases[10] {};
    for (int i = 0; i < n; ++i)
    {
        const double t = i / rate;
        const double omega = 440.0 * std::pow (2.0, (phrasePitch (t) - 69.0) / 12.0) * twoPi;
        double s = 0.0;
        for (int h = 1; h <= 10; ++h)
        {
            // Each harmonic keeps its own running phase, advanced by its instantaneous frequency
            // every sample, so glides and vibrato bend the pitch without phase jumps; harmonic h
            // has amplitude 1/h.
            phases[h - 1] += h * omega / rate;
            s += std::sin (phases[h - 1]) / h;
        }
        signal.samples[(size_t) i] = (float) (0.18 * s);
    }
    return signal;
}

TestSignal sawTone (double rate, double hz, double seconds)
{
    tslv::Oscillator oscillator;
    oscillator.setShape (tslv::Oscillator::saw);
    auto signal = oscillatorTone ("saw", oscillator, rate, hz, seconds);
    normalisePeak (signal.samples, 0.25f);
    return signal;
}

TestSignal vowelTone (double rate, double hz, double seconds)
{
    tslv::Oscillator oscillator;
    oscillator.setShape (tslv::Oscillator::pulse);
    oscillator.setPulseWidth (0.08f);
    auto signal = oscillatorTone ("vowel", oscillator, rate, hz, seconds);

    Formant first (700.0, 90.0, rate), second (1220.0, 110.0, rate);
    for (float& s : signal.samples)
        s = (float) second (first (s));
    removeMean (signal.samples);
    normalisePeak (signal.samples, 0.25f);
    return signal;
}

void addNoise (TestSignal& signal, double db, unsigned seed)
{
    double power = 0.0;
    for (float s : signal.samples)
        power += (double) s * s;
    const double rms = std::sqrt (power / std::max<size_t> (1, signal.samples.size()));
    std::mt19937 generator (seed);
    // db is relative to the signal's RMS, so -30 with an RMS of 0.1 gives a standard deviation of
    // about 0.0032; a silent or empty signal gets no noise.
    std::normal_distribution<float> noise (0.0f, (float) (rms * std::pow (10.0, db / 20.0)));
    for (float& s : signal.samples)
        s += noise (generator);
    signal.name += " + noise";
}
} // namespace bench
