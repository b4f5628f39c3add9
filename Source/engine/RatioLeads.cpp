#include "BuiltInMeasurements.h"
#include "MeasuredOnce.h"
#include "MeasurementNoise.h"
#include "RbVoice.h"
#include "SideBySide.h"

#include <algorithm>
#include <array>
#include <atomic>
#include <cmath>
#include <complex>
#include <map>
#include <thread>
#include <utility>
#include <vector>

namespace tslv
{
namespace
{
    constexpr int chunk = 128;
    constexpr int hop = 32;
    constexpr double twoPi = 6.283185307179586;
    constexpr double settleSeconds = 0.5; // the first half second of the output is not compared
    constexpr double seconds = 3.0;
    constexpr double smoothingSeconds = 0.02; // keeps the vibrato, drops the harmonics' ripple
    constexpr double fallbackSeconds = 0.01;

    std::atomic<int> ratioLeadMeasurements { 0 };

    /** A sung-like pitch movement in semitones: a vibrato of +-0.3 semitone whose rate wanders
        between 4 and 7 Hz, over steps of +-0.1 semitone lasting 0.12 to 0.28 s each (a fixed
        pseudo-random pattern). The steps give the movement's correlation with itself one clear
        peak over every lag searched; the vibrato carries most of the weight, as in singing, where
        the shifter's timing matters most. */
    std::vector<float> pitchMoves (double sampleRate)
    {
        std::vector<float> moves ((size_t) (seconds * sampleRate));
        MeasurementNoise lengths (2246822519u);
        float step = 0.1f; // semitones, turned negative at the first sample
        double phase = 0.0;
        size_t stepEnd = 0;
        for (size_t i = 0; i < moves.size(); ++i)
        {
            if (i == stepEnd)
            {
                stepEnd += (size_t) ((0.2 + (double) lengths.next (0.16)) * sampleRate);
                step = -step;
            }
            const double t = (double) i / sampleRate;
            phase += twoPi * (5.5 + 1.5 * std::sin (twoPi * 0.37 * t)) / sampleRate;
            moves[i] = step + (float) (0.3 * std::sin (phase));
        }
        return moves;
    }

    /** A harmonic tone (up to eight harmonics at 1/h) whose pitch follows `semitones` around hz. */
    std::vector<float> tone (double sampleRate, double hz, const std::vector<float>& semitones)
    {
        std::vector<float> out (semitones.size());
        double phase = 0.0;
        for (size_t i = 0; i < out.size(); ++i)
        {
            const double f = hz * std::pow (2.0, (double) semitones[i] / 12.0);
            phase = std::fmod (phase + twoPi * f / sampleRate, twoPi);
            double s = 0.0;
            for (int h = 1; h <= 8 && h * f < 0.45 * sampleRate; ++h)
                s += std::sin (h * phase) / h;
            out[i] = (float) (0.15 * s);
        }
        return out;
    }

    /** The pitch of a harmonic signal near `hz`, in semitones from hz, every `hop` samples and
        placed at the sample it describes: the fundamental is brought down to 0 Hz, smoothed by two
        moving averages of two of its periods (which cancel the other harmonics), and its phase
        steps give the frequency. Frames before the averages have filled are 0. */
    std::vector<float> pitchTrack (const std::vector<float>& y, double sampleRate, double hz)
    {
        const int length = std::max (1, (int) std::lround (2.0 * sampleRate / hz));
        const double w = twoPi * hz / sampleRate;
        std::vector<std::complex<double>> down (y.size()), first (y.size()), second (y.size());
        for (size_t n = 0; n < y.size(); ++n)
            down[n] = (double) y[n] * std::polar (1.0, -w * (double) n);

        auto average = [length] (const std::vector<std::complex<double>>& in, std::vector<std::complex<double>>& out)
        {
            std::complex<double> sum {};
            for (size_t n = 0; n < in.size(); ++n)
            {
                sum += in[n];
                if (n >= (size_t) length)
                    sum -= in[n - (size_t) length];
                out[n] = sum / (double) length;
            }
        };
        average (down, first);
        average (first, second);

        // Each average delays by (length - 1) / 2; a phase step describes the middle of its hop.
        const int delay = length - 1 + hop / 2;
        std::vector<float> track (y.size(), 0.0f);
        for (size_t n = (size_t) (2 * length + hop); n < y.size(); n += hop)
        {
            const double step = std::arg (second[n] * std::conj (second[n - hop]));
            const double f = hz + step * sampleRate / (twoPi * hop);
            const long at = (long) n - delay;
            if (f > 0.0 && at >= 0)
                for (long k = at; k < std::min<long> ((long) y.size(), at + hop); ++k)
                    track[(size_t) k] = (float) (12.0 * std::log2 (f / hz));
        }
        return track;
    }

