// The voice on its worker thread: the same output as the voice run in place, a fixed delay
// later, whoever runs each job; a worker that gets no time or stalls inside a job; starting and
// stopping the thread; nothing allocated on the audio thread's side.

#include "engine/VoiceWorker.h"
#include "ModuleThreads.h"
#include "support/AllocationGuard.h"
#include "support/WaitFor.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <bit>
#include <chrono>
#include <cmath>
#include <cstdint>
#include <memory>
#include <thread>
#include <vector>

namespace
{
using tslv::RbVoice;
using tslv::VoiceRequest;
using tslv::VoiceWorker;

constexpr double rate = 48000.0;
constexpr double longWait = 5.0; // seconds: long enough that a loaded machine never makes a chunk silent

std::unique_ptr<RbVoice> preparedVoice (int channels, bool lowLatency)
{
    auto voice = std::make_unique<RbVoice>();
    voice->prepare (rate, channels, lowLatency);
    return voice;
}

/** A sung-like test input: a gliding tone with noise, different in each channel. */
std::vector<float> testInput (int channel, int length)
{
    std::vector<float> x ((size_t) length);
    std::uint32_t state = 12345u + (std::uint32_t) channel;
    double phase = 0.0;
    for (int n = 0; n < length; ++n)
    {
        state = 1664525u * state + 1013904223u;
        phase += 2.0 * 3.141592653589793 * (180.0 + 60.0 * std::sin (n / rate * 3.0)) / rate;
        x[(size_t) n] = (float) (0.3 * std::sin (phase) + 0.02 * ((double) (state >> 8) / 16777216.0 - 0.5));
    }
    return x;
}

/** The requests of the chunk starting at sample n: a vibrato-like glide with jumps of an octave
    and a fifth, and a formant scale that moves with it. */
VoiceRequest requestAt (int n)
{
    const double t = n / rate;
    double semitones = 1.5 * std::sin (t * 9.0);
    if (std::fmod (t, 0.6) > 0.3)
        semitones += std::fmod (t, 1.2) > 0.6 ? 12.0 : -7.0;
    const double ratio = std::pow (2.0, semitones / 12.0);
    return { RbVoice::quantise (ratio), std::clamp (1.2 / ratio, 0.125, 8.0) };
}

/** Chunk lengths: fixed, or varying between 1 and 128 (0: varying). */
struct Chunks
{
    int fixed = 64;
    std::uint32_t state = 99u;

    int next()
    {
        if (fixed > 0)
            return fixed;
        state = 1664525u * state + 1013904223u;
        return 1 + (int) ((state >> 8) % 128u);
    }
};

struct Signal
{
    std::vector<float> ch[2];
    int length() const { return (int) ch[0].size(); }
};

Signal inputOf (int length) { return { { testInput (0, length), testInput (1, length) } }; }

/** Runs the input through `step` (in place, chunk by chunk) and returns the output. */
template <typename Step> Signal render (const Signal& input, int channels, Chunks chunks, Step&& step)
{
    Signal out = input;
    for (int start = 0; start < out.length();)
    {
        const int n = std::min (chunks.next(), out.length() - start);
        float* io[2] { out.ch[0].data() + start, channels > 1 ? out.ch[1].data() + start : nullptr };
        step (io, n, requestAt (start), start);
        start += n;
    }
    return out;
}

Signal inPlace (RbVoice& voice, const Signal& input, int channels, Chunks chunks)
{
    return render (input, channels, chunks,
                   [&] (float* const* io, int n, const VoiceRequest& r, int) { tslv::runVoice (voice, io, io, n, r); });
}

/** The same sample, to the bit. */
bool same (float a, float b) { return std::bit_cast<std::uint32_t> (a) == std::bit_cast<std::uint32_t> (b); }

bool silent (float x) { return std::fpclassify (x) == FP_ZERO; }

/** Positions where `late` is not `early` delayed by `delay` (silence before it), counted over
    [from, end). */
int mismatches (const Signal& early, const Signal& late, int channels, int delay, int from = 0)
{
    int wrong = 0;
    for (int ch = 0; ch < channels; ++ch)
        for (int n = from; n < late.length(); ++n)
        {
            const float x = late.ch[ch][(size_t) n];
            wrong += n >= delay ? !same (x, early.ch[ch][(size_t) (n - delay)]) : !silent (x);
        }
    return wrong;
}

/** Leaves the worker time (up to 10 s) to run every shifter block of the first `samples`
    samples queued, as a host leaves it time between blocks. */
bool workerCaughtUp (const VoiceWorker& worker, int samples, int shifterBlock)
{
    auto blocksRun = [&worker]
    {
        const auto c = worker.counts();
        return c.workerBlocks + c.callerBlocks;
    };
    for (int i = 0; i < 1000 && blocksRun() < samples / shifterBlock; ++i)
        std::this_thread::sleep_for (std::chrono::milliseconds (10));
    return blocksRun() == samples / shifterBlock;
}
} // namespace

