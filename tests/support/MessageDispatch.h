#pragma once

#include <juce_events/juce_events.h>

#include <atomic>
#include <chrono>
#include <functional>
#include <thread>

namespace juce::detail
{
// JUCE's own per-platform single-message dispatch (its modal loops use it; this build turns
// them off). Tests and tools use it to run what was queued for the message thread.
bool dispatchNextMessageOnSystemQueue (bool returnIfNoPendingMessages);
} // namespace juce::detail

namespace tslv_test
{
/** Handles one waiting message; false when there was none. */
inline bool dispatchNextMessage() { return juce::detail::dispatchNextMessageOnSystemQueue (true); }

/** Runs the message loop until done() holds or the time runs out; true when done() held. */
inline bool pumpMessagesUntil (const std::function<bool()>& done, int timeoutMs = 5000)
{
    const auto end = std::chrono::steady_clock::now() + std::chrono::milliseconds (timeoutMs);
    while (!done())
    {
        if (std::chrono::steady_clock::now() > end)
            return false;
        if (!dispatchNextMessage())
            std::this_thread::sleep_for (std::chrono::milliseconds (1));
    }
    return true;
}

/** Runs `action` on a host thread of its own while the message thread goes on with its loop;
    false when it did not end within the time. */
inline bool onAHostThread (const std::function<void()>& action, int timeoutMs = 10000)
{
    std::atomic<bool> done { false };
    std::thread host (
        [&]
        {
            action();
            done = true;
        });
    const bool ended = pumpMessagesUntil ([&] { return done.load(); }, timeoutMs);
    host.join();
    return ended;
}
} // namespace tslv_test
