#include "ModuleThreads.h"

#include <algorithm>
#include <chrono>
#include <condition_variable>
#include <mutex>
#include <thread>
#include <vector>

#if JUCE_WINDOWS
#include <windows.h>
#else
#include <dlfcn.h>
#endif

#if JUCE_LINUX
#include <cerrno>
#include <sys/syscall.h>
#include <unistd.h>
#endif

namespace tslv::moduleThreads
{
namespace
{
    using Clock = std::chrono::steady_clock;

    struct Registry
    {
        std::mutex mutex;
        std::condition_variable changed;
        int unfinished = 0;
        // Threads that have finished their work but may still be on their way out through
        // the thread library's code in this module (Linux task ids).
        std::vector<long> leaving;
        std::vector<std::unique_ptr<juce::Thread>> orphans;
    };

    Registry& registry()
    {
        // Never destroyed: a thread may still report to it while the process exits.
        static auto& instance = *new Registry();
        return instance;
    }

#if JUCE_LINUX
    long thisThreadId() { return (long) ::syscall (SYS_gettid); }

    // A task that has exited cannot be signalled; signal 0 only asks.
    bool hasLeft (long id) { return ::syscall (SYS_tgkill, (long) ::getpid(), id, 0) != 0 && errno == ESRCH; }
#endif

    /** Under the lock: drops the threads that have left and hands back the orphans whose
        threads have ended, for deleting outside the lock. */
    std::vector<std::unique_ptr<juce::Thread>> tidyUp (Registry& r)
    {
#if JUCE_LINUX
        std::erase_if (r.leaving, hasLeft);
#endif
        std::vector<std::unique_ptr<juce::Thread>> ended;
        for (auto& orphan : r.orphans)
            if (!orphan->isThreadRunning())
                ended.push_back (std::move (orphan));
        std::erase (r.orphans, nullptr);
        return ended;
    }
} // namespace

void starting()
{
    auto& r = registry();
    const std::lock_guard<std::mutex> lock (r.mutex);
    ++r.unfinished;
}

void notStarted()
{
    auto& r = registry();
    {
        const std::lock_guard<std::mutex> lock (r.mutex);
        --r.unfinished;
    }
    r.changed.notify_all();
}

Running::Running() = default;

Running::~Running()
{
    auto& r = registry();
    {
        const std::lock_guard<std::mutex> lock (r.mutex);
#if JUCE_LINUX
        r.leaving.push_back (thisThreadId());
#endif
        --r.unfinished;
    }
    r.changed.notify_all();
}

void adopt (std::unique_ptr<juce::Thread> thread)
{
    auto& r = registry();
    std::vector<std::unique_ptr<juce::Thread>> ended;
    {
        const std::lock_guard<std::mutex> lock (r.mutex);
        r.orphans.push_back (std::move (thread));
        ended = tidyUp (r);
    }
}

bool waitForAll (int timeoutMs)
{
    auto& r = registry();
    const auto giveUpAt = Clock::now() + std::chrono::milliseconds (juce::jmax (0, timeoutMs));
    std::vector<std::unique_ptr<juce::Thread>> ended;
    std::unique_lock<std::mutex> lock (r.mutex);

    if (!r.changed.wait_until (lock, giveUpAt, [&r] { return r.unfinished == 0; }))
        return false;

    // Every thread has finished its work; wait until each has left our code too.
    for (;;)
    {
        auto tidied = tidyUp (r);
        std::move (tidied.begin(), tidied.end(), std::back_inserter (ended));
        if (r.leaving.empty() && r.orphans.empty())
            break;
        if (Clock::now() > giveUpAt)
            return false;
        lock.unlock();
        std::this_thread::sleep_for (std::chrono::milliseconds (1));
        lock.lock();
    }

#if !JUCE_LINUX
    // No way to see a thread leave here: give the last few instructions a moment.
    lock.unlock();
    std::this_thread::sleep_for (std::chrono::milliseconds (20));
#endif
    return true;
}

int running()
{
    auto& r = registry();
    const std::lock_guard<std::mutex> lock (r.mutex);
    return r.unfinished;
}

void keepModuleLoaded()
{
    static const char anchor = 0; // any address inside this module

#if JUCE_WINDOWS
    HMODULE module = nullptr;
    GetModuleHandleExW (GET_MODULE_HANDLE_EX_FLAG_FROM_ADDRESS | GET_MODULE_HANDLE_EX_FLAG_PIN,
                        reinterpret_cast<LPCWSTR> (&anchor), &module);
#else
    Dl_info info {};
    if (dladdr (&anchor, &info) != 0 && info.dli_fname != nullptr)
        dlopen (info.dli_fname, RTLD_LAZY | RTLD_NOLOAD | RTLD_NODELETE); // never closed, on purpose
#endif
}

void releaseModule (int timeoutMs)
{
    if (!waitForAll (timeoutMs))
        keepModuleLoaded();
}
} // namespace tslv::moduleThreads