TEST (VoiceWorker, GivesTheVoicesOwnOutputOneShifterBlockLaterWhoeverRunsTheJobs)
{
    struct Case
    {
        const char* name;
        int channels;
        bool lowLatency;
        int chunk; // 0: 1 to 128 at random
        bool withThread;
    };
    const Case cases[] {
        { "stereo, 64-sample chunks, worker thread", 2, false, 64, true },
        { "stereo low latency, chunks of 1 to 128, worker thread", 2, true, 0, true },
        { "mono, chunks of 1 to 128, worker thread", 1, false, 0, true },
        { "stereo, 32-sample chunks, a worker that never gets any time", 2, false, 32, false },
    };
    const auto input = inputOf ((int) (1.5 * rate));

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.name);
        auto reference = preparedVoice (c.channels, c.lowLatency);
        auto voice = preparedVoice (c.channels, c.lowLatency);
        const int delay = voice->blockSize;
        const auto expected = inPlace (*reference, input, c.channels, { c.chunk });

        VoiceWorker worker;
        worker.prepare (*voice, delay, rate, longWait, c.withThread);
        ASSERT_EQ (worker.hasThread(), c.withThread);
        const auto out = render (input, c.channels, { c.chunk },
                                 [&] (float* const* io, int n, const VoiceRequest& r, int start)
                                 {
                                     worker.process (io, io, n, r);
                                     // Now and then as much time as a host would leave between
                                     // blocks, so that the worker takes its share of the jobs.
                                     if (c.withThread && start % 4096 < n)
                                     {
                                         EXPECT_TRUE (workerCaughtUp (worker, start + n, delay));
                                     }
                                 });

        EXPECT_EQ (mismatches (expected, out, c.channels, delay), 0);
        const auto counts = worker.counts();
        EXPECT_EQ (counts.misses, 0);
        // Every block whose output was read has run, and perhaps the next (the worker runs ahead).
        EXPECT_GE (counts.workerBlocks + counts.callerBlocks, (input.length() - delay) / voice->blockSize);
        EXPECT_LE (counts.workerBlocks + counts.callerBlocks, input.length() / voice->blockSize);
        if (c.withThread)
            EXPECT_GT (counts.workerBlocks, 0);
        else
            EXPECT_EQ (counts.workerBlocks, 0);
    }
}

