#include "PitchTracker.h"

#include "BuiltInMeasurements.h"

#include <q/fx/signal_conditioner.hpp>
#include <q/pitch/pitch_detector.hpp>
#include <q/support/literals.hpp>

#include <algorithm>
#include <atomic>
#include <climits>
#include <cmath>
#include <map>
#include <mutex>
#include <optional>
#include <vector>

namespace tslv
{
namespace
{
    namespace q = cycfi::q;
    using namespace q::literals;

    constexpr float lowestHz = 60.0f, highestHz = 1400.0f;

    std::atomic<int> measurementsRun { 0 };

    // Clip, compressor and gate settings in the order the conditioner declares them: pre-clip
    // level, compressor threshold, slope and gain, the gate's attack width, onset and release
    // thresholds, and its release time.
    //
    // The gate opens when the envelope rises by more than the onset threshold within the attack
    // width, and while it is shut the detector hears silence. Over half a millisecond and by
    // -33 dB only hard attacks at a healthy level opened it: a note swelling in over 20 ms at
    // -20 dBFS, or any note at -30 dBFS, never did, and a sung phrase peaking at -12 dBFS went
    // wholly untracked. Over 50 ms and by -45 dB it opens within 30 ms on notes that reach
    // -30 dBFS within 100 ms, and stays shut on steady noise at -40 dBFS RMS.
    const q::signal_conditioner::config conditionerConfig { -10_dB, -27_dB, 1.0f / 6.0f, 10.0f,
                                                            0.05_s, -45_dB, -55_dB,      0.01_s };

    q::signal_conditioner makeConditioner (float rate)
    {
        return q::signal_conditioner (conditionerConfig, q::frequency (lowestHz), q::frequency (highestHz), rate);
    }

    q::pitch_detector makeDetector (float rate)
    {
        return q::pitch_detector (q::frequency (lowestHz), q::frequency (highestHz), rate, -45_dB);
    }

    float toMidi (float hz) { return 12.0f * std::log2 (hz / 440.0f) + 69.0f; }

