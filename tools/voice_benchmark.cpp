// Renders a sung phrase through the whole engine and prints what the shifting voice costs and
// how late it makes the plug-in.
//
//   voice_benchmark [runs]
//
// 1. Preparing: first prepare with cold caches, then a re-prepare (warm), at 48 kHz and beyond.
// 2. Real-time factor (CPU time / audio time, median over runs) of the engine and of a bare
//    Rubber Band stretcher doing the same shift, block by block in the same run; also of the
//    voice alone against the bare stretcher an octave up.
// 3. Host-block times of the engine at 48 kHz / 512 after warm-up against the real-time budget.
// 4. Reported latency in both modes beside its irreducible parts.

#include "engine/LiveShifter.h"
#include "engine/MeasurementNoise.h"
#include "engine/RbVoice.h"
#include "engine/TessixEngine.h"
#include "support/BenchmarkStats.h"
#include "support/EnvelopeLag.h"
#include "support/PitchChoices.h"
#include "support/StretcherDeficit.h"

#include <rubberband/RubberBandStretcher.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <memory>
#include <vector>

namespace
{
constexpr double rate = 48000.0;
constexpr int hostBlock = 512;
constexpr double pi = 3.141592653589793;

/** Eight seconds of a sung line: a vowel-shaped harmonic voice moving through notes with
    vibrato and glides, breaths of noise and short rests. */
std::vector<float> sungPhrase()
{
    struct Note
    {
        double midi, seconds;
        int vowel;
    };
    const Note notes[] { { 57, 0.6, 0 }, { 60, 0.5, 1 },  { 62, 0.8, 2 }, { -1, 0.15, 0 }, { 64, 0.6, 0 },
                         { 62, 0.4, 1 }, { 60, 1.0, 2 },  { -1, 0.2, 0 }, { 55, 0.7, 1 },  { 57, 0.6, 0 },
                         { 60, 0.9, 2 }, { -1, 0.25, 0 }, { 64, 0.6, 1 }, { 57, 0.7, 0 } };
    const double formants[3][3] { { 730, 1090, 2440 }, { 530, 1840, 2480 }, { 300, 870, 2240 } };

    std::vector<float> out;
    double phase = 0.0, previousMidi = 57.0;
    tslv::MeasurementNoise noise (1u);
    for (const auto& note : notes)
    {
        const int length = (int) (note.seconds * rate);
        for (int i = 0; i < length; ++i)
        {
            const double t = (double) i / rate;
            const double white = noise.next (1.0);
            if (note.midi < 0)
            {
                out.push_back ((float) (0.02 * white)); // breath
                continue;
            }
            const double glide = std::min (1.0, t / 0.06);
            const double midi = previousMidi + (note.midi - previousMidi) * glide + 0.3 * std::sin (2.0 * pi * 5.5 * t);
            const double f0 = 440.0 * std::pow (2.0, (midi - 69.0) / 12.0);
            phase += f0 / rate;
            phase -= std::floor (phase);

            double sample = 0.0;
            for (int k = 1; k * f0 < 5000.0; ++k)
            {
                double gain = 0.0;
                for (int f = 0; f < 3; ++f)
                {
                    const double x = (k * f0 - formants[note.vowel][f]) / (60.0 + 30.0 * f);
                    gain += (1.0 / (1 + f)) / (1.0 + x * x);
                }
                sample += gain / k * std::sin (2.0 * pi * k * phase);
            }
            const double envelope = std::min (1.0, std::min (t, note.seconds - t) / 0.03);
            out.push_back ((float) (0.15 * envelope * sample + 0.003 * white));
        }
        if (note.midi > 0)
            previousMidi = note.midi;
    }
    return out;
}

/** A bare stretcher shifting stereo blocks with the options of the voice's shifter. */
struct BareStretcher
{
    BareStretcher (bool lowLatency, int maxBlock) :
        stretcher ((std::size_t) rate, 2, tools::StretcherDeficit::options (!lowLatency)),
        out (2, std::vector<float> ((size_t) (1 << 15)))
    {
        stretcher.setMaxProcessSize ((std::size_t) maxBlock);
    }

