#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

#include <functional>

namespace brisel
{
/** A pop-up-menu press (the right button; on macOS also a click with Control held)
    goes to the widget's secondary action, when it has one, and never to its normal
    click. Returns whether the press was such a press, so the caller can swallow it. */
inline bool takePopupPress (const juce::MouseEvent& event, const std::function<void()>& onPopupClick)
{
    if (!event.mods.isPopupMenu())
        return false;
    if (onPopupClick)
        onPopupClick();
    return true;
}
} // namespace brisel
