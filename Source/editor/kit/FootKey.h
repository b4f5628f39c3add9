#pragma once

#include "editor/kit/KitKey.h"
#include "editor/kit/PopupPress.h"

#include <functional>

namespace tslvkit
{
/** A toggle key of the foot area (DOUBLE, LOW LATENCY) with an LED that is lit while on.
    A pop-up press goes to onPopupClick and never toggles. */
class FootKey : public briselkit::Key
{
public:
    FootKey (const briselkit::KitFonts& fonts, briselkit::Finish finish, juce::String name, juce::String text,
             juce::Colour accent, bool led);

    std::function<void()> onPopupClick;

    void mouseDown (const juce::MouseEvent& event) override;
    void mouseDrag (const juce::MouseEvent& event) override;
    void mouseUp (const juce::MouseEvent& event) override;

private:
    brisel::PopupPress popupPress;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (FootKey)
};
} // namespace tslvkit
