/*
 * Draws precomputed text layouts. Each item sets its font and colour and draws its text in its
 * area, asking for no ellipsis. A briselkit item with a halo first draws its text in the halo
 * colour at offsets of one unit down, right, left and up, and 1.6 units down, so the text itself
 * lands on top.
 */
#include "editor/kit/LayoutRecords.h"

namespace
{
void drawText (juce::Graphics& g, const juce::String& text, juce::Rectangle<float> area,
               juce::Justification justification)
{
    g.drawText (text, area, justification, false);
}
} // namespace

namespace brisel
{
void TextItem::draw (juce::Graphics& g) const
{
    g.setFont (font);
    g.setColour (colour);
    drawText (g, text, area, justification);
}

void Layout::draw (juce::Graphics& g) const
{
    // Items draw in vector order, so later texts cover earlier ones.
    for (const auto& item : texts)
        item.draw (g);
}
} // namespace brisel

namespace briselkit
{
void TextItem::draw (juce::Graphics& g) const
{
    g.setFont (font);
    if (halo)
    {
        g.setColour (haloColour);
        for (const auto offset :
             { juce::Point<float> (0.0f, 1.0f), juce::Point<float> (1.0f, 0.0f), juce::Point<float> (-1.0f, 0.0f),
               juce::Point<float> (0.0f, -1.0f), juce::Point<float> (0.0f, 1.6f) })
            drawText (g, text, area + offset, justification);
    }
    g.setColour (colour);
    drawText (g, text, area, justification);
}

void draw (juce::Graphics& g, const Layout& layout)
{
    for (const auto& item : layout)
        item.draw (g);
}
} // namespace briselkit