    /** A centred moving average over `length` samples. The tracks ripple at the tone's harmonics
        (what the demodulator lets through), alike in both runs; left in, that ripple gives the
        correlation a comb of near-equal peaks a few milliseconds apart. */
    std::vector<float> smoothed (const std::vector<float>& track, int length)
    {
        std::vector<float> out (track.size(), 0.0f);
        const int half = std::max (1, length / 2);
        double sum = 0.0;
        for (long n = 0; n < (long) track.size() + half; ++n)
        {
            if (n < (long) track.size())
                sum += track[(size_t) n];
            if (n - 2 * half - 1 >= 0)
                sum -= track[(size_t) (n - 2 * half - 1)];
            if (n - half >= 0 && n - half < (long) track.size())
                out[(size_t) (n - half)] = (float) (sum / (2 * half + 1));
        }
        return out;
    }

    /** Runs `input` through a fresh voice at `ratio`, moved by `ratioMoves` (semitones, each
        chunk asking for the move at its last sample, as the engine asks for the pitch heard at
        the end of each chunk); returns the output. */
    std::vector<float> runVoice (double sampleRate, bool lowLatency, double ratio, const std::vector<float>& input,
                                 const std::vector<float>& ratioMoves, std::vector<float>* sent = nullptr,
                                 int* delay = nullptr)
    {
        RbVoice voice;
        voice.prepare (sampleRate, 1, lowLatency);
        if (delay != nullptr)
            *delay = voice.delaySamples;

        std::vector<float> output (input.size());
        for (size_t start = 0; start < input.size(); start += chunk)
        {
            const int n = (int) std::min<size_t> (chunk, input.size() - start);
            const size_t last = start + (size_t) n - 1;
            const double request = ratio * std::pow (2.0, (double) ratioMoves[last] / 12.0);
            voice.requestedRatio = RbVoice::quantise (request);
            voice.setFormantScale (std::clamp (1.0 / request, 0.125, 8.0));

            const int readBefore = voice.inRead;
            const float* in[1] { input.data() + start };
            float* out[1] { output.data() + start };
            voice.process (in, out, n, true);

            // A block ran with the pitch scale just sent, asked for the pitch at this chunk's last
            // sample: the leads count from the request in force when a block runs, so the scale is
            // marked a block wide around that sample. Over the block's own input, which ends there,
            // it would stand half a block early and put the cross-check half a block short, past
            // its margin at the voice rates below 44.1 kHz.
            if (sent != nullptr && voice.inRead != readBefore)
            {
                const size_t half = (size_t) voice.blockSize / 2;
                const size_t from = last - std::min (last, half), to = std::min (sent->size(), last + half);
                std::fill (sent->begin() + (long) from, sent->begin() + (long) to,
                           (float) (12.0 * std::log2 (voice.sentRatio / ratio)));
            }
        }
        return output;
    }

    /** How much earlier a pitch-scale change lands, on the voice's input timeline, than the audio
        it was sent with. The same sung-like movement is played twice through a voice that sends
        every request at once: once in the input's own pitch, once in the requested pitch scale.
        Holding the requests back by the lag between the two output pitch tracks makes the second
        cancel the first best, which is what correcting a sung pitch asks for. Both tracks come
        from the same estimator, so its own delay cancels out. */
    int ratioLead (double sampleRate, bool lowLatency, double semitones, int stepDelay)
    {
        const double ratio = std::pow (2.0, semitones / 12.0);
        const double hz = 220.0 / std::sqrt (ratio); // input and output stay within a voice's range
        const auto moves = pitchMoves (sampleRate);
        const std::vector<float> still (moves.size(), 0.0f);

        std::vector<float> sung;
        auto runSung = [&] { sung = runVoice (sampleRate, lowLatency, ratio, tone (sampleRate, hz, moves), still); };
        std::thread worker;
        try
        {
            worker = std::thread (runSung);
        }
        catch (...) // no thread to be had: run it here instead
        {
            runSung();
        }
        std::vector<float> sent (moves.size(), 0.0f);
        int voiceDelay = 0;
        const auto shifted =
            runVoice (sampleRate, lowLatency, ratio, tone (sampleRate, hz, still), moves, &sent, &voiceDelay);
        if (worker.joinable())
            worker.join();

        const int maxLag = (int) (RbVoice::maxRatioLeadSeconds * sampleRate);
        const auto shiftedTrack = pitchTrack (shifted, sampleRate, hz * ratio);
        const int lead = pitchTrackLag (shiftedTrack, pitchTrack (sung, sampleRate, hz * ratio), sampleRate, maxLag);

        // A cross-check that does not rely on the sung run's pitch track, which an octave down in
        // low-latency mode can smear past use: the audio's delay from the step delays' noise
        // bursts, less the lag of the pitch scale sent. Within a few milliseconds of the lead
        // above at every rate and choice; far from it, the lead above has found a wrong peak.
        const int audioDelay = voiceDelay + stepDelay;
        const int fallback = audioDelay - pitchTrackLag (sent, shiftedTrack, sampleRate, maxLag);
        return std::abs (lead - fallback) <= (int) (fallbackSeconds * sampleRate) ? lead : fallback;
    }

