/*
 * A juce::Button drawn by Draw::button with the kit's fonts, finish, accent, icon and optional
 * LED, inside a slightly inset area.
 */
#include "editor/KitKey.h"

#include "editor/KitDraw.h"

namespace briselkit
{
Key::Key (const KitFonts& fontsToUse, Finish finishToUse, juce::String keyText, juce::Colour accentColour,
          Icon iconToShow, bool withLed) :
    juce::Button (keyText),
    fonts (&fontsToUse),
    finish (finishToUse),
    accent (accentColour),
    icon (iconToShow),
    led (withLed)
{
    setButtonText (keyText);
    setMouseCursor (juce::MouseCursor::PointingHandCursor);
    setTitle (keyText);
}

// Only highlight, press and disabled come from the button; the last two state flags are always
// false.
State Key::stateFor (bool highlighted, bool down) const { return { highlighted, down, !isEnabled(), false, false }; }

juce::Rectangle<float> Key::keyArea() const
{
    // Insets half a pixel at the left and one at the top, e.g. 40 x 20 bounds give (0.5, 1, 39,
    // 18); tiny keys clamp to zero size.
    const auto b = getLocalBounds().toFloat();
    return { b.getX() + 0.5f, b.getY() + 1.0f, juce::jmax (b.getWidth() - 1.0f, 0.0f),
             juce::jmax (b.getHeight() - 2.0f, 0.0f) };
}

void Key::paintButton (juce::Graphics& g, bool highlighted, bool down)
{
    Draw::button (g, *fonts, finish, keyArea(), getButtonText(), getToggleState(), stateFor (highlighted, down), accent,
                  icon, led);
}
} // namespace briselkit
