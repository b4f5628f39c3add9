#include "Commands.h"

#include "engine/RbVoice.h"
#include "engine/TessixEngine.h"
#include "support/SungPhrase.h"

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <ctime>
#include <memory>
#include <vector>

namespace vocal_chain
{
namespace
{
    constexpr double rate = 48000.0;
    constexpr int hostBlock = 512;

    double threadSeconds()
    {
        timespec t {};
        clock_gettime (CLOCK_THREAD_CPUTIME_ID, &t);
        return (double) t.tv_sec + 1.0e-9 * (double) t.tv_nsec;
    }

    double wallSeconds()
    {
        return std::chrono::duration<double> (std::chrono::steady_clock::now().time_since_epoch()).count();
    }

    double median (std::vector<double> v)
    {
        std::sort (v.begin(), v.end());
        return v[v.size() / 2];
    }

    double percentile (std::vector<double> v, double p)
    {
        std::sort (v.begin(), v.end());
        return v[std::min (v.size() - 1, (size_t) (p * (double) v.size()))];
    }

    /** The sung phrase repeated to about ten seconds. */
    std::vector<float> input()
    {
        const auto phrase = test_signals::sungPhrase (rate);
        std::vector<float> out;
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

    /** CPU seconds of one pass: the whole engine, the engine with its character stages at rest,
        and a voice of its own that follows the whole engine's pitch and formant requests; and the
        wall time of each of the whole engine's host blocks after the first second. */
    struct Pass
    {
        double whole = 0.0, rest = 0.0, voice = 0.0, audio = 0.0;
        std::vector<double> blockMs, blockCpuMs;
    };

    Pass runPass (tslv::TessixEngine& whole, tslv::TessixEngine& rest, tslv::RbVoice& voice,
                  const std::vector<float>& signal)
    {
        const tslv::TessixSettings settings, restSettings = atRest();
        Pass pass;
        juce::AudioBuffer<float> a (2, hostBlock), b (2, hostBlock);
        std::vector<float> left (tslv::TessixEngine::maxChunk), right (tslv::TessixEngine::maxChunk);
        const int warmUp = (int) (rate / hostBlock);
        int block = 0;
        for (size_t start = 0; start + hostBlock <= signal.size(); start += hostBlock, ++block)
        {
            for (int ch = 0; ch < 2; ++ch)
            {
                a.copyFrom (ch, 0, signal.data() + start, hostBlock);
                b.copyFrom (ch, 0, signal.data() + start, hostBlock);
            }

            const double w0 = wallSeconds(), c0 = threadSeconds();
            whole.process (a, settings);
            const double c1 = threadSeconds(), w1 = wallSeconds();
            rest.process (b, restSettings);
            const double c2 = threadSeconds();

            voice.requestedRatio = whole.voice.requestedRatio;
            const double squeak = std::pow (2.0, std::clamp (settings.squeak, -6.0f, 12.0f) / 12.0);
            voice.setFormantScale (std::clamp (squeak / voice.requestedRatio, 0.125, 8.0));
            for (int at = 0; at < hostBlock; at += tslv::TessixEngine::maxChunk)
            {
                std::copy_n (signal.data() + start + (size_t) at, left.size(), left.data());
                std::copy_n (signal.data() + start + (size_t) at, right.size(), right.data());
                float* io[2] { left.data(), right.data() };
                voice.process (io, io, tslv::TessixEngine::maxChunk, true);
            }
            const double c3 = threadSeconds();

            pass.whole += c1 - c0;
            pass.rest += c2 - c1;
            pass.voice += c3 - c2;
            if (block >= warmUp)
            {
                pass.blockMs.push_back (1000.0 * (w1 - w0));
                pass.blockCpuMs.push_back (1000.0 * (c1 - c0));
            }
        }
        pass.audio = (double) block * hostBlock / rate;
        return pass;
    }
} // namespace

int benchmarkChain (int runs)
{
    const auto signal = input();
    std::printf ("Whole chain against the voice alone: sung phrase, %.1f s at 48 kHz, stereo, host blocks of %d, "
                 "%d runs.\n",
                 (double) signal.size() / rate, hostBlock, runs);
    std::printf ("Whole = default settings (+12 st, squeak +3, doubler on, crush 0.35, shine 0.6); at rest = the same "
                 "with doubler off, crush 0, shine 0.\n\n");
    std::printf ("| Mode | Whole RTF | At rest RTF | Voice RTF | Chain beyond the voice | p99 block ms | Worst block "
                 "ms | Steady worst ms | Budget ms |\n|---|---|---|---|---|---|---|---|---|\n");

    for (const bool lowLatency : { false, true })
    {
        auto whole = std::make_unique<tslv::TessixEngine>();
        auto rest = std::make_unique<tslv::TessixEngine>();
        whole->prepare (rate, hostBlock, lowLatency, {});
        rest->prepare (rate, hostBlock, lowLatency, atRest());
        tslv::RbVoice voice;
        voice.prepare (rate, 2, lowLatency);

        std::vector<double> wholeRtf, restRtf, voiceRtf, overhead, blocks;
        std::vector<std::vector<double>> perRun;
        for (int r = 0; r < runs; ++r)
        {
            whole->reset();
            rest->reset();
            voice.reset();
            const auto pass = runPass (*whole, *rest, voice, signal);
            wholeRtf.push_back (pass.whole / pass.audio);
            restRtf.push_back (pass.rest / pass.audio);
            voiceRtf.push_back (pass.voice / pass.audio);
            overhead.push_back ((pass.whole - pass.voice) / pass.voice);
            blocks.insert (blocks.end(), pass.blockMs.begin(), pass.blockMs.end());
            perRun.push_back (pass.blockCpuMs);
        }

        // The same blocks run in every pass: each block's least time is its own cost.
        std::vector<double> least (perRun[0].size(), 1.0e9);
        for (const auto& run : perRun)
            for (size_t i = 0; i < run.size() && i < least.size(); ++i)
                least[i] = std::min (least[i], run[i]);

        std::printf ("| %s | %.4f | %.4f | %.4f | %+.1f %% | %.3f | %.3f | %.3f | %.3f |\n",
                     lowLatency ? "low latency" : "normal", median (wholeRtf), median (restRtf), median (voiceRtf),
                     100.0 * median (overhead), percentile (blocks, 0.99),
                     *std::max_element (blocks.begin(), blocks.end()), *std::max_element (least.begin(), least.end()),
                     1000.0 * hostBlock / rate);
    }
    std::printf ("\n(RTF: CPU time / audio time, median over the runs, all three measured block by block in the same "
                 "run; chain beyond the voice: (whole - voice) / voice, median; p99 and worst: wall time of the whole "
                 "engine's host blocks after the first second over all runs; steady worst: the worst of each block's "
                 "least CPU time over the runs.)\n");
    return 0;
}
} // namespace vocal_chain
