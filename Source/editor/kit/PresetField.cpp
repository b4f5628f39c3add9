/*
 * Paints the header's preset button as a rounded box, darker when pressed and lighter when
 * hovered, with the upper-cased preset name on the left and the upper-cased tag on the right.
 * paintButton rebuilds layout() from the current bounds, fonts, presetName and tag on every paint,
 * so new values show at the next repaint.
 */
#include "editor/kit/PresetField.h"

#include "editor/kit/Palette.h"

namespace brisel
{
PresetField::PresetField (const Fonts& fontsToUse) : juce::Button ("Preset"), fonts (&fontsToUse)
{
    setMouseCursor (juce::MouseCursor::PointingHandCursor);
    setTitle ("Preset");
    setWantsKeyboardFocus (false);
}

Layout PresetField::layout() const
{
    const auto b = getLocalBounds().toFloat();
    const auto tagFont = fonts->get (true, 9.0f, 0.18f);
    const auto tagText = tag.toUpperCase();
    const float tagWidth = tagFont.getStringWidthFloat (tagText);

    Layout result;
    // The name span runs from 12 pixels in to the tag's width plus 30 before the right edge: a
    // 200-pixel field with a 40-pixel tag gets 188 − 70 = 118 pixels.
    result.texts.push_back (
        { presetName.toUpperCase(),
          fonts->get (true, 13.0f, 0.06f),
          { b.getX() + 12.0f, b.getY(), juce::jmax (juce::jmax (b.getWidth() - 12.0f, 0.0f) - (tagWidth + 30.0f), 0.0f),
            b.getHeight() },
          juce::Justification::centredLeft,
          palette().text });
    // The tag box is its text width plus 4, ending 12 pixels from the right edge, which leaves a
    // gap of about 14 pixels after the name span.
    result.texts.push_back ({ tagText,
                              tagFont,
                              { b.getRight() - 12.0f - (tagWidth + 4.0f), b.getY(), tagWidth + 4.0f, b.getHeight() },
                              juce::Justification::centredRight,
                              palette().textDim });
    return result;
}

void PresetField::paintButton (juce::Graphics& g, bool highlighted, bool down)
{
    const auto b = getLocalBounds().toFloat();
    // Inset by half a pixel so the 1-pixel outline falls on whole pixels.
    const juce::Rectangle<float> r (b.getX() + 0.5f, b.getY() + 0.5f, juce::jmax (b.getWidth() - 1.0f, 0.0f),
                                    juce::jmax (b.getHeight() - 1.0f, 0.0f));
    const auto& p = palette();

    g.setColour (down ? p.surface.darker (0.15f) : (highlighted ? p.surfaceHover : p.surface));
    g.fillRoundedRectangle (r, 6.0f);
    g.setColour (p.outline);
    g.drawRoundedRectangle (r, 6.0f, 1.0f);

    // Fitted: a long name is squeezed to 80 % width before it is shortened.
    for (const auto& item : layout().texts)
    {
        g.setFont (item.font);
        g.setColour (item.colour);
        g.drawFittedText (item.text, item.area.toNearestInt(), item.justification, 1, 0.8f);
    }
}
} // namespace brisel
