/*
 * Holds the table of platforms the update list knows and the hand-over words each uses, and
 * answers lookups into it. macOS and Windows share the installer wording and Linux uses the folder
 * wording. platformInfo matches a key exactly, and for any key not in the table it falls back on
 * the macOS or Windows row. thisPlatformKey picks this build's key at compile time.
 */
#include "update/Platform.h"

#include <array>

namespace orlensound::update
{
namespace
{
    constexpr HandOverTexts toTheInstaller {
        "Download and install",
        "Close your DAW to finish",
        "The installer opens next. Save your session and quit your DAW (and any other app using {name}) before you "
        "click Install -- a plug-in that is in use cannot be replaced.",
        "Open the installer",
        "The installer is open",
        "Save your work, close your DAW, then follow the installer's steps. {name} {version} is ready the next time "
        "you open your DAW.",
        "The installer didn't open",
    };

    // Linux has no installer: the checked archive's folder opens, and the musician puts
    // the plug-in in place.
    constexpr HandOverTexts toTheFolder {
        "Download",
        "The download is ready",
        "Its folder opens next. Save your session and quit your DAW (and any other app using {name}) before you "
        "unpack it over the plug-in you have -- a plug-in that is in use cannot be replaced.",
        "Open the folder",
        "The download's folder is open",
        "Save your work and close your DAW, then unpack the download and put {name} in place of the one you have. "
        "{name} {version} is ready the next time you open your DAW.",
        "The download's folder didn't open",
    };

    // Row order matters: platformInfo's fallback returns row 0 for macOS and row 1 for Windows, so
    // reordering these rows changes what unknown keys get.
    constexpr std::array<PlatformInfo, 3> platforms { {
        { "mac-universal", "macOS", ".pkg", toTheInstaller },
        { "win-x64", "Windows", "-Setup.exe", toTheInstaller },
        { "linux-x64", "Linux", ".tar.gz", toTheFolder },
    } };
} // namespace

std::span<const PlatformInfo> knownPlatforms() { return platforms; }

const PlatformInfo& platformInfo (const juce::String& platformKey)
{
    for (const auto& platform : platforms)
        if (platformKey == platform.key)
            return platform;

    // Example: "mac-arm64" is not in the table but begins with "mac", so it gets the macOS row;
    // "linux-arm64" also misses the table and gets the Windows row, not the Linux one.
    return platformKey.startsWith ("mac") ? platforms[0] : platforms[1];
}

// Any build that is neither macOS nor Windows by JUCE's platform macros reports the Linux key.
juce::String thisPlatformKey()
{
#if JUCE_MAC
    return "mac-universal";
#elif JUCE_WINDOWS
    return "win-x64";
#else
    return "linux-x64";
#endif
}
} // namespace orlensound::update
