/*
 * A header button drawn as a rounded key. lookFor chooses the body, outline and ink from the
 * enabled, lit, hover and pressed states. paintButton fills the body, outlines it, centres the
 * icon, and then draws the text records from layout. It uses the look's ink rather than the
 * record's colour, so a disabled key's dimmed ink wins over the lit or plain text colour.
 */
#include "editor/kit/DarkKey.h"

#include "editor/kit/HeaderIcons.h"
#include "editor/kit/Palette.h"

namespace brisel
{
DarkKey::DarkKey (const Fonts& fontsToUse, juce::String title, Icon iconToShow, juce::String textToShow) :
    juce::Button (title), fonts (&fontsToUse), icon (iconToShow), text (std::move (textToShow))
{
    setMouseCursor (juce::MouseCursor::PointingHandCursor);
    setTitle (title);
    // The key never takes keyboard focus when clicked.
    setWantsKeyboardFocus (false);
}

Layout DarkKey::layout() const
{
    Layout result;
    if (text.isNotEmpty())
        result.texts.push_back ({ text, fonts->get (true, 12.0f, 0.06f), getLocalBounds().toFloat(),
                                  juce::Justification::centred, lit ? palette().textOnLight : palette().text });
    return result;
}

DarkKey::Look DarkKey::lookFor (bool highlighted, bool down) const
{
    const auto& p = palette();
    // A disabled key looks the same whether lit, hovered or down. Its body is always
    // the dark surface, so its ink is the light one even when lit: dark ink would vanish.
    if (!isEnabled())
        return { p.surface.withAlpha (0.6f), true, p.text.withAlpha (0.35f) };

    // A lit key uses the light text colour as its body and has no outline. Pressing darkens
    // whichever body applies by 15%.
    auto body = lit ? p.text : (highlighted ? p.surfaceHover : p.surface);
    if (down)
        body = body.darker (0.15f);
    return { body, !lit, lit ? p.textOnLight : p.text };
}

void DarkKey::paintButton (juce::Graphics& g, bool highlighted, bool down)
{
    const auto bounds = getLocalBounds().toFloat();
    // The rectangle is inset by half a pixel so the 1-pixel outline falls on whole pixels; width
    // and height are clamped at 0 for tiny keys.
    const juce::Rectangle<float> r (bounds.getX() + 0.5f, bounds.getY() + 0.5f,
                                    juce::jmax (bounds.getWidth() - 1.0f, 0.0f),
                                    juce::jmax (bounds.getHeight() - 1.0f, 0.0f));
    const auto look = lookFor (highlighted, down);

    g.setColour (look.body);
    g.fillRoundedRectangle (r, 6.0f);
    if (look.outlined)
    {
        g.setColour (palette().outline);
        g.drawRoundedRectangle (r, 6.0f, 1.0f);
    }

    if (icon != Icon::none)
        drawIcon (g, icon,
                  { r.getX() + (r.getWidth() - 18.0f) / 2.0f, r.getY() + (r.getHeight() - 18.0f) / 2.0f, 18.0f, 18.0f },
                  look.ink);

    g.setColour (look.ink);
    for (const auto& item : layout().texts)
    {
        g.setFont (item.font);
        g.drawText (item.text, item.area, item.justification, false);
    }
}
} // namespace brisel
