/*
 * Lays out every section of the sheet, top to bottom, into one image. Each section gets a title
 * line, and its tiles then flow left to right, each drawn at 1x and 2x side by side under its
 * label. A row wraps when the next pair would pass the row width limit. render first collects
 * positioned text and image items, because the sheet's final width and height are only known once
 * layout is done, and only then paints them. componentTile captures the component by reference, so
 * the component must outlive any render of that tile.
 */
#include "Gallery.h"

namespace gallery
{
namespace
{
    constexpr int margin = 16;
    constexpr int titleHeight = 28;
    constexpr int labelHeight = 18;
    constexpr int maxRowWidth = 2400;

    // Renders one tile at the given scale into a transparent image of its logical size times the
    // scale, rounded; a 100x40 tile at 2.0 gives 200x80. The transform lets draw work in logical
    // units, and a tile without draw yields a blank transparent image.
    juce::Image renderAt (const Tile& tile, float scale)
    {
        juce::Image image (juce::Image::ARGB, juce::roundToInt ((float) tile.width * scale),
                           juce::roundToInt ((float) tile.height * scale), true);
        juce::Graphics g (image);
        g.addTransform (juce::AffineTransform::scale (scale));
        if (tile.draw)
            tile.draw (g);
        return image;
    }
} // namespace

Tile Sheet::componentTile (const juce::String& label, juce::Component& component, int width, int height)
{
    component.setBounds (0, 0, width, height);
    return { label, width, height, [&component] (juce::Graphics& g) { component.paintEntireComponent (g, true); } };
}

juce::Image Sheet::render() const
{
    struct Placed
    {
        juce::String text;
        juce::Image image;
        juce::Point<int> at;
        bool isTitle = false;
    };
    std::vector<Placed> placed;
    int y = margin, sheetWidth = 0;

    for (const auto& section : sections)
    {
        placed.push_back ({ section.title, {}, { margin, y }, true });
        y += titleHeight;
        int x = margin, rowHeight = 0;
        for (const auto& tile : section.tiles)
        {
            const auto one = renderAt (tile, 1.0f), two = renderAt (tile, 2.0f);
            const int w = one.getWidth() + margin + two.getWidth();
            // Wraps only when something already sits in the row (x > margin), so a pair wider than
            // maxRowWidth still gets a row of its own instead of leaving an empty one.
            if (x > margin && x + w > maxRowWidth)
            {
                x = margin;
                y += rowHeight + margin;
                rowHeight = 0;
            }
            placed.push_back ({ tile.label, {}, { x, y }, false });
            placed.push_back ({ {}, one, { x, y + labelHeight }, false });
            placed.push_back ({ {}, two, { x + one.getWidth() + margin, y + labelHeight }, false });
            rowHeight = juce::jmax (rowHeight, labelHeight + two.getHeight());
            // Advances past the pair and adds two margins of gap; with margin 16, a 100-wide tile
            // has w = 100 + 16 + 200 = 316, so x moves from 16 to 364.
            x += w + 2 * margin;
            sheetWidth = juce::jmax (sheetWidth, x);
        }
        y += rowHeight + 2 * margin;
    }

    // The sheet is at least 400x100 even with no sections; it is RGB and not cleared, which is why
    // fillAll runs before anything is drawn.
    juce::Image sheet (juce::Image::RGB, juce::jmax (sheetWidth, 400), juce::jmax (y, 100), false);
    juce::Graphics g (sheet);
    g.fillAll (juce::Colour (0xff303036));
    for (const auto& item : placed)
    {
        // Image items are the rendered tiles; items with no image are titles or labels, drawn as
        // text in a box 1200 wide.
        if (item.image.isValid())
        {
            g.drawImageAt (item.image, item.at.x, item.at.y);
            continue;
        }
        g.setColour (item.isTitle ? juce::Colours::white : juce::Colour (0xffc8c8d0));
        g.setFont (juce::Font (item.isTitle ? 20.0f : 13.0f, item.isTitle ? juce::Font::bold : juce::Font::plain));
        g.drawText (item.text, item.at.x, item.at.y, 1200, item.isTitle ? titleHeight : labelHeight,
                    juce::Justification::topLeft, false);
    }
    return sheet;
}
} // namespace gallery
