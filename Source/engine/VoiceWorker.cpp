#include "VoiceWorker.h"

#include "VoiceWorkerThread.h"

#include <algorithm>
#include <chrono>
#include <thread>

namespace tslv
{
namespace
{
    /** How long a release waits for the thread to end once it has left the voice. */
    constexpr int threadStopTimeoutMs = 2000;

    /** How long a chunk waits for a worker inside its job when rendering offline. */
    constexpr double offlineWaitLimit = 10.0;

    double secondsNow()
    {
        return std::chrono::duration<double> (std::chrono::steady_clock::now().time_since_epoch()).count();
    }
} // namespace

VoiceWorker::VoiceWorker() = default;

VoiceWorker::~VoiceWorker() { release(); }

bool VoiceWorker::worthwhileFor (int maxHostBlock, int voiceDivisor, int shifterBlock)
{
    const int divisor = std::max (1, voiceDivisor);
    const int voiceSamples = (std::max (1, maxHostBlock) + divisor - 1) / divisor;
    return 4 * voiceSamples < shifterBlock;
}

void VoiceWorker::prepare (RbVoice& voiceToRun, int delaySamples, double voiceRate, double waitLimitSeconds,
                           bool withThread)
{
    release();
    jobs.reset();

    voice = &voiceToRun;
    channels = std::clamp (voiceToRun.channels, 1, 2);
    delay = std::max (0, delaySamples);
    waitLimit = std::max (0.0, waitLimitSeconds);
    writePosition = voicePosition = queued = firstUnread = 0;
    abandonedJob = -1;
    if (delay == 0)
        return;

    jobs = std::make_shared<VoiceJobs> (voiceToRun, delay);
    if (withThread)
        thread = VoiceWorkerThread::launch (jobs, 1000.0 * voiceToRun.blockSize / std::max (1.0, voiceRate));
}

void VoiceWorker::release()
{
    if (thread == nullptr)
        return;

    VoiceWorkerThread::stop (std::move (thread), threadStopTimeoutMs);
    jobs->releaseClaim(); // the voice is the audio thread's again, should the host play on
}

void VoiceWorker::takeClaim()
{
    // Waits for the job in hand, a bounded piece of work.
    while (!jobs->tryClaim())
        std::this_thread::sleep_for (std::chrono::milliseconds (1));
}

void VoiceWorker::reset()
{
    if (jobs == nullptr)
        return;

    takeClaim();
    jobs->submitted.store (0);
    jobs->done.store (0);
    writePosition = voicePosition = queued = firstUnread = 0;
    abandonedJob = -1;
    jobs->releaseClaim();
}

VoiceWorker::Counts VoiceWorker::counts() const
{
    if (jobs == nullptr)
        return {};
    return { jobs->workerBlocks.load(), jobs->callerBlocks.load(), jobs->misses.load(), jobs->droppedSamples.load() };
}

void VoiceWorker::process (const float* const* input, float* const* output, int count, const VoiceRequest& request)
{
    if (jobs == nullptr)
    {
        runVoice (*voice, input, output, count, request);
        return;
    }

    for (int from = 0; from < count; from += VoiceJobs::maxJob)
    {
        const int n = std::min (VoiceJobs::maxJob, count - from);
        const float* in[2] { input[0] + from, channels > 1 ? input[1] + from : nullptr };
        float* out[2] { output[0] + from, channels > 1 ? output[1] + from : nullptr };
        processJob (in, out, n, request);
    }
}

void VoiceWorker::processJob (const float* const* input, float* const* output, int count, const VoiceRequest& request)
{
    // The input is queued before the output is written: they may be the same buffers.
    const std::int64_t readFrom = writePosition - delay;
    submit (input, count, request);
    runJobsBefore (readFrom + count);
    read (output, readFrom, count);
}

void VoiceWorker::submit (const float* const* input, int count, const VoiceRequest& request)
{
    auto& j = *jobs;

    // Room for this chunk's samples behind the oldest job that has not run, and for one more job.
    // A worker stalled inside a job for long enough leaves none: the chunk is then dropped. The
    // voice never hears it and carries on with the next one, whose output lands where it belongs
    // as the voice's delay is the same; the voice only splices the audio either side of the gap.
    const auto ran = j.done.load (std::memory_order_acquire);
    const auto oldest = ran < queued ? j.jobs[(size_t) (ran & j.jobMask)].start : writePosition;
    if (queued - ran >= j.jobSlots || writePosition + count - oldest > j.ringSize)
    {
        j.droppedSamples.fetch_add (count, std::memory_order_relaxed);
        writePosition += count;
        return;
    }

    for (int ch = 0; ch < channels; ++ch)
        for (int k = 0; k < count; ++k)
            j.input[(size_t) ch][(size_t) ((writePosition + k) & j.ringMask)] = input[ch][k];

    // The voice runs a shifter block whenever the samples it has been given reach a whole number
    // of blocks (it starts empty at every reset).
    const std::int64_t block = std::max (1, voice->blockSize);
    const int blocks = (int) ((voicePosition + count) / block - voicePosition / block);
    j.jobs[(size_t) (queued++ & j.jobMask)] = { writePosition, count, blocks, request };
    j.submitted.store (queued, std::memory_order_release);
    writePosition += count;
    voicePosition += count;

    // The worker is woken for the jobs that run a shifter block; it takes the cheap ones in
    // between along with them.
    if (blocks > 0)
        j.wake.notify();
}

void VoiceWorker::runJobsBefore (std::int64_t position)
{
    auto& j = *jobs;

    // Every job with samples before `position` must have run, including jobs read as silence
    // while a stalled worker held them up: later jobs run only after them.
    auto needed = j.done.load (std::memory_order_acquire);
    while (needed < queued && j.jobs[(size_t) (needed & j.jobMask)].start < position)
        ++needed;

    double giveUpAt = -1.0;
    for (;;)
    {
        const auto ran = j.done.load (std::memory_order_acquire);
        if (ran >= needed)
            return;

        if (j.tryClaim())
        {
            // The worker has not got to them: run them here.
            while (j.done.load (std::memory_order_relaxed) < needed)
                j.runNext (false);
            j.releaseClaim();
            return;
        }

        // The worker is inside a job: wait for it, but never for long, and only once for a job
        // that has already kept us waiting that long.
        if (ran == abandonedJob)
            return;
        const double now = secondsNow();
        if (giveUpAt < 0.0)
            giveUpAt = now + (offline ? offlineWaitLimit : waitLimit);
        else if (now >= giveUpAt)
        {
            abandonedJob = ran;
            return;
        }
        std::this_thread::yield();
    }
}

void VoiceWorker::read (float* const* output, std::int64_t from, int count)
{
    auto& j = *jobs;
    const auto ran = j.done.load (std::memory_order_acquire);
    const std::int64_t end = from + count;

    auto silence = [&] (std::int64_t a, std::int64_t b)
    {
        for (int ch = 0; ch < channels; ++ch)
            std::fill (output[ch] + (a - from), output[ch] + (b - from), 0.0f);
    };

    // Positions before the first sample, and samples dropped, read as silence.
    std::int64_t cursor = from;
    bool missed = false;
    for (auto k = firstUnread; k < queued && cursor < end; ++k)
    {
        const auto& job = j.jobs[(size_t) (k & j.jobMask)];
        const auto jobEnd = job.start + job.count;
        if (jobEnd <= cursor)
            continue;
        if (job.start >= end)
            break;
        if (job.start > cursor)
        {
            silence (cursor, job.start);
            cursor = job.start;
        }

        const auto stop = std::min (jobEnd, end);
        if (k < ran)
        {
            for (int ch = 0; ch < channels; ++ch)
                for (auto p = cursor; p < stop; ++p)
                    output[ch][p - from] = j.output[(size_t) ch][(size_t) (p & j.ringMask)];
        }
        else
        {
            silence (cursor, stop);
            missed = true;
        }
        cursor = stop;
    }
    silence (cursor, end);

    while (firstUnread < queued)
    {
        const auto& job = j.jobs[(size_t) (firstUnread & j.jobMask)];
        if (job.start + job.count > end)
            break;
        ++firstUnread;
    }

    if (missed)
        j.misses.fetch_add (1, std::memory_order_relaxed);
}
} // namespace tslv
