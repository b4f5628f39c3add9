/*
 * Works out the update card's rectangles from measured text heights and button widths. The card is
 * centred in the overlay, at most 460 pixels wide (492 minus 32). Its height fits the content,
 * capped at the overlay's height minus 32. Texts are stacked from the top inside a 22-pixel
 * margin, each taking from what is left, so the last parts shrink first. The buttons sit on the
 * bottom row, aligned right.
 */
#include "update/UpdateCardLayout.h"

namespace orlensound::update
{
namespace
{
    constexpr int margin = 22;
    constexpr int buttonHeight = 34;

    // Never takes more than the area has, so once the stack is used up the later parts get zero
    // height instead of a negative one.
    juce::Rectangle<int> takeTop (juce::Rectangle<int>& area, int height)
    {
        return area.removeFromTop (juce::jmin (height, area.getHeight()));
    }
} // namespace

// Example: best width 50 gives 96, 72 gives 96 and 73 gives 97, so the width has no jump at the
// step; 100 gives 124.
int cardButtonWidth (int bestWidth) { return bestWidth < 73 ? 96 : bestWidth + 24; }

// 76 is 32 outside the card plus twice the 22 margin, so the column matches the card's inner
// width: an overlay 600 wide gives 492 - 76 = 416.
int cardColumnWidth (int overlayWidth) { return juce::jmin (overlayWidth, 492) - 76; }

CardLayout layoutCard (const CardMeasures& m)
{
    CardLayout layout;

    const auto cardWidth = juce::jmin (m.width, 492) - 32;
    const auto columnWidth = cardColumnWidth (m.width);
    const auto hasButtons = m.primaryVisible || m.secondaryVisible;

    // content adds 8 before the body, 54 for the buttons (34 tall plus 20), 56 for the bar (14 +
    // 18 + 6 + 18) and 44 for the two margins.
    auto content = m.titleHeight;

    if (m.bodyHeight > 0)
        content += m.bodyHeight + 8;
    if (hasButtons)
        content += 54;
    if (m.barVisible)
        content += 56;
    content += 44;

    const auto largest = m.height - 32;
    auto notesHeight = 0;

    if (m.notesVisible)
    {
        const auto room = largest - content;
        // Example: overlay height 400 and content 200 give largest 368 and room 168, so notes get
        // min(168, 150) - 10 = 140. With less than 58 room they still get 48, and the card is then
        // cut at largest.
        notesHeight = room >= 58 ? juce::jmin (room, 150) - 10 : 48;
    }

    auto cardHeight = content + (notesHeight > 0 ? notesHeight + 10 : 0);
    cardHeight = juce::jmin (cardHeight, largest);

    layout.card = { m.width / 2 - cardWidth / 2, m.height / 2 - cardHeight / 2, cardWidth, cardHeight };

    const auto innerWidth = juce::jmax (0, cardWidth - 2 * margin);
    const auto innerHeight = juce::jmax (0, cardHeight - 2 * margin);
    const juce::Rectangle<int> inner (layout.card.getX() + margin, layout.card.getY() + margin, innerWidth,
                                      innerHeight);
    auto stack = inner;

    auto place = [&] (int height) { return takeTop (stack, height).withWidth (columnWidth); };

    layout.title = place (m.titleHeight);

    if (m.bodyHeight > 0)
    {
        takeTop (stack, 8);
        layout.body = place (m.bodyHeight);
    }

    if (notesHeight > 0)
    {
        takeTop (stack, 10);
        layout.notes = place (notesHeight);
    }

    if (m.barVisible)
    {
        takeTop (stack, 14);
        layout.bar = place (18);
        takeTop (stack, 6);
        layout.progressLine = place (18);
    }

    if (hasButtons)
    {
        // The button row is placed from the bottom of the inner area, not from what the text stack
        // left.
        auto row = inner.withTop (inner.getBottom() - juce::jmin (buttonHeight, inner.getHeight()));

        if (m.primaryVisible)
            layout.primary = row.removeFromRight (juce::jmin (cardButtonWidth (m.primaryBestWidth), row.getWidth()));

        // The 10-pixel gap is taken even when only one button shows, and it sits to the left of
        // the primary.
        row.removeFromRight (juce::jmin (10, row.getWidth()));

        if (m.secondaryVisible)
            layout.secondary =
                row.removeFromRight (juce::jmin (cardButtonWidth (m.secondaryBestWidth), row.getWidth()));
    }

    return layout;
}
} // namespace orlensound::update
