#pragma once

#include "RbVoice.h"
#include "VoiceJobs.h"

#include <cstdint>
#include <memory>

namespace tslv
{
class VoiceWorkerThread;

/** Runs the voice a fixed delay behind the audio, on a thread of its own, where host blocks are
    small.

    The voice's work comes in lumps: it collects a whole shifter block and then runs it in one go.
    With small host blocks one host block in several pays for a whole shifter block, more than
    its own share of time. Here each chunk's input goes into a queue with its requests, a worker
    thread runs the voice on it, and the output is read `delaySamples` later, by which time the
    worker has had that long to run the lump. The output is the voice's own, sample for sample,
    only later.

    When a chunk's output is due and the worker has not run its job yet, the audio thread runs it
    (and any before it) itself: a worker that gets no time costs a lump, never a wrong sample.
    Only a worker caught inside a job for longer than `waitLimit` (stalled by the system while it
    held the voice) makes a chunk come out silent, counted in `misses`; should such a stall last
    until the queue is full, the chunks that find no room are dropped, read as silence and never
    reach the voice, and everything after them keeps its place.

    Prepared with no delay, it runs the voice on the calling thread as it is.

    `prepare`, `release` and `reset` belong to the preparing thread; `process` never allocates,
    never locks and waits at most `waitLimit`. */
class VoiceWorker
{
public:
    VoiceWorker();
    ~VoiceWorker();

    /** Whether a worker is worth its delay for host blocks of up to maxHostBlock samples: when
        they carry less than a quarter of a shifter block (at the voice's rate). */
    static bool worthwhileFor (int maxHostBlock, int voiceDivisor, int shifterBlock);

    /** Runs `voice` (prepared, and outliving this object or the next prepare) with delaySamples
        of delay at the voice's rate, on a worker thread when withThread (tests leave it out to
        play a worker that never gets any time); with no delay, on the calling thread. A chunk's
        output waits for its job at most waitLimitSeconds. */
    void prepare (RbVoice& voice, int delaySamples, double voiceRate, double waitLimitSeconds, bool withThread = true);

    /** Stops the worker thread within a bounded time (the job it has in hand). The delay stays:
        `process` then runs the jobs itself. */
    void release();

    /** Audio thread: offline (the host renders as fast as it can and waits for every block), a
        chunk waits for a worker inside its job as long as the job takes, up to 10 s, never giving
        silence for want of a few milliseconds. */
    void setOffline (bool isOffline) { offline = isOffline; }

    /** Drops the jobs waiting and starts the delay line afresh in silence; the voice is left
        alone and free for the caller to reset. */
    void reset();

    void process (const float* const* input, float* const* output, int count, const VoiceRequest& request);

    /** The delay at the voice's rate: 0 where the voice runs on the calling thread. */
    int delaySamples() const { return jobs != nullptr ? delay : 0; }
    bool hasThread() const { return thread != nullptr; }

    struct Counts
    {
        std::int64_t workerBlocks = 0, callerBlocks = 0, misses = 0, droppedSamples = 0;
    };
    /** Since the last prepare: shifter blocks run by the worker and by the caller of `process`,
        chunks that came out silent, samples dropped. */
    Counts counts() const;

    /** Takes and gives back the voice as a job runner does: tests hold it to play a worker stalled
        inside a job. */
    bool tryHoldVoice() { return jobs != nullptr && jobs->tryClaim(); }
    void releaseVoice() { jobs->releaseClaim(); }

private:
    void processJob (const float* const* input, float* const* output, int count, const VoiceRequest& request);
    void submit (const float* const* input, int count, const VoiceRequest& request);
    void runJobsBefore (std::int64_t position);
    void read (float* const* output, std::int64_t from, int count);
    void takeClaim();

    RbVoice* voice = nullptr;
    std::shared_ptr<VoiceJobs> jobs;
    std::unique_ptr<VoiceWorkerThread> thread;
    int delay = 0;
    int channels = 2;
    double waitLimit = 0.0;
    bool offline = false;

    // The audio thread's side: where the next chunk goes, how many samples the voice has been
    // given, how many jobs are queued, the first job whose output is not all read yet, and the
    // job it last gave up waiting for.
    std::int64_t writePosition = 0, voicePosition = 0, queued = 0, firstUnread = 0;
    std::int64_t abandonedJob = -1;
};
} // namespace tslv