    void process (const float* const* input, int n, double pitch, double formant)
    {
        stretcher.setPitchScale (pitch);
        stretcher.setFormantScale (formant);
        stretcher.process (input, (std::size_t) n, false);
        float* o[2] { out[0].data(), out[1].data() };
        for (int available; (available = stretcher.available()) > 0;)
            stretcher.retrieve (o, std::min<std::size_t> ((std::size_t) available, out[0].size()));
    }

    RubberBand::RubberBandStretcher stretcher;
    std::vector<std::vector<float>> out;
};

struct EngineRun
{
    double engineCpu = 0.0, bareCpu = 0.0, audioSeconds = 0.0;
    std::vector<double> blockWall, blockCpu; // engine, per host block after warm-up
};

/** One pass of the phrase through a prepared engine, with a bare stretcher following the
    pitch scale the voice actually sent, block by block. */
EngineRun runEngine (tslv::TessixEngine& engine, const tslv::TessixSettings& settings, const std::vector<float>& phrase)
{
    EngineRun run;
    BareStretcher bare (engine.lowLatency, hostBlock);
    juce::AudioBuffer<float> buffer (2, hostBlock);
    std::vector<float> bareLeft ((size_t) hostBlock), bareRight ((size_t) hostBlock);
    const double squeak = std::pow (2.0, std::clamp (settings.squeak, -6.0f, 12.0f) / 12.0);
    const int warmUpBlocks = (int) (rate / hostBlock);

    int block = 0;
    for (size_t start = 0; start + hostBlock <= phrase.size(); start += hostBlock, ++block)
    {
        for (int ch = 0; ch < 2; ++ch)
            buffer.copyFrom (ch, 0, phrase.data() + start, hostBlock);
        std::copy_n (phrase.data() + start, hostBlock, bareLeft.data());
        std::copy_n (phrase.data() + start, hostBlock, bareRight.data());

        const double w0 = tools::wallSeconds(), c0 = tools::threadSeconds();
        engine.process (buffer, settings);
        const double c1 = tools::threadSeconds(), w1 = tools::wallSeconds();

        const float* bareIn[2] { bareLeft.data(), bareRight.data() };
        const double sent = engine.voice.sentRatio;
        bare.process (bareIn, hostBlock, sent, std::clamp (squeak / sent, 0.125, 8.0));
        const double c2 = tools::threadSeconds();

        run.engineCpu += c1 - c0;
        run.bareCpu += c2 - c1;
        if (block >= warmUpBlocks)
        {
            run.blockWall.push_back (1000.0 * (w1 - w0));
            run.blockCpu.push_back (1000.0 * (c1 - c0));
        }
    }
    run.audioSeconds = (double) block * hostBlock / rate;
    return run;
}

/** The voice alone an octave up against a bare stretcher an octave up, in the same run. */
std::pair<double, double> runVoiceAtOctave (bool lowLatency, const std::vector<float>& phrase)
{
    tslv::RbVoice voice;
    voice.prepare (rate, 2, lowLatency);
    voice.requestedRatio = 2.0;
    voice.setFormantScale (0.5);
    BareStretcher bare (lowLatency, tslv::TessixEngine::maxChunk);

    std::vector<float> left (tslv::TessixEngine::maxChunk), right (tslv::TessixEngine::maxChunk);
    double voiceCpu = 0.0, bareCpu = 0.0;
    for (size_t start = 0; start + tslv::TessixEngine::maxChunk <= phrase.size(); start += tslv::TessixEngine::maxChunk)
    {
        std::copy_n (phrase.data() + start, left.size(), left.data());
        std::copy_n (phrase.data() + start, right.size(), right.data());
        float* io[2] { left.data(), right.data() };
        const float* in[2] { phrase.data() + start, phrase.data() + start };

        const double c0 = tools::threadSeconds();
        voice.process (io, io, tslv::TessixEngine::maxChunk, true);
        const double c1 = tools::threadSeconds();
        bare.process (in, tslv::TessixEngine::maxChunk, 2.0, 0.5);
        bareCpu += tools::threadSeconds() - c1;
        voiceCpu += c1 - c0;
    }
    const double audio = (double) phrase.size() / rate;
    return { voiceCpu / audio, bareCpu / audio };
}

/** What the bare stretcher itself needs at one pitch scale, primed at that scale: the head
    start that serves every block, and how late the content still is after its documented
    start delay (the resampler it keeps after the warm-up). */
struct StretcherNeeds
{
    long headStart = 0;
    int contentLag = 0;
};

StretcherNeeds stretcherNeeds (bool standardWindow, double pitchScale)
{
    std::vector<float> bursts ((size_t) (3.0 * rate));
    tslv::MeasurementNoise noise (99u);
    for (size_t i = 0; i < bursts.size(); ++i)
    {
        const float value = noise.next (0.5);
        bursts[i] = std::fmod ((double) i / rate, 0.19) < 0.025 ? value : 0.0f;
    }

    tools::StretcherDeficit run ((int) rate, standardWindow, pitchScale, true);
    for (size_t start = 0; start + (size_t) run.blockSize <= bursts.size(); start += (size_t) run.blockSize)
        run.block (pitchScale, bursts.data() + start);

    const std::vector<float> aligned (run.kept.begin() + std::min<long> (run.startDelay, (long) run.kept.size()),
                                      run.kept.end());
    return { run.worst, testing_support::envelopeLag (bursts, aligned, rate, -3000, 3008) };
}
} // namespace

