#pragma once

#include "editor/kit/KitKey.h"
#include "editor/kit/PopupPress.h"

#include <functional>

namespace tslvkit
{
/** A key that shows its name over the chosen value (KEY / C#) and opens a menu of
    choices when clicked; it never toggles. A pop-up press goes to onPopupClick. */
class SelectKey : public briselkit::Key
{
public:
    SelectKey (const briselkit::KitFonts& fonts, briselkit::Finish finish, juce::String name, juce::Colour accent);

    std::function<void()> onPopupClick;

    /** Shows the label over the value, upper-cased; an unchanged text is left alone. */
    void setValueText (const juce::String& value);

    const juce::String& getLabel() const noexcept { return label; }

    void mouseDown (const juce::MouseEvent& event) override;
    void mouseDrag (const juce::MouseEvent& event) override;
    void mouseUp (const juce::MouseEvent& event) override;

private:
    brisel::PopupPress popupPress;
    const juce::String label;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (SelectKey)
};
} // namespace tslvkit
