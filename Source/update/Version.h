#pragma once

#include <juce_core/juce_core.h>

#include <optional>
#include <vector>

namespace orlensound::update
{
// A release or system version of one to four numeric parts, most significant first.
struct Version
{
    std::vector<int> parts;

    // Accepts an optional leading "v"/"V" and 1 to 4 dot-separated parts of at most 6 digits.
    static std::optional<Version> parse (const juce::String& text);

    // -1 when this version is older than the other, 0 when equal, 1 when newer.
    // Missing parts count as 0, so 1.0 equals 1.0.0.
    int compare (const Version& other) const;

    juce::String toString() const;
};

// The running system's version, read from the platform library's system name.
std::optional<Version> thisOsVersion();

// The rule behind thisOsVersion: the last space-separated piece of the name that
// begins with a digit, parsed as a version.
std::optional<Version> osVersionFromName (const juce::String& systemName);
} // namespace orlensound::update
