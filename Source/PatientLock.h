#pragma once

#include <chrono>
#include <condition_variable>
#include <mutex>
#include <thread>

namespace tslv
{
/** A lock its holder may take again, that others wait for only so long.

    Made of a plain mutex and a condition variable rather than std::recursive_timed_mutex, whose
    timed wait goes through pthread_mutex_clocklock: ThreadSanitizer does not see that call, and
    then reports every release of the lock as the release of a lock nobody holds. */
class PatientLock
{
public:
    /** Takes the lock, waiting at most `patience` for another thread to give it up; false when
        it could not be had in that time. */
    bool tryLockFor (std::chrono::milliseconds patience)
    {
        const auto me = std::this_thread::get_id();
        std::unique_lock<std::mutex> lock (mutex);
        if (depth > 0 && owner == me)
        {
            ++depth;
            return true;
        }
        if (!released.wait_for (lock, patience, [this] { return depth == 0; }))
            return false;
        owner = me;
        depth = 1;
        return true;
    }

    /** Gives back one taking of the lock; only its holder calls this. */
    void unlock()
    {
        {
            const std::lock_guard<std::mutex> lock (mutex);
            if (--depth > 0)
                return;
            owner = {};
        }
        released.notify_one();
    }

    /** Holds the lock for a scope if it can be had within its patience. */
    class Scope
    {
    public:
        Scope (PatientLock& lockToTake, std::chrono::milliseconds patience) :
            lock (lockToTake), held (lockToTake.tryLockFor (patience))
        {
        }
        ~Scope()
        {
            if (held)
                lock.unlock();
        }
        bool isHeld() const { return held; }

    private:
        PatientLock& lock;
        const bool held;

        Scope (const Scope&) = delete;
        Scope& operator= (const Scope&) = delete;
    };

private:
    std::mutex mutex;
    std::condition_variable released;
    std::thread::id owner;
    int depth = 0;
};
} // namespace tslv
