#pragma once

#include "BlockWatchdog.h"
#include "HostedPlugin.h"
#include "support/SungPhrase.h"

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <random>
#include <thread>
#include <vector>

namespace stress
{
/** One render: which program, mode and rate, and the seed that draws its block sizes, its thread
    layout and its mode switches. The same job renders the same blocks again. */
struct Job
{
    int program = 0;
    bool lowLatency = false;
    double rate = 48000.0;
    std::uint64_t seed = 1;
    double phraseSeconds = 21.6;
    bool switches = false; ///< the message thread toggles Low Latency while the audio plays
    int fixedBlock = 0;    ///< every block this long instead of random lengths (0: random)
    int thread = -1;       ///< 0: audio on the message thread, 1: on an audio thread, -1: by seed
    juce::File plugin = hosted::bundle();

    juce::String tag() const
    {
        return "p" + juce::String (program) + (lowLatency ? "-low-" : "-normal-") + juce::String (rate, 0) + "-s" +
               juce::String ((juce::int64) seed);
    }
};

/** What the child reports on its last line. */
struct Rendered
{
    long blocks = 0, samples = 0;
    double slowestMs = 0.0, totalMs = 0.0, prepareMs = 0.0;
    double slowestCpuMs = 0.0, cpuMs = 0.0; ///< the calling thread's CPU time in processBlock
    int slowestSize = 0;
    long slowestIndex = -1;
    bool finite = true, audioThread = false;
    int switchesMade = 0;
    int dumpedBlocks = 0; ///< slow blocks whose time includes a stack dump, left out of slowestMs
};

constexpr int maxBlock = 2048;

/** Block sizes 1..2048, changing block to block: half drawn evenly, half evenly in the logarithm
    (so that blocks of a few samples come up often). */
inline int nextBlockSize (std::mt19937_64& random)
{
    std::uniform_real_distribution<double> unit (0.0, 1.0);
    if (unit (random) < 0.5)
        return std::uniform_int_distribution<int> (1, maxBlock) (random);
    return std::clamp ((int) std::exp (unit (random) * std::log ((double) maxBlock + 1.0)), 1, maxBlock);
}

/** The sung phrase repeated to `seconds`, then half a second of silence, on both channels. */
inline juce::AudioBuffer<float> phraseInput (double rate, double seconds)
{
    const auto phrase = test_signals::sungPhrase (rate);
    const int length = std::max (1, (int) (seconds * rate));
    const int tail = (int) (0.5 * rate);
    juce::AudioBuffer<float> buffer (2, length + tail);
    buffer.clear();
    for (int i = 0; i < length; ++i)
        for (int ch = 0; ch < 2; ++ch)
            buffer.setSample (ch, i, phrase[(size_t) i % phrase.size()]);
    return buffer;
}

inline double millisecondsSince (std::chrono::steady_clock::time_point start)
{
    return std::chrono::duration<double, std::milli> (std::chrono::steady_clock::now() - start).count();
}

/** Plays the whole input through the plug-in in random blocks, each call under the watchdog. */
inline void playThrough (juce::AudioPluginInstance& plugin, juce::AudioBuffer<float>& audio, std::mt19937_64& random,
                         int fixedBlock, BlockWatchdog& watchdog, Rendered& result)
{
    juce::MidiBuffer midi;
    for (int start = 0; start < audio.getNumSamples();)
    {
        const int wanted = fixedBlock > 0 ? fixedBlock : nextBlockSize (random);
        const int n = std::min (wanted, audio.getNumSamples() - start);
        juce::AudioBuffer<float> block (audio.getArrayOfWritePointers(), 2, start, n);

        watchdog.enter ("block", result.blocks, n, true);
        const double cpu0 = threadCpuSeconds();
        const auto t0 = std::chrono::steady_clock::now();
        plugin.processBlock (block, midi);
        const double ms = millisecondsSince (t0);
        const double cpuMs = 1000.0 * (threadCpuSeconds() - cpu0);
        watchdog.leave();
        result.cpuMs += cpuMs;
        result.slowestCpuMs = std::max (result.slowestCpuMs, cpuMs);

        if (watchdog.dumpedDuring (result.blocks))
            ++result.dumpedBlocks;
        else if (ms > result.slowestMs)
        {
            result.slowestMs = ms;
            result.slowestSize = n;
            result.slowestIndex = result.blocks;
        }
        result.totalMs += ms;
        ++result.blocks;
        result.samples += n;
        start += n;
    }

    for (int ch = 0; ch < 2; ++ch)
        for (int i = 0; i < audio.getNumSamples(); ++i)
            result.finite = result.finite && std::isfinite (audio.getSample (ch, i));
}

/** The child process's work: load the built VST3, choose the program and the mode, prepare for
    blocks of up to 2048 samples, then play the phrase through. Half the jobs (by seed) play on the
    message thread, as an offline render does; the others on an audio thread of their own while the
    message thread goes on dispatching (timers, async updates, the plug-in's restart requests), as a
    DAW does. Prints "RESULT ..." and returns 0; 1 when the plug-in did not load. */
inline int renderChild (const Job& job, const juce::File& outFolder, double slowSeconds, double hangSeconds)
{
    std::mt19937_64 random (job.seed);
    BlockWatchdog watchdog (outFolder.getChildFile ("stacks-" + job.tag() + ".txt"), slowSeconds, hangSeconds);
    Rendered result;
    const bool bySeed = (random() & 1u) != 0;
    result.audioThread = job.thread < 0 ? bySeed : job.thread == 1;

    watchdog.enter ("load", 0, maxBlock, false);
    const int blockLimit = job.fixedBlock > 0 ? job.fixedBlock : maxBlock;
    auto plugin = hosted::load (job.rate, blockLimit, job.plugin);
    watchdog.leave();
    if (plugin == nullptr)
    {
        std::printf ("FAILED could not load %s\n", job.plugin.getFullPathName().toRawUTF8());
        return 1;
    }

    auto* lowLatency = hosted::parameter (*plugin, "Low Latency");
    plugin->setCurrentProgram (job.program);
    if (lowLatency != nullptr)
        lowLatency->setValueNotifyingHost (job.lowLatency ? 1.0f : 0.0f);

    watchdog.enter ("prepare", 0, maxBlock, false);
    const auto t0 = std::chrono::steady_clock::now();
    hosted::prepare (*plugin, job.rate, blockLimit);
    result.prepareMs = millisecondsSince (t0);
    watchdog.leave();

    auto audio = phraseInput (job.rate, job.phraseSeconds);
    if (!result.audioThread)
    {
        playThrough (*plugin, audio, random, job.fixedBlock, watchdog, result);
    }
    else
    {
        std::mt19937_64 switchRandom (job.seed ^ 0x9E3779B97F4A7C15ull);
        std::atomic<bool> done { false };
        std::thread audioThread (
            [&]
            {
                playThrough (*plugin, audio, random, job.fixedBlock, watchdog, result);
                done = true;
            });

        auto* messages = juce::MessageManager::getInstance();
        auto nextSwitch = std::chrono::steady_clock::now();
        bool on = job.lowLatency;
        while (!done)
        {
            messages->runDispatchLoopUntil (10);
            if (job.switches && lowLatency != nullptr && std::chrono::steady_clock::now() >= nextSwitch)
            {
                on = !on;
                lowLatency->setValueNotifyingHost (on ? 1.0f : 0.0f);
                ++result.switchesMade;
                nextSwitch = std::chrono::steady_clock::now() +
                             std::chrono::milliseconds (std::uniform_int_distribution<int> (50, 3000) (switchRandom));
            }
        }
        audioThread.join();
    }

    watchdog.enter ("release", 0, maxBlock, false);
    plugin->releaseResources();
    plugin.reset();
    watchdog.leave();

    std::printf ("RESULT blocks %ld samples %ld slowest_ms %.3f slowest_size %d slowest_index %ld total_ms %.1f "
                 "cpu_ms %.1f slowest_cpu_ms %.3f prepare_ms %.1f finite %d audio_thread %d switches %d "
                 "slow_calls %d dumped_blocks %d stalls %d longest_stall_ms %.1f\n",
                 result.blocks, result.samples, result.slowestMs, result.slowestSize, result.slowestIndex,
                 result.totalMs, result.cpuMs, result.slowestCpuMs, result.prepareMs, result.finite ? 1 : 0,
                 result.audioThread ? 1 : 0, result.switchesMade, watchdog.slowCalls(), result.dumpedBlocks,
                 watchdog.stalls(), 1000.0 * watchdog.longestStall());
    std::fflush (stdout);
    return 0;
}
} // namespace stress
