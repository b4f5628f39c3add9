#pragma once

#include <juce_core/juce_core.h>

namespace orlensound::update
{
// True when the address is https (or, with allowHttpLocal, http to this computer)
// on one of the allowed hosts, with no user part, escapes or white space.
bool urlAllowed (const juce::String& address, const juce::StringArray& allowedHosts, bool allowHttpLocal);

// True when a page address from the update list may be handed to the system's
// browser launcher: https, a plain host, and none of the characters that could
// change what a command line does (quotes, backquote, dollar, backslash,
// white space or control characters).
bool pageSafeToOpen (const juce::String& address);
} // namespace orlensound::update
