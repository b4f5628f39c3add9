/*
 * Measures at 48 kHz, in host blocks of 512, what the engine costs beyond its pitch voice. For
 * each mode, benchmarkChain prepares three processors: an engine with default settings, an engine
 * with doubler, crush and shine off, and an RbVoice of its own. Before each run it resets all
 * three. runPass then feeds the same repeated phrase to each of them, block by block, and records
 * per-block CPU times and the whole engine's wall time. The voice copies the whole engine's
 * requested ratio after that engine has processed the block, so the three calls must keep their
 * order. Each mode yields one Markdown table row.
 */
#include "Commands.h"

#include "engine/RbVoice.h"
#include "engine/TessixEngine.h"
#include "support/BenchmarkStats.h"
#include "support/SungPhrase.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <memory>
#include <vector>

namespace vocal_chain
{
namespace
{
    constexpr double rate = 48000.0;
    constexpr int hostBlock = 512;

    /** The sung phrase repeated to about ten seconds. */
    std::vector<float> input()
    {
        const auto phrase = test_signals::sungPhrase (rate);
        std::vector<float> out;
        // Only whole copies of the phrase are appended, so the signal reaches at least ten seconds
        // and may run past it by up to one phrase.
        while (out.size() < (size_t) (10.0 * rate))
            out.insert (out.end(), phrase.begin(), phrase.end());
        return out;
    }

    tslv::TessixSettings atRest()
    {
        tslv::TessixSettings s;
        s.doubler = false;
        s.crush = 0.0f;
        s.shine = 0.0f;
        return s;
    }

    /** CPU milliseconds of every host block of one pass: the whole engine, the engine with its
        character stages at rest, and a voice of its own that follows the whole engine's pitch
        and formant requests; and the wall time of each of the whole engine's blocks. */
    struct Pass
    {
        std::vector<double> whole, rest, voice, wholeWall;
    };

    Pass runPass (tslv::TessixEngine& whole, tslv::TessixEngine& rest, tslv::RbVoice& voice,
                  const std::vector<float>& signal)
    {
        const tslv::TessixSettings settings, restSettings = atRest();
        // Turns squeak semitones, clamped to -6..12, into a ratio; for example +12 gives 2 and -6
        // gives about 0.707.
        const double squeak = std::pow (2.0, std::clamp (settings.squeak, -6.0f, 12.0f) / 12.0);
        Pass pass;
        juce::AudioBuffer<float> a (2, hostBlock), b (2, hostBlock);
        std::vector<float> left (tslv::TessixEngine::maxChunk), right (tslv::TessixEngine::maxChunk);
        for (size_t start = 0; start + hostBlock <= signal.size(); start += hostBlock)
        {
            for (int ch = 0; ch < 2; ++ch)
            {
                a.copyFrom (ch, 0, signal.data() + start, hostBlock);
                b.copyFrom (ch, 0, signal.data() + start, hostBlock);
            }

            // Only the whole engine gets a wall-clock stamp. The rest and voice costs are
            // differences between consecutive thread-CPU stamps, so each difference measures
            // whatever ran between two stamps.
            const double w0 = tools::wallSeconds(), c0 = tools::threadSeconds();
            whole.process (a, settings);
            const double c1 = tools::threadSeconds(), w1 = tools::wallSeconds();
            rest.process (b, restSettings);
            const double c2 = tools::threadSeconds();

            voice.requestedRatio = whole.voice.requestedRatio;
            // Formant scale is the squeak ratio over the pitch ratio, clamped to 0.125..8; a
            // squeak ratio of 1 at a pitch ratio of 2 gives 0.5.
            voice.setFormantScale (std::clamp (squeak / voice.requestedRatio, 0.125, 8.0));
            // Each chunk is copied in afresh because io serves as both input and output, so
            // process overwrites the buffers.
            for (int at = 0; at < hostBlock; at += tslv::TessixEngine::maxChunk)
            {
                std::copy_n (signal.data() + start + (size_t) at, left.size(), left.data());
                std::copy_n (signal.data() + start + (size_t) at, right.size(), right.data());
                float* io[2] { left.data(), right.data() };
                voice.process (io, io, tslv::TessixEngine::maxChunk, true);
            }
            const double c3 = tools::threadSeconds();

            pass.whole.push_back (1000.0 * (c1 - c0));
            pass.rest.push_back (1000.0 * (c2 - c1));
            pass.voice.push_back (1000.0 * (c3 - c2));
            pass.wholeWall.push_back (1000.0 * (w1 - w0));
        }
        return pass;
    }

