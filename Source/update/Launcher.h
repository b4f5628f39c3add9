#pragma once

#include <juce_core/juce_core.h>

#include <functional>

namespace orlensound::update
{
// Hands a verified download to the system: on macOS the installer application, on
// Windows the installer itself, on Linux (which has no installer) the file manager
// showing the download's folder. Programs are started with arguments, never through
// a shell, and a launcher that starts but fails counts as a failure. Returns an
// error text, empty on success. Waits for the launcher's answer until shouldStop.
juce::String launchInstaller (const juce::File& file, const std::function<bool()>& shouldStop = {});

// Opens a web page in the default browser without passing it through a shell.
void openWebPage (const juce::String& address);

// Starts a program with arguments (no shell, no output) and, unless waitMs is 0,
// waits up to waitMs (at most longestLaunchWaitMs) for it to end, or until shouldStop.
// On Linux and macOS the program is started through a short-lived intermediate process
// that answers for it, so a program that runs on (a browser, a file manager) is left to
// the system and no thread of ours waits for it. Used by the two functions above.
struct LaunchOutcome
{
    bool started = false;
    bool ended = false;     // it ended within the wait
    bool succeeded = false; // it ended with exit status 0
};

inline constexpr int longestLaunchWaitMs = 5000;

LaunchOutcome runProgram (const juce::StringArray& arguments, int waitMs, const std::function<bool()>& shouldStop);
} // namespace orlensound::update
