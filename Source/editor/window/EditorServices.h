#pragma once

#include "update/UpdateSettings.h"

#include <juce_gui_basics/juce_gui_basics.h>

#include <functional>
#include <optional>

namespace brisel
{
/** What the editor takes from the world around it. The defaults are the product's;
    tests replace them to run without a browser, a file manager or a real clock, and
    against a local update server. */
struct EditorServices
{
    /** The update checker's outside world (server, key, launcher, download folder). */
    orlensound::update::UpdateSettings updates {};
    /** Opens a web page in the default browser. */
    std::function<void (const juce::String& address)> openPage;
    /** Shows a folder in the system's file manager. */
    std::function<void (const juce::File& folder)> openFolder;
    /** Milliseconds of a steady high-resolution clock, for the UI tick. */
    std::function<double()> nowMs;
    /** The user area of the display the component is on (or would open on); none when
        no display is known. */
    std::function<std::optional<juce::Rectangle<int>> (const juce::Component&)> userArea;
    /** The display's scale factor (physical pixels per logical pixel) for the component. */
    std::function<double (const juce::Component&)> displayScale;
};

/** The product's services: the default browser and file manager (started directly,
    never through a shell), the system clock and the desktop's displays. */
EditorServices defaultServices();
} // namespace brisel
