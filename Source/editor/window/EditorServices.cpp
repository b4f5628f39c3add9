/*
 * Builds the default EditorServices: web pages and folders are opened by the platform, the clock
 * is the high-resolution millisecond counter, and display facts come from the desktop's display
 * list.
 */
#include "editor/window/EditorServices.h"

#include "update/Launcher.h"

namespace brisel
{
namespace
{
    void showInFileManager (const juce::File& folder)
    {
#if JUCE_LINUX || JUCE_BSD
        // The library's own launch goes through "sh -c"; start the opener directly.
        orlensound::update::runProgram ({ "xdg-open", folder.getFullPathName() }, 0, {});
#else
        folder.startAsProcess();
#endif
    }

    std::optional<juce::Rectangle<int>> displayUserArea (const juce::Component& component)
    {
        const auto& displays = juce::Desktop::getInstance().getDisplays();
        // A hidden component has no screen bounds, so a 1 x 1 rectangle at the origin picks the
        // display that holds the origin.
        const auto probe = component.isShowing() ? component.getScreenBounds() : juce::Rectangle<int> (0, 0, 1, 1);

        for (const auto& display : displays.displays)
            if (display.totalArea.contains (probe.getCentre()))
                return display.userArea;

        // Falls back to the primary display; nullopt only when none is known.
        if (const auto* primary = displays.getPrimaryDisplay())
            return primary->userArea;

        return std::nullopt;
    }
} // namespace

EditorServices defaultServices()
{
    EditorServices services;
    services.openPage = [] (const juce::String& address) { orlensound::update::openWebPage (address); };
    services.openFolder = showInFileManager;
    services.nowMs = [] { return juce::Time::getMillisecondCounterHiRes(); };
    services.userArea = displayUserArea;
    services.displayScale = [] (const juce::Component& c)
    { return (double) juce::Component::getApproximateScaleFactorForComponent (&c); };
    return services;
}
} // namespace brisel
