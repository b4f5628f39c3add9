#include "update/Platform.h"

#include <array>

namespace orlensound::update
{
namespace
{
    constexpr std::array<PlatformInfo, 3> platforms { {
        { "mac-universal", "macOS", ".pkg" },
        { "win-x64", "Windows", "-Setup.exe" },
        { "linux-x64", "Linux", ".tar.gz" },
    } };
} // namespace

const PlatformInfo& platformInfo (const juce::String& platformKey)
{
    for (const auto& platform : platforms)
        if (platformKey == platform.key)
            return platform;

    return platformKey.startsWith ("mac") ? platforms[0] : platforms[1];
}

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
