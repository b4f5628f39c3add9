#pragma once

#include <chrono>
#include <functional>
#include <thread>

namespace test_support
{
/** Polls until done() holds, for work another thread does, or until `timeout` has passed; true
    when it held. (On the message thread, wait with its loop running instead.) */
inline bool waitFor (const std::function<bool()>& done, std::chrono::milliseconds timeout = std::chrono::seconds (10))
{
    const auto end = std::chrono::steady_clock::now() + timeout;
    while (!done())
    {
        if (std::chrono::steady_clock::now() > end)
            return done();
        std::this_thread::sleep_for (std::chrono::milliseconds (1));
    }
    return true;
}
} // namespace test_support
