#pragma once

#include <juce_core/juce_core.h>

#include <span>

namespace orlensound::update
{
// The card's words for handing a verified download over to the system: an installer on
// macOS and Windows, the download's folder on Linux. In the bodies, {name} and {version}
// stand for the release's name and version.
struct HandOverTexts
{
    const char* downloadButton; // offering the release
    const char* readyTitle;     // downloaded and checked
    const char* readyBody;
    const char* openButton;
    const char* openedTitle; // handed over
    const char* openedBody;
    const char* notOpenedTitle; // the system would not take it
};

// What a platform key in the update list means for messages and file names.
struct PlatformInfo
{
    const char* key;
    const char* osWord;          // the system's name in card texts
    const char* installerEnding; // appended to the installer's file name
    HandOverTexts handOver;
};

// Every platform this code knows, one row each.
std::span<const PlatformInfo> knownPlatforms();

// The entry for a key. Keys not in the table fall back on the older rule:
// a key beginning with "mac" reads as macOS, any other as Windows.
const PlatformInfo& platformInfo (const juce::String& platformKey);

// The key this build looks up in the update list.
juce::String thisPlatformKey();
} // namespace orlensound::update