    double sum (const std::vector<double>& v)
    {
        double total = 0.0;
        for (double x : v)
            total += x;
        return total;
    }
} // namespace

int benchmarkChain (int runs)
{
    const auto signal = input();
    // Counts only full host blocks, matching runPass, which drops the tail; 480000 samples would
    // give 937 blocks, 479744 samples, about 9994.7 ms.
    const double audioMs = 1000.0 * (double) (signal.size() / hostBlock * hostBlock) / rate;
    // One second of blocks: 48000 / 512 truncates to 93. Blocks before this are left out of the
    // wall-time and steady-worst figures.
    const int warmUp = (int) (rate / hostBlock);
    std::printf ("Whole chain against the voice alone: sung phrase, %.1f s at 48 kHz, stereo, host blocks of %d, "
                 "%d runs.\n",
                 (double) signal.size() / rate, hostBlock, runs);
    std::printf ("Whole = default settings (+12 st, squeak +3, doubler on, crush 0.35, shine 0.6); at rest = the same "
                 "with doubler off, crush 0, shine 0.\n\n");
    std::printf ("| Mode | Whole RTF | At rest RTF | Voice RTF | Chain beyond the voice | Typical run | p99 block ms | "
                 "Worst block ms | Steady worst ms | Budget ms |\n|---|---|---|---|---|---|---|---|---|---|\n");

    for (const bool lowLatency : { false, true })
    {
        auto whole = std::make_unique<tslv::TessixEngine>();
        auto rest = std::make_unique<tslv::TessixEngine>();
        whole->prepare (rate, hostBlock, lowLatency, {});
        rest->prepare (rate, hostBlock, lowLatency, atRest());
        tslv::RbVoice voice;
        voice.prepare (rate, 2, lowLatency);

        std::vector<std::vector<double>> wholeRuns, restRuns, voiceRuns;
        std::vector<double> typicalOverhead, walls;
        for (int r = 0; r < runs; ++r)
        {
            whole->reset();
            rest->reset();
            voice.reset();
            auto pass = runPass (*whole, *rest, voice, signal);
            // This run's own overhead of the whole engine over the voice, as a fraction; the
            // median across runs is printed as the typical run.
            typicalOverhead.push_back ((sum (pass.whole) - sum (pass.voice)) / sum (pass.voice));
            // Pools the post-warm-up wall times from every run, so p99 and worst span all runs
            // together.
            walls.insert (walls.end(), pass.wholeWall.begin() + warmUp, pass.wholeWall.end());
            wholeRuns.push_back (std::move (pass.whole));
            restRuns.push_back (std::move (pass.rest));
            voiceRuns.push_back (std::move (pass.voice));
        }

        // Per the printed note, this is each block's least CPU time across the runs. Its sum over
        // audioMs gives the RTF, and its largest entry after warm-up gives the steady worst.
        const auto wholeLeast = tools::leastPerBlock (wholeRuns);
        const double wholeCost = sum (wholeLeast), restCost = sum (tools::leastPerBlock (restRuns)),
                     voiceCost = sum (tools::leastPerBlock (voiceRuns));
        std::printf ("| %s | %.4f | %.4f | %.4f | %+.1f %% | %+.1f %% | %.3f | %.3f | %.3f | %.3f |\n",
                     lowLatency ? "low latency" : "normal", wholeCost / audioMs, restCost / audioMs,
                     voiceCost / audioMs, 100.0 * (wholeCost - voiceCost) / voiceCost,
                     100.0 * tools::median (typicalOverhead), tools::percentile (walls, 0.99),
                     *std::max_element (walls.begin(), walls.end()),
                     *std::max_element (wholeLeast.begin() + warmUp, wholeLeast.end()), 1000.0 * hostBlock / rate);
    }
    std::printf (
        "\n(RTF: CPU time / audio time from each host block's least CPU time over the runs, all three measured "
        "block by block in the same runs; chain beyond the voice: (whole - voice) / voice from those; typical "
        "run: the same from whole runs, median; p99 and worst: wall time of the whole engine's host blocks "
        "after the first second over all runs; steady worst: the largest least CPU time of a block after the "
        "first second.)\n");
    return 0;
}
} // namespace vocal_chain
