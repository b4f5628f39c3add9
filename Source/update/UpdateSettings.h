#pragma once

#include "update/DownloadFolders.h"
#include "update/Launcher.h"
#include "update/MakerSite.h"
#include "update/Platform.h"
#include "update/UpdatePublicKey.h"
#include "update/Version.h"

#include <juce_core/juce_core.h>

#include <array>
#include <functional>
#include <optional>

namespace orlensound::update
{
// Everything the update checker takes from outside its own logic. The defaults are
// what the product uses; tests replace them to run against a local server with
// throwaway keys and without starting real programs.
struct UpdateSettings
{
    juce::String updateListAddress = orlensound::update::updateListAddress();
    std::array<unsigned char, 32> publicKey = kUpdatePublicKey;
    // Lets "http://" addresses on this computer through the address rules; never
    // set in the product.
    bool allowHttpLocal = false;
    juce::String platformKey = thisPlatformKey();
    std::optional<Version> systemVersion = thisOsVersion();
    juce::File downloadRoot = defaultDownloadRoot();
    juce::String homePage = kHomePage;
    // How long cancelling or replacing a job waits for it before handing it off to end by
    // itself (closing hands it off at once).
    int stopTimeoutMs = 8000;

    std::function<juce::String (const juce::File&, const std::function<bool()>&)> launch = launchInstaller;
    std::function<void (const juce::String&)> openPage = openWebPage;
};
} // namespace orlensound::update
