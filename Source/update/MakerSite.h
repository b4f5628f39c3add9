#pragma once

#include <juce_core/juce_core.h>

namespace orlensound::update
{
// The maker's web addresses, kept together so that moving the site is one edit.
inline constexpr const char* kDownloadHost = "downloads.orlensound.com";
inline constexpr const char* kHomePage = "https://orlensound.com";

inline juce::String updateListAddress() { return juce::String ("https://") + kDownloadHost + "/updates/manifest.json"; }
} // namespace orlensound::update
