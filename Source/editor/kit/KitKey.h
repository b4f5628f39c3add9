#pragma once

#include "editor/kit/Fonts.h"
#include "editor/kit/KitTypes.h"

#include <juce_gui_basics/juce_gui_basics.h>

namespace briselkit
{
/** The kit's key: a button drawn with a surface finish, showing its text (and an LED
    when asked). Whether it is on is its toggle state. */
class Key : public juce::Button
{
public:
    Key (const KitFonts& fonts, Finish finish, juce::String text, juce::Colour accent, Icon icon, bool led);

    /** The look for the button's paint arguments and its enabled state. */
    State stateFor (bool highlighted, bool down) const;
    /** The area the key draws in: its bounds less half a pixel at the sides and one at top and bottom. */
    juce::Rectangle<float> keyArea() const;

    /** The shift, in local units, that puts the key's origin on a whole device pixel
        when the window's scale leaves it between pixels (558 units at 1.25 is pixel 697.5). */
    juce::Point<float> pixelGridShift (float physicalScale) const;

    void paintButton (juce::Graphics& g, bool highlighted, bool down) override;

protected:
    const KitFonts* fonts;
    Finish finish;
    juce::Colour accent;
    Icon icon;
    bool led;

private:
    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (Key)
};
} // namespace briselkit
