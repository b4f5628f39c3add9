#pragma once

#include <juce_core/juce_core.h>

namespace orlensound::update
{
// What a platform key in the update list means for messages and file names.
struct PlatformInfo
{
    const char* key;
    const char* osWord;          // the system's name in card texts
    const char* installerEnding; // appended to the installer's file name
};

// The entry for a key. Keys not in the table fall back on the older rule:
// a key beginning with "mac" reads as macOS, any other as Windows.
const PlatformInfo& platformInfo (const juce::String& platformKey);

// The key this build looks up in the update list.
juce::String thisPlatformKey();
} // namespace orlensound::update
