#pragma once

#include "StackDump.h"

#include <pthread.h>
#include <time.h>

#include <atomic>
#include <chrono>
#include <cstdint>
#include <cstdio>
#include <functional>
#include <thread>

namespace stress
{
/** CPU time the calling thread has used, in seconds. */
inline double threadCpuSeconds()
{
    timespec t {};
    ::clock_gettime (CLOCK_THREAD_CPUTIME_ID, &t);
    return (double) t.tv_sec + 1.0e-9 * (double) t.tv_nsec;
}

/** Watches the calls into the plug-in from a thread of its own. A timed call (processBlock) that
    has taken longer than `slowSeconds` gets every thread's stack written (once per call) and a
    "SLOW" line; any call that has taken longer than `hangSeconds` gets the stacks again, a "HANG"
    line, and ends the process with exit code 3, so the run goes on without it. Each line says how
    much CPU time the calling thread spent in the call so far: about the wall time for a loop that
    does not end, far less for a thread that waits or that the machine's load starves. */
class BlockWatchdog
{
public:
    static constexpr int hangExitCode = 3;

    BlockWatchdog (juce::File stackFile, double slowSeconds, double hangSeconds) :
        stacks (std::move (stackFile)), slow (slowSeconds), hang (hangSeconds)
    {
        allowStackDumps();
        thread = std::thread ([this] { run(); });
    }

    ~BlockWatchdog()
    {
        stopping = true;
        thread.join();
    }

    /** Around each call: `what` and `index` name it in the reports ("block 17 (512 samples)");
        only a timed call counts as slow. */
    void enter (const char* what, std::int64_t index, int size, bool timed)
    {
        callTimed.store (timed);
        callIndex.store (index);
        callSize.store (size);
        callName.store (what);
        clockid_t clock {};
        if (::pthread_getcpuclockid (::pthread_self(), &clock) == 0)
            callerClock.store (clock);
        callerCpuAtStart.store (threadCpuSeconds());
        startedNs.store (nowNs());
    }

    void leave() { startedNs.store (0); }

    /** Calls that took longer than `slowSeconds`. */
    int slowCalls() const { return slowCount.load(); }

    /** Times the watchdog's own 20 ms sleep lasted over half a second, and the longest (seconds):
        the whole process went without CPU that long, as a machine's load can starve it. */
    int stalls() const { return stallCount.load(); }
    double longestStall() const { return longestStallSeconds.load(); }

    /** True when the stacks were dumped during the timed call with this index: its time then
        includes gdb's, and says nothing about the plug-in. */
    bool dumpedDuring (std::int64_t index) const { return dumpedIndex.load() == index; }

private:
    static std::int64_t nowNs()
    {
        return std::chrono::duration_cast<std::chrono::nanoseconds> (
                   std::chrono::steady_clock::now().time_since_epoch())
            .count();
    }

    juce::String describe() const
    {
        return juce::String (callName.load()) + " " + juce::String (callIndex.load()) + " (" +
               juce::String (callSize.load()) + " samples)";
    }

    /** CPU seconds the watched thread has spent in the present call. */
    double callerCpuInCall() const
    {
        timespec t {};
        if (::clock_gettime (callerClock.load(), &t) != 0)
            return -1.0;
        return (double) t.tv_sec + 1.0e-9 * (double) t.tv_nsec - callerCpuAtStart.load();
    }

    void run()
    {
        std::int64_t reported = -1;
        while (!stopping)
        {
            const auto beforeSleep = nowNs();
            std::this_thread::sleep_for (std::chrono::milliseconds (20));
            const double slept = (double) (nowNs() - beforeSleep) * 1.0e-9;
            if (slept > 0.5)
            {
                ++stallCount;
                longestStallSeconds.store (std::max (longestStallSeconds.load(), slept));
            }
            const auto started = startedNs.load();
            if (started == 0)
                continue;
            const double seconds = (double) (nowNs() - started) * 1.0e-9;
            const auto index = callIndex.load();

            if (callTimed.load() && seconds > slow && reported != index)
            {
                reported = index;
                ++slowCount;
                std::printf ("SLOW %s %.3f s (cpu %.3f s) stacks %s\n", describe().toRawUTF8(), seconds,
                             callerCpuInCall(), stacks.getFullPathName().toRawUTF8());
                std::fflush (stdout);
                dumpedIndex.store (index);
                dumpStacks (::getpid(), stacks, "over " + juce::String (slow, 2) + " s in " + describe());
            }
            if (seconds > hang && startedNs.load() == started)
            {
                const double cpu = callerCpuInCall();
                dumpStacks (::getpid(), stacks, "over " + juce::String (hang, 0) + " s in " + describe());
                std::printf ("HANG %s %.3f s (cpu %.3f s) stacks %s\n", describe().toRawUTF8(), seconds, cpu,
                             stacks.getFullPathName().toRawUTF8());
                std::fflush (stdout);
                std::_Exit (hangExitCode);
            }
        }
    }

    juce::File stacks;
    double slow, hang;
    std::atomic<std::int64_t> startedNs { 0 }, callIndex { -1 }, dumpedIndex { -1 };
    std::atomic<int> callSize { 0 }, slowCount { 0 };
    std::atomic<const char*> callName { "" };
    std::atomic<clockid_t> callerClock { CLOCK_THREAD_CPUTIME_ID };
    std::atomic<double> callerCpuAtStart { 0.0 }, longestStallSeconds { 0.0 };
    std::atomic<int> stallCount { 0 };
    std::atomic<bool> callTimed { false }, stopping { false };
    std::thread thread;
};
} // namespace stress
