#pragma once

#include "VoiceJobs.h"

#include <juce_core/juce_core.h>

#include <memory>

namespace tslv
{
/** The thread that runs the voice's queued jobs: it sleeps on the jobs' wake signal, and once
    woken runs every job waiting, taking the claim for one job at a time so that the audio thread
    can step in between two jobs.

    It shares the jobs with the engine and keeps them alive itself, so that a thread that did not
    stop in time can outlive the engine: it is then handed to the module's thread keeper
    (ModuleThreads.h). Once stopping has begun it never touches the voice again. */
class VoiceWorkerThread : public juce::Thread
{
public:
    /** Starts a thread for these jobs, with real-time scheduling where the system grants it
        (periodMs: about how often it will have a shifter block to run). Null when no thread
        could be started. */
    static std::unique_ptr<VoiceWorkerThread> launch (std::shared_ptr<VoiceJobs> jobs, double periodMs);

    /** Stops the thread: from then on it never touches the voice, and once the job in hand (if
        any) is done the claim belongs to the caller, who must release it. Waits up to timeoutMs
        for the thread to end, and otherwise hands it to the module's thread keeper. */
    static void stop (std::unique_ptr<VoiceWorkerThread> thread, int timeoutMs);

    explicit VoiceWorkerThread (std::shared_ptr<VoiceJobs> jobs);
    ~VoiceWorkerThread() override;

    void run() override;

private:
    std::shared_ptr<VoiceJobs> jobs;
};
} // namespace tslv
