/*
 * The engage switch: a 34-pixel disc at the right edge with its label to the left, filled light
 * while engaged and outlined dark otherwise. hitTest limits clicks to a square around the disc.
 * Each mouse handler first offers the event to popupPress, and only events it does not take reach
 * Button's own handling, so a pop-up press calls onPopupClick instead of clicking.
 */
#include "editor/kit/EngageKey.h"

#include "editor/kit/HeaderIcons.h"
#include "editor/kit/Palette.h"

namespace brisel
{
EngageKey::EngageKey (const Fonts& fontsToUse) : juce::Button ("Engage"), fonts (&fontsToUse)
{
    setMouseCursor (juce::MouseCursor::PointingHandCursor);
    setTitle ("Engage");
    setWantsKeyboardFocus (false);
}

juce::Rectangle<float> EngageKey::discArea() const
{
    const float w = (float) getWidth(), h = (float) getHeight();
    // At width 120 and height 40 the disc spans x 84..118 and y 3..37, with its centre 19 pixels
    // from the right edge.
    return { w - 36.0f, h / 2.0f - 17.0f, 34.0f, 34.0f };
}

Layout EngageKey::layout() const
{
    Layout result;
    result.texts.push_back ({ "ENGAGE",
                              fonts->get (true, 11.0f, 0.16f),
                              { 0.0f, 0.0f, (float) getWidth() - 50.0f, (float) getHeight() },
                              juce::Justification::centredRight,
                              palette().text });
    return result;
}

void EngageKey::mouseDown (const juce::MouseEvent& event)
{
    if (!popupPress.takePress (event, onPopupClick))
        juce::Button::mouseDown (event);
}

void EngageKey::mouseDrag (const juce::MouseEvent& event)
{
    if (!popupPress.takeDrag())
        juce::Button::mouseDrag (event);
}

void EngageKey::mouseUp (const juce::MouseEvent& event)
{
    if (!popupPress.takeRelease())
        juce::Button::mouseUp (event);
}

bool EngageKey::hitTest (int x, int y)
{
    // A 42-pixel square around the disc: the label beside it does not take clicks.
    const float w = (float) getWidth(), h = (float) getHeight();
    // The disc with a 4-pixel margin on every side: at width 120 and height 40 this is x 80..122
    // and y -1..41.
    return juce::Rectangle<float> (w - 40.0f, h / 2.0f - 21.0f, 42.0f, 42.0f).contains ((float) x, (float) y);
}

void EngageKey::paintButton (juce::Graphics& g, bool highlighted, bool down)
{
    const auto& p = palette();
    const auto disc = discArea();
    juce::Colour iconColour;
    if (engaged)
    {
        g.setColour (down ? p.text.darker (0.15f) : p.text);
        g.fillEllipse (disc);
        iconColour = p.textOnLight;
    }
    else
    {
        g.setColour (highlighted ? p.surfaceHover : p.surface);
        g.fillEllipse (disc);
        g.setColour (p.outline.brighter (0.3f));
        // Inset by half a pixel with diameter 33, so the 1-pixel ring stays inside the 34-pixel
        // disc.
        g.drawEllipse (disc.getX() + 0.5f, disc.getY() + 0.5f, 33.0f, 33.0f, 1.0f);
        iconColour = p.textDim;
    }
    // The 8-pixel inset leaves an 18 x 18 box, so iconShape's unit is 1.
    drawIcon (g, Icon::power, disc.reduced (8.0f), iconColour);
    layout().draw (g);
}
} // namespace brisel
