#pragma once

#include <juce_events/juce_events.h>

#include <functional>

namespace juce
{
// The library's own single-message dispatch (used by its modal loops, which this
// build turns off); tests use it to run hand-backs queued for the message thread.
bool dispatchNextMessageOnSystemQueue (bool returnIfNoPendingMessages);
} // namespace juce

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

        if (!juce::dispatchNextMessageOnSystemQueue (true))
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
