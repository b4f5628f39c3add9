#include "editor/kit/KitKey.h"

#include "editor/kit/KitDraw.h"

#include <cmath>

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

State Key::stateFor (bool highlighted, bool down) const { return { highlighted, down, !isEnabled(), false, false }; }

juce::Rectangle<float> Key::keyArea() const
{
    const auto b = getLocalBounds().toFloat();
    return { b.getX() + 0.5f, b.getY() + 1.0f, juce::jmax (b.getWidth() - 1.0f, 0.0f),
             juce::jmax (b.getHeight() - 2.0f, 0.0f) };
}

juce::Point<float> Key::pixelGridShift (float physicalScale) const
{
    // Device pixels per unit of the top-level component: the context's scale over the
    // scale from this key's units to the top level's (the editor content's transform).
    const auto* top = getTopLevelComponent();
    const auto origin = top->getLocalPoint (this, juce::Point<float>());
    const float unitsToTop = origin.getDistanceFrom (top->getLocalPoint (this, juce::Point<float> (1.0f, 0.0f)));
    if (!(unitsToTop > 0.0f))
        return {};
    const auto device = origin * (physicalScale / unitsToTop);
    return { (std::round (device.x) - device.x) / physicalScale, (std::round (device.y) - device.y) / physicalScale };
}

void Key::paintButton (juce::Graphics& g, bool highlighted, bool down)
{
    // Body snapping works in local units, so the local origin goes onto the pixel grid first.
    const juce::Graphics::ScopedSaveState restore (g);
    const auto shift = pixelGridShift (Draw::physicalScale (g));
    g.addTransform (juce::AffineTransform::translation (shift));
    Draw::button (g, *fonts, finish, keyArea(), getButtonText(), getToggleState(), stateFor (highlighted, down), accent,
                  icon, led);
}
} // namespace briselkit
