#include "VoiceWorkerThread.h"

#include "ModuleThreads.h"

#include <thread>

namespace tslv
{
VoiceWorkerThread::VoiceWorkerThread (std::shared_ptr<VoiceJobs> jobsToRun) :
    juce::Thread ("Tessaline voice"), jobs (std::move (jobsToRun))
{
}

VoiceWorkerThread::~VoiceWorkerThread()
{
    // Only ever deleted once its thread has ended (see stop).
    stopThread (-1);
}

std::unique_ptr<VoiceWorkerThread> VoiceWorkerThread::launch (std::shared_ptr<VoiceJobs> jobs, double periodMs)
{
    auto thread = std::make_unique<VoiceWorkerThread> (jobs);
    moduleThreads::starting();

#if JUCE_WINDOWS
    // JUCE's real-time start on Windows also moves the whole host process into the real-time
    // priority class, which is not ours to change: the thread takes the priority just below
    // time-critical instead, above the host's ordinary threads and below its audio threads.
    bool started = thread->startThread (Priority::high);
#else
    // macOS: a time-constraint thread that expects a quarter of the period's work, half at most.
    // Linux: the lowest round-robin real-time priority, above every ordinary thread and below the
    // host's audio threads, where the system grants real-time scheduling at all.
    const auto options = RealtimeOptions {}
                             .withPriority (0)
                             .withPeriodMs (periodMs)
                             .withProcessingTimeMs (0.25 * periodMs)
                             .withMaximumProcessingTimeMs (0.5 * periodMs);
    bool started = thread->startRealtimeThread (options);
    if (!started)
    {
        // A thread that failed its real-time upgrade keeps its handle in JUCE 7 (macOS) and its
        // object would wait for it for ever; that object is let go, and a plain thread starts.
        if (thread->isThreadRunning())
            (void) thread.release();
        thread = std::make_unique<VoiceWorkerThread> (jobs);
        started = thread->startThread (Priority::highest);
    }
#endif

    if (!started)
    {
        moduleThreads::notStarted();
        return nullptr;
    }
    return thread;
}

void VoiceWorkerThread::stop (std::unique_ptr<VoiceWorkerThread> thread, int timeoutMs)
{
    if (thread == nullptr)
        return;

    auto& j = *thread->jobs;
    thread->signalThreadShouldExit();
    j.exit.store (true);
    j.wake.notifyAll();

    // The thread looks at the exit flag whenever it holds the claim, before it runs a job; so once
    // the claim is ours it is done with the voice. The job in hand, if any, is one chunk.
    while (!j.tryClaim())
        std::this_thread::sleep_for (std::chrono::milliseconds (1));

    if (!thread->waitForThreadToExit (timeoutMs))
        moduleThreads::adopt (std::move (thread));
}

void VoiceWorkerThread::run()
{
    const moduleThreads::Running running;
    auto& j = *jobs;

    for (;;)
    {
        const auto seen = j.wake.current();
        if (j.exit.load())
            return;

        if (!j.pending())
        {
            j.wake.wait (seen);
            continue;
        }

        if (!j.tryClaim())
        {
            // The audio thread is running jobs it could not wait for; it leaves the rest to us.
            std::this_thread::yield();
            continue;
        }

        if (j.exit.load())
        {
            j.releaseClaim();
            return;
        }
        j.runNext (true);
        j.releaseClaim();
    }
}
} // namespace tslv