TEST (VoiceWorker, AWorkerStalledInsideAJobCostsSilenceOnceForTheWaitLimitAndThenTheVoiceAgain)
{
    // The test holds the voice as a worker stalled inside a job would; no thread of its own runs,
    // so after the stall the audio side runs every job itself.
    auto reference = preparedVoice (2, false);
    auto voice = preparedVoice (2, false);
    const int delay = voice->blockSize;
    const auto input = inputOf ((int) rate);
    const auto expected = inPlace (*reference, input, 2, { 64 });

    VoiceWorker worker;
    constexpr double waitLimit = 0.05;
    worker.prepare (*voice, delay, rate, waitLimit, false);

    const int stallFrom = 16000, stallTo = 19200; // 50 chunks
    double stalledSeconds = 0.0;
    const auto out = render (input, 2, { 64 },
                             [&] (float* const* io, int n, const VoiceRequest& r, int start)
                             {
                                 if (start == stallFrom)
                                 {
                                     ASSERT_TRUE (worker.tryHoldVoice());
                                 }
                                 if (start == stallTo)
                                     worker.releaseVoice();
                                 const auto t0 = std::chrono::steady_clock::now();
                                 worker.process (io, io, n, r);
                                 if (start >= stallFrom && start < stallTo)
                                     stalledSeconds +=
                                         std::chrono::duration<double> (std::chrono::steady_clock::now() - t0).count();
                             });

    // One wait for the stalled job, not one per chunk (that would be 2.5 s).
    EXPECT_GE (stalledSeconds, waitLimit);
    EXPECT_LT (stalledSeconds, 10 * waitLimit);
    EXPECT_GT (worker.counts().misses, 0);
    EXPECT_EQ (worker.counts().droppedSamples, 0);

    // Chunks read while the voice was held are the voice's own where their jobs had run, else
    // silent; from the release on, all of it is the voice's own again.
    int wrong = 0, silences = 0;
    for (int n = stallFrom; n < stallTo; ++n)
    {
        const float v = out.ch[0][(size_t) n];
        silences += silent (v);
        wrong += !silent (v) && !same (v, expected.ch[0][(size_t) (n - delay)]);
    }
    EXPECT_EQ (wrong, 0);
    EXPECT_GE (silences, stallTo - stallFrom - delay);
    EXPECT_EQ (mismatches (expected, out, 2, delay, stallTo), 0);
}

TEST (VoiceWorker, OfflineAChunkWaitsForAWorkerInsideItsJobRatherThanComeOutSilent)
{
    // Rendering offline the host waits for every block: a chunk whose job is held up for longer
    // than the wait limit still comes out as the voice's own.
    auto reference = preparedVoice (2, false);
    auto voice = preparedVoice (2, false);
    const int delay = voice->blockSize;
    const auto input = inputOf ((int) (0.5 * rate));
    const auto expected = inPlace (*reference, input, 2, { 64 });

    VoiceWorker worker;
    constexpr double waitLimit = 0.01;
    worker.prepare (*voice, delay, rate, waitLimit, false);
    worker.setOffline (true);

    std::thread stalled;
    const auto out = render (input, 2, { 64 },
                             [&] (float* const* io, int n, const VoiceRequest& r, int start)
                             {
                                 if (start == 12800)
                                 {
                                     ASSERT_TRUE (worker.tryHoldVoice());
                                     stalled = std::thread (
                                         [&worker]
                                         {
                                             std::this_thread::sleep_for (std::chrono::milliseconds (200));
                                             worker.releaseVoice();
                                         });
                                 }
                                 worker.process (io, io, n, r);
                             });
    stalled.join();

    EXPECT_EQ (worker.counts().misses, 0);
    EXPECT_EQ (mismatches (expected, out, 2, delay), 0);
}

namespace
{
/** A stand-in for the shifter that passes each block through: the voice is then a plain delay of
    a block plus 8 samples. */
void passThrough (RbVoice& voice, const float* const* input, float* const* output)
{
    for (int ch = 0; ch < voice.channels; ++ch)
        std::copy (input[ch], input[ch] + voice.blockSize, output[ch]);
}
} // namespace

