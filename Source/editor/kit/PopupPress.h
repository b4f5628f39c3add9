#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

#include <functional>
#include <utility>

namespace brisel
{
/** Routes a pop-up-menu press (the right button; on macOS also a click with Control
    held) to a widget's secondary action and keeps the whole gesture, drags and the
    release included, away from the button, so that it never clicks or toggles. */
class PopupPress
{
public:
    /** At a press: calls onPopupClick (when set) for a pop-up press and returns true,
        meaning the button must not see the press. */
    bool takePress (const juce::MouseEvent& event, const std::function<void()>& onPopupClick)
    {
        active = event.mods.isPopupMenu();
        if (active && onPopupClick)
            onPopupClick();
        return active;
    }

    /** During a drag: true while the current press is a pop-up press. */
    bool takeDrag() const noexcept { return active; }

    /** At the release: true when it ends a pop-up press, which is then over. */
    bool takeRelease() noexcept { return std::exchange (active, false); }

private:
    bool active = false;
};
} // namespace brisel
