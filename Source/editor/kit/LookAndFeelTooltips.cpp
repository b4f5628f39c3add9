// Tooltips: a bold first line and a dimmer body, placed away from the window's
// nearer edges so that the box never covers the control under the mouse.

#include "editor/kit/LookAndFeel.h"

#include "editor/kit/Palette.h"

#include <cmath>

namespace brisel
{
juce::TextLayout LookAndFeel::tooltipLayout (const juce::String& text) const
{
    const auto& p = palette();
    const int lineBreak = text.indexOfAnyOf ("\r\n");

    juce::AttributedString attributed;
    attributed.setWordWrap (juce::AttributedString::byWord);
    attributed.append (lineBreak < 0 ? text : text.substring (0, lineBreak), fonts.get (true, 14.0f, 0.0f), p.text);
    if (lineBreak >= 0)
        attributed.append (text.substring (lineBreak), fonts.get (false, 13.5f, 0.0f), p.textDim);

    juce::TextLayout layout;
    layout.createLayout (attributed, 320.0f);
    return layout;
}

juce::Rectangle<int> LookAndFeel::getTooltipBounds (const juce::String& tipText, juce::Point<int> screenPosition,
                                                    juce::Rectangle<int> parentArea)
{
    const auto layout = tooltipLayout (tipText);
    const int w = (int) std::ceil (layout.getWidth());
    const int h = (int) std::ceil (layout.getHeight());
    const int boxWidth = juce::jmin (w + 24, parentArea.getWidth());
    const int boxHeight = juce::jmin (h + 16, parentArea.getHeight());

    // Open towards the middle of the window: left of the mouse on the right half, above it on the lower half.
    int x = parentArea.getCentreX() < screenPosition.x ? screenPosition.x - 36 - w : screenPosition.x + 24;
    int y = parentArea.getCentreY() < screenPosition.y ? screenPosition.y - 22 - h : screenPosition.y + 6;

    // The lower bound wins when the box cannot fit either way.
    x = juce::jmax (parentArea.getX(), juce::jmin (x, parentArea.getRight() - boxWidth));
    y = juce::jmax (parentArea.getY(), juce::jmin (y, parentArea.getBottom() - boxHeight));
    return { x, y, boxWidth, boxHeight };
}

void LookAndFeel::drawTooltip (juce::Graphics& g, const juce::String& text, int width, int height)
{
    const auto& p = palette();
    g.setColour (p.panel);
    g.fillRoundedRectangle (0.0f, 0.0f, (float) width, (float) height, 6.0f);
    g.setColour (p.border);
    g.drawRoundedRectangle (0.5f, 0.5f, (float) juce::jmax (width - 1, 0), (float) juce::jmax (height - 1, 0), 6.0f,
                            1.0f);
    tooltipLayout (text).draw (
        g, { 12.0f, 8.0f, (float) juce::jmax (width - 24, 0), (float) juce::jmax (height - 16, 0) });
}
} // namespace brisel