    RatioLeadSet measure (double sampleRate, bool lowLatency)
    {
        ++ratioLeadMeasurements;

        // The step delay of the pitch choice each lead is measured at (no shift for both of its).
        constexpr int choiceOf[leadCount] { 0, 1, 2, 2, 3, 4, 5 };
        // The audio's delay for the cross-check: the body of the sound, as noise bursts put it
        // (the padded step delays follow the notes' attacks, which an octave up smears forward).
        const auto steps = noiseStepDelays (sampleRate, lowLatency); // cached with the step delays
        RatioLeadSet leads {};
        runSideBySide (
            leadCount, [&] (int i)
            { leads[(size_t) i] = ratioLead (sampleRate, lowLatency, leadSemitones[i], steps[(size_t) choiceOf[i]]); });

        // Scales above 1 are applied at the shifter's input, to the audio entering with them,
        // whatever the scale: the four leads of that side measure one timing, and come out within
        // a few samples of each other. So that one of them far from the rest (a wrong peak, or its
        // cross-check taking over) cannot move the side, the side takes the middle of the four.
        std::array<int, 4> up { leads[3], leads[4], leads[5], leads[6] };
        std::sort (up.begin(), up.end());
        const int middle = (up[1] + up[2]) / 2;
        for (size_t i = 3; i < leads.size(); ++i)
            leads[i] = middle;
        return leads;
    }
} // namespace

int pitchTrackLag (std::vector<float> earlier, std::vector<float> later, double sampleRate, int maxLag)
{
    const auto start = (size_t) (settleSeconds * sampleRate);
    for (auto* track : { &earlier, &later })
    {
        *track = smoothed (*track, (int) (smoothingSeconds * sampleRate));
        double sum = 0.0;
        for (size_t n = start; n < track->size(); ++n)
            sum += (*track)[n];
        const auto mean = (float) (sum / (double) std::max<size_t> (1, track->size() - start));
        for (size_t n = start; n < track->size(); ++n)
            (*track)[n] -= mean;
    }

    const auto stride = (size_t) std::max (1.0, std::round (sampleRate / 12000.0)); // every 4th at 48 kHz
    // How well `earlier`, moved by the lag, matches `later` over one fixed stretch of `later`: the
    // squared difference, negated (so the best lag scores highest). A plain correlation rises and
    // falls with the energy of the part of `earlier` that the lag brings in, which tilted its peak
    // by 10 to 20 samples on a slow vibrato; the difference is least at the delay itself, and
    // parabolic around it.
    const size_t from = start + (size_t) (maxLag + hop);
    auto correlation = [&] (int lag)
    {
        double sum = 0.0;
        for (size_t n = from; n < later.size(); n += stride)
        {
            const double d = (double) later[n] - (double) earlier[n - (size_t) lag];
            sum -= d * d;
        }
        return sum;
    };

    double best = -1.0e300;
    int bestLag = 0;
    for (int lag = 0; lag <= maxLag; lag += hop)
        if (const double c = correlation (lag); c > best)
        {
            best = c;
            bestLag = lag;
        }

    double offset = 0.0;
    if (bestLag >= hop)
    {
        const double before = correlation (bestLag - hop), after = correlation (bestLag + hop);
        const double curvature = before - 2.0 * best + after;
        if (curvature < 0.0)
            offset = std::clamp (0.5 * (before - after) / curvature, -0.5, 0.5);
    }
    return (int) std::lround (bestLag + offset * hop);
}

RatioLeadSet measureRatioLeadsAfresh (double sampleRate, bool lowLatency) { return measure (sampleRate, lowLatency); }

RatioLeadSet measureRatioLeads (double sampleRate, bool lowLatency)
{
    using Key = std::pair<int, bool>;
    static MeasuredOnce<Key, RatioLeadSet> measured = []
    {
        // The first contents: the leads measured when the plug-in was built.
        std::map<Key, RatioLeadSet> leads;
        for (const auto& entry : builtin::ratioLeads())
            leads.emplace (Key { entry.rate, entry.lowLatency }, entry.samples);
        return MeasuredOnce<Key, RatioLeadSet> (std::move (leads));
    }();
    return measured.get ({ (int) std::nearbyint (sampleRate), lowLatency },
                         [&] { return measure (sampleRate, lowLatency); });
}

int ratioLeadMeasurementCount() { return ratioLeadMeasurements.load(); }
} // namespace tslv
