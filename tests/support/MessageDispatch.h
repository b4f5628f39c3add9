#pragma once

#include <juce_events/juce_events.h>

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
} // namespace tslv_test
