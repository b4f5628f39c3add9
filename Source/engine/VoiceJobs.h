#pragma once

#include "RbVoice.h"
#include "WakeSignal.h"

#include <array>
#include <atomic>
#include <cstdint>
#include <vector>

namespace tslv
{
/** What the engine asks of the voice with one chunk: the pitch ratio (quantised) and the formant
    scale. */
struct VoiceRequest
{
    double ratio = 1.0, formant = 1.0;
};

/** One chunk through the voice with its requests: exactly what the engine does with the voice in
    each chunk, wherever it runs. */
inline void runVoice (RbVoice& voice, const float* const* input, float* const* output, int count,
                      const VoiceRequest& request)
{
    voice.requestedRatio = request.ratio;
    voice.setFormantScale (request.formant);
    voice.process (input, output, count, true);
}

/** The voice's chunks queued for whichever thread runs them, and their output.

    The audio thread is the only one that adds jobs; jobs run in order, one thread at a time: the
    thread that holds the claim (an atomic flag taken with `tryClaim`, never waited on by the audio
    thread) runs the oldest job waiting. Sample positions count voice-rate samples since the last
    reset; a job's input and output live in two rings at those positions.

    Everything is sized on construction; nothing here allocates or locks afterwards. */
class VoiceJobs
{
public:
    /** The longest job: the engine's longest chunk. */
    static constexpr int maxJob = 128;

    struct Job
    {
        std::int64_t start = 0;
        int count = 0;
        /** Shifter blocks the voice runs in this job. */
        int blocks = 0;
        VoiceRequest request;
    };

    /** Rings for jobs read `delay` samples after they are queued, with room to spare for a worker
        that falls behind by several times that. */
    VoiceJobs (RbVoice& voice, int delay);

    bool tryClaim() noexcept { return !claimed.exchange (true, std::memory_order_acquire); }
    void releaseClaim() noexcept { claimed.store (false, std::memory_order_release); }

    /** With the claim held: runs the oldest job waiting, if any. */
    bool runNext (bool onWorker);

    bool pending() const noexcept
    {
        return done.load (std::memory_order_acquire) < submitted.load (std::memory_order_acquire);
    }

    RbVoice& voice;
    const int ringSize, ringMask;
    const int jobSlots, jobMask;

    std::array<std::vector<float>, 2> input, output;
    std::vector<Job> jobs;

    /** Jobs queued (written by the audio thread) and run (written under the claim). */
    std::atomic<std::int64_t> submitted { 0 }, done { 0 };

    WakeSignal wake;
    std::atomic<bool> exit { false };

    /** For benchmarks and tests: shifter blocks run on the worker and on the audio thread,
        chunks that were read before their job had run (silence instead), samples dropped. */
    std::atomic<std::int64_t> workerBlocks { 0 }, callerBlocks { 0 }, misses { 0 }, droppedSamples { 0 };

private:
    std::atomic<bool> claimed { false };
    std::array<std::array<float, maxJob>, 2> jobIn {}, jobOut {};
};
} // namespace tslv