    /** How late the detector's estimates are, in samples (a multiple of 16): the lag that
        best lines them up with the known pitch of a synthetic sung phrase with glides and
        vibrato. */
    int measureLag (float rate)
    {
        static const float notes[12] { 57.4f, 60.6f, 64.3f, 62.7f, 59.6f, 65.4f,
                                       67.3f, 64.6f, 61.7f, 57.6f, 60.3f, 62.4f };

        ++measurementsRun;
        auto conditioner = makeConditioner (rate);
        auto detector = makeDetector (rate);

        const int n = (int) (3.0 * rate);
        std::vector<float> truth, measured;
        truth.reserve ((size_t) n / 16 + 1);
        measured.reserve ((size_t) n / 16 + 1);

        double phases[10] {};
        for (int i = 0; i < n; ++i)
        {
            const double t = i / (double) rate;
            const int seg = (int) (4.0 * t);
            const int k = std::min (seg, 11);
            double note = notes[k];
            const double u = t - 0.25 * k;
            if (seg > 0 && u < 0.04)
                note = notes[k - 1] + (u / 0.04) * (notes[k] - notes[k - 1]);    // 40 ms glide in
            const double pitch = note + 0.25 * std::sin (34.55751918948772 * t); // 5.5 Hz vibrato
            const double omega = 440.0 * std::pow (2.0, (pitch - 69.0) / 12.0) * 2.0 * 3.141592653589793;

            double s = 0.0; // ten harmonics of a sawtooth
            for (int h = 1; h <= 10; ++h)
            {
                phases[h - 1] += h * omega / rate;
                s += std::sin (phases[h - 1]) / h;
            }

            detector (conditioner ((float) (0.18 * s)));

            if ((i + 1) % 16 == 0)
            {
                truth.push_back ((float) pitch);
                const float f = detector.get_frequency();
                measured.push_back (f > 0.0f ? toMidi (f) : -1.0f);
            }
        }

        const int maxLag = (int) (0.15 * rate * 0.0625);
        const int start = (int) (0.5 * rate * 0.0625);
        if (maxLag <= 0 || start >= (int) measured.size())
            return 0;

        int bestLag = 0;
        double bestMean = 1.0e30;
        for (int j = 0; j < maxLag; ++j)
        {
            double sum = 0.0;
            int count = 0;
            for (int l = start; l < (int) measured.size(); ++l)
            {
                if (measured[(size_t) l] <= 0.0f)
                    continue;
                const double e = measured[(size_t) l] - truth[(size_t) (l - j)];
                sum += std::min (1.0, e * e);
                ++count;
            }
            if (count > 0 && sum / count < bestMean)
            {
                bestMean = sum / count;
                bestLag = j;
            }
        }
        return bestLag * 16;
    }
} // namespace

struct PitchTracker::State
{
    std::optional<q::signal_conditioner> conditioner;
    std::optional<q::pitch_detector> detector;
    float hz = 0.0f;
    float clarity = 0.0f;
    int latencySamples = 0;
    int windowCentreSamples = 0;
    bool gateWasOpen = false;
};

PitchTracker::PitchTracker() : state (std::make_unique<State>()) {}
PitchTracker::~PitchTracker() = default;

void PitchTracker::prepare (double sampleRate)
{
    const float rate = sampleRate > 0.0 ? (float) sampleRate : 44100.0f;

    state->conditioner.emplace (conditionerConfig, q::frequency (lowestHz), q::frequency (highestHz), rate);
    state->detector.emplace (q::frequency (lowestHz), q::frequency (highestHz), rate, -45_dB);

    {
        // Every tracker in the process shares the measurements; holding the lock through a
        // measurement makes a second instance at the same new rate wait instead of measuring.
        static std::map<int, int> cache = []
        {
            // The first contents: the latencies measured when the plug-in was built.
            std::map<int, int> latencies;
            for (const auto& entry : builtin::trackerLatencies())
                latencies.emplace (entry.rate, entry.samples);
            return latencies;
        }();
        static std::mutex cacheLock;
        const std::lock_guard<std::mutex> lock (cacheLock);
        const int key = (int) std::lroundf (rate);
        auto found = cache.find (key);
        if (found == cache.end())
            found = cache.emplace (key, measureLag (rate)).first;
        state->latencySamples = found->second;
    }

    // The detector's bit buffer holds its whole analysis window, one bit a sample.
    state->windowCentreSamples = (int) (state->detector->bits().size() / CHAR_BIT) * 4;
    state->hz = 0.0f;
    state->clarity = 0.0f;
}

void PitchTracker::reset()
{
    if (state->detector)
        state->detector->reset(); // the current estimate only; the analysis history stays
    state->hz = 0.0f;
    state->clarity = 0.0f;
}

bool PitchTracker::push (const float* samples, int count)
{
    auto& s = *state;
    if (!s.conditioner || !s.detector)
        return false;

    bool anyReady = false;
    for (int i = 0; i < count; ++i)
    {
        if ((*s.detector) ((*s.conditioner) (samples[i])))
        {
            s.clarity = std::clamp (s.detector->periodicity(), 0.0f, 1.0f);
            anyReady = true;
        }
    }

    const bool gate = s.conditioner->gate();
    if (s.gateWasOpen && !gate)
    {
        // The note has ended: the next one must not start from this one's estimate.
        s.detector->reset();
        s.hz = 0.0f;
    }
    else
    {
        s.hz = acceptedPitch (s.detector->get_frequency(), s.clarity, gate);
    }
    s.gateWasOpen = gate;
    return anyReady;
}

float PitchTracker::acceptedPitch (float frequency, float clarity, bool gateOpen)
{
    return gateOpen && frequency >= 30.0f && frequency <= 2800.0f && clarity >= 0.6f ? frequency : 0.0f;
}

int PitchTracker::measureLatency (double sampleRate)
{
    return measureLag (sampleRate > 0.0 ? (float) sampleRate : 44100.0f);
}

int PitchTracker::latencyMeasurementsRun() { return measurementsRun.load(); }

float PitchTracker::getHz() const { return state->hz; }
float PitchTracker::getClarity() const { return state->clarity; }
int PitchTracker::getLatencySamples() const { return state->latencySamples; }
int PitchTracker::getWindowCentreSamples() const { return state->windowCentreSamples; }
} // namespace tslv