int main (int argc, char** argv)
{
    const int runs = argc > 1 ? std::max (1, std::atoi (argv[1])) : 5;
    tslv::TessixSettings settings; // the defaults: +12 st, squeak +3, crush, shine and double on

    // 1. Preparing.
    std::printf ("Preparing the engine (first at a rate and mode: caches cold; again: warm)\n");
    std::printf ("%8s %-12s %14s %14s\n", "rate", "mode", "first (cold)", "again (warm)");
    for (const double prepareRate : { rate, 44100.0, 96000.0, 192000.0 })
        for (const bool lowLatency : { false, true })
        {
            auto engine = std::make_unique<tslv::TessixEngine>();
            const double t0 = tools::wallSeconds();
            engine->prepare (prepareRate, hostBlock, lowLatency, settings);
            const double t1 = tools::wallSeconds();
            engine->prepare (prepareRate, hostBlock, lowLatency, settings);
            const double t2 = tools::wallSeconds();
            std::printf ("%8.0f %-12s %11.0f ms %11.1f ms\n", prepareRate, lowLatency ? "low latency" : "normal",
                         1000.0 * (t1 - t0), 1000.0 * (t2 - t1));
        }

    const auto phrase = sungPhrase();
    std::printf ("\nSung phrase: %.1f s at 48 kHz, stereo, host blocks of %d; %d runs\n", (double) phrase.size() / rate,
                 hostBlock, runs);

    // 2. and 3. Cost.
    const double budget = 1000.0 * hostBlock / rate;
    std::printf ("\n%-12s %9s %9s %7s | %9s %9s %7s | %8s %8s %8s %9s %8s\n", "mode", "engine", "bare", "ratio",
                 "voice+12", "bare+12", "ratio", "p99 ms", "worst", "steady", "budget", "worst %");
    for (const bool lowLatency : { false, true })
    {
        auto engine = std::make_unique<tslv::TessixEngine>();
        engine->prepare (rate, hostBlock, lowLatency, settings);

        std::vector<double> engineRtf, bareRtf, ratios, voiceRtf, bareOctaveRtf, voiceRatios;
        std::vector<double> allBlocks, steadyWorst;
        std::vector<std::vector<double>> perRunBlocks;
        for (int r = 0; r < runs; ++r)
        {
            engine->reset();
            const auto run = runEngine (*engine, settings, phrase);
            engineRtf.push_back (run.engineCpu / run.audioSeconds);
            bareRtf.push_back (run.bareCpu / run.audioSeconds);
            ratios.push_back (run.engineCpu / run.bareCpu);
            allBlocks.insert (allBlocks.end(), run.blockWall.begin(), run.blockWall.end());
            perRunBlocks.push_back (run.blockCpu);

            const auto [voice, bare] = runVoiceAtOctave (lowLatency, phrase);
            voiceRtf.push_back (voice);
            bareOctaveRtf.push_back (bare);
            voiceRatios.push_back (voice / bare);
        }

        const auto leastPerBlock = tools::leastPerBlock (perRunBlocks);
        const double worst = *std::max_element (allBlocks.begin(), allBlocks.end());
        const double steady = *std::max_element (leastPerBlock.begin(), leastPerBlock.end());

        std::printf ("%-12s %9.4f %9.4f %7.2f | %9.4f %9.4f %7.2f | %8.3f %8.3f %8.3f %9.3f %7.1f%%\n",
                     lowLatency ? "low latency" : "normal", tools::median (engineRtf), tools::median (bareRtf),
                     tools::median (ratios), tools::median (voiceRtf), tools::median (bareOctaveRtf),
                     tools::median (voiceRatios), tools::percentile (allBlocks, 0.99), worst, steady, budget,
                     100.0 * steady / budget);
    }
    std::printf (
        "(engine, bare: real-time factors in one run, the bare stretcher following the pitch scale the voice\n"
        " sent; voice+12, bare+12: the voice alone and a bare stretcher an octave up; p99 and worst: wall time\n"
        " of every host block after the first second over all runs; steady: the worst of each block's least\n"
        " time over the runs)\n");

    // 4. Latency.
    std::printf ("\nReported latency at 48 kHz beside its irreducible parts (samples)\n");
    std::printf ("%-12s %9s %9s %9s %9s %9s %9s | %9s %9s %7s\n", "mode", "at choice", "head", "content", "ring",
                 "tracker", "sum", "reported", "ms", "over");
    int reportedNormal = 0, reportedLow = 0;
    for (const bool lowLatency : { false, true })
    {
        auto engine = std::make_unique<tslv::TessixEngine>();
        engine->prepare (rate, hostBlock, lowLatency, settings);

        StretcherNeeds worst;
        int worstChoice = 0;
        for (int c = 0; c < 6; ++c)
        {
            const auto needs = stretcherNeeds (!lowLatency, tslv::RbVoice::quantise (tools::choiceRatios[c]));
            if (needs.headStart + needs.contentLag > worst.headStart + worst.contentLag)
            {
                worst = needs;
                worstChoice = c;
            }
        }
        const int ring = engine->voice.blockSize + 8;
        const int tracker = lowLatency ? 0 : engine->tracker.getLatencySamples();
        const long sum = worst.headStart + worst.contentLag + ring + tracker;
        std::printf ("%-12s %+9d %9ld %9d %9d %9d %9ld | %9d %9.1f %6.1f%%\n", lowLatency ? "low latency" : "normal",
                     tools::choiceSemitones[worstChoice], worst.headStart, worst.contentLag, ring, tracker, sum,
                     engine->latencySamples, 1000.0 * engine->latencySamples / rate,
                     100.0 * ((double) engine->latencySamples / (double) sum - 1.0));
#if TSLV_HAVE_RUBBERBAND_LIVE_SHIFTER
        const int shifterStart = engine->voice.delaySamples - ring;
#else
        const int shifterStart = engine->voice.shifter->getStartDelay();
#endif
        std::printf ("%-12s voice delay %d = shifter head start %d + ring %d + stretcher's own %d; step delays", "",
                     engine->voice.delaySamples, shifterStart, ring, engine->voice.delaySamples - shifterStart - ring);
        for (const int s : engine->stepDelays)
            std::printf (" %+d", s);
        std::printf ("\n");
        (lowLatency ? reportedLow : reportedNormal) = engine->latencySamples;
    }
    std::printf ("(head: the head start a bare stretcher primed at that choice needs to serve every block;\n"
                 " content: how late its output still is after its documented start delay)\n");
    std::printf ("low latency / normal: %.2f\n", (double) reportedLow / (double) reportedNormal);
    return 0;
}
