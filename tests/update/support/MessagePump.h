#pragma once

#include <juce_events/juce_events.h>

#include "support/MessageDispatch.h"
#include <functional>

namespace update_test
{
// Runs queued messages until done() holds or timeoutMs passes; returns done().
inline bool pumpUntil (const std::function<bool()>& done, int timeoutMs = 10000)
{
    const auto giveUpAt = juce::Time::getMillisecondCounter() + (juce::uint32) timeoutMs;

    while (!done())
    {
        if (juce::Time::getMillisecondCounter() > giveUpAt)
            return false;

        if (!tslv_test::dispatchNextMessage())
            juce::Thread::sleep (2);
    }

    return true;
}

// Runs queued messages for a while, whatever happens.
inline void pumpFor (int milliseconds)
{
    pumpUntil ([] { return false; }, milliseconds);
}
} // namespace update_test