TEST (VoiceWorker, SamplesDroppedWhileTheWorkerStallsLeaveEveryLaterSampleInItsPlace)
{
    auto voice = preparedVoice (2, false);
    voice->shiftBlock = &passThrough;
    voice->reset();
    const int delay = voice->blockSize;
    const int through = voice->blockSize + 8 + delay;
    const auto input = inputOf ((int) rate);

    VoiceWorker worker;
    worker.prepare (*voice, delay, rate, 1.0, true);

    // Held for 0.4 s of audio, longer than the queue holds.
    const int stallFrom = 4800, stallTo = 24000;
    const auto out = render (
        input, 2, { 64 },
        [&] (float* const* io, int n, const VoiceRequest& r, int start)
        {
            if (start == stallFrom)
                while (!worker.tryHoldVoice())
                    std::this_thread::yield();
            if (start == stallTo)
            {
                // This render runs far faster than real time, and the audio
                // thread waits only once for a job that has kept it waiting:
                // let the worker take up the held-back jobs, as it would in
                // the time a host's next blocks take to come.
                const auto ranBefore = worker.counts().workerBlocks;
                worker.releaseVoice();
                EXPECT_TRUE (test_support::waitFor ([&] { return worker.counts().workerBlocks >= ranBefore + 2; }));
            }
            worker.process (io, io, n, r);
        });

    EXPECT_GT (worker.counts().droppedSamples, 0);
    const int settled = stallTo + 4 * through;
    EXPECT_EQ (mismatches (input, out, 2, through, settled), 0);
    EXPECT_EQ (mismatches (input, out, 2, through, 0) - mismatches (input, out, 2, through, stallFrom), 0)
        << "before the stall";
}

TEST (VoiceWorker, StartsWithPrepareStopsOnReleaseAndThenRunsTheJobsItself)
{
    const int threadsBefore = tslv::moduleThreads::running();
    auto reference = preparedVoice (2, false);
    auto voice = preparedVoice (2, false);
    const int delay = voice->blockSize;
    const auto input = inputOf ((int) (0.5 * rate));
    const auto expected = inPlace (*reference, input, 2, { 100 });

    VoiceWorker worker;
    for (int round = 0; round < 10; ++round)
    {
        worker.prepare (*voice, delay, rate, longWait);
        ASSERT_TRUE (worker.hasThread());
        EXPECT_EQ (tslv::moduleThreads::running(), threadsBefore + 1);
    }

    const auto out =
        render (input, 2, { 100 },
                [&] (float* const* io, int n, const VoiceRequest& r, int start)
                {
                    if (start == 12000)
                    {
                        const auto t0 = std::chrono::steady_clock::now();
                        worker.release();
                        EXPECT_LT (std::chrono::duration<double> (std::chrono::steady_clock::now() - t0).count(), 2.0);
                        EXPECT_FALSE (worker.hasThread());
                    }
                    worker.process (io, io, n, r);
                });
    EXPECT_EQ (mismatches (expected, out, 2, delay), 0);
    EXPECT_EQ (tslv::moduleThreads::running(), threadsBefore);

    // Prepared without a delay, the voice runs in place.
    worker.prepare (*voice, 0, rate, longWait);
    EXPECT_FALSE (worker.hasThread());
    EXPECT_EQ (worker.delaySamples(), 0);
    EXPECT_EQ (tslv::moduleThreads::running(), threadsBefore);

    {
        VoiceWorker destroyedRunning;
        destroyedRunning.prepare (*voice, delay, rate, longWait);
    }
    EXPECT_EQ (tslv::moduleThreads::running(), threadsBefore);
}

TEST (VoiceWorker, TheAudioThreadsSideAllocatesNothing)
{
    auto voice = preparedVoice (2, false);
    const auto input = inputOf ((int) (0.5 * rate));
    VoiceWorker worker;
    worker.prepare (*voice, voice->blockSize, rate, 0.002);

    Signal out = input;
    auto play = [&] (int from, int to)
    {
        for (int start = from; start < to; start += 64)
        {
            float* io[2] { out.ch[0].data() + start, out.ch[1].data() + start };
            worker.process (io, io, 64, requestAt (start));
        }
    };
    play (0, 4096);
    EXPECT_NO_ALLOCATION ({
        play (4096, 8192); // the worker, and the audio thread where it catches up with it
        while (!worker.tryHoldVoice())
            std::this_thread::yield();
        play (8192, 20480); // a worker stalled inside a job: waits, silence, dropped samples
        worker.releaseVoice();
        play (20480, 24000);
    });
    EXPECT_GT (worker.counts().misses, 0);
    EXPECT_GT (worker.counts().droppedSamples, 0);
}
