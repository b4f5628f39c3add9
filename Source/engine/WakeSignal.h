#pragma once

#include <atomic>
#include <cstdint>

namespace tslv
{
/** Wakes a sleeping thread without a lock, so that the audio thread may call `notify`.

    A counter that the sleeper waits on with C++20's atomic wait: a 32-bit atomic maps onto the
    system's own wait-on-address call (futex on Linux, __ulock on macOS, WaitOnAddress on
    Windows), so `notify` is one atomic increment and, only while someone sleeps, one system call
    that wakes without blocking or allocating. A notify between `current` and `wait` is never
    lost: the counter has moved, so `wait` returns at once. */
class WakeSignal
{
public:
    std::uint32_t current() const noexcept { return count.load (std::memory_order_acquire); }

    /** Sleeps until the counter differs from `seen` (returns at once when it already does). */
    void wait (std::uint32_t seen) const noexcept { count.wait (seen, std::memory_order_acquire); }

    void notify() noexcept
    {
        count.fetch_add (1, std::memory_order_release);
        count.notify_one();
    }

    void notifyAll() noexcept
    {
        count.fetch_add (1, std::memory_order_release);
        count.notify_all();
    }

private:
    std::atomic<std::uint32_t> count { 0 };
};
} // namespace tslv
