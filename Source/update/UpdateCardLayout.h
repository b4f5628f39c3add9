#pragma once

#include <juce_graphics/juce_graphics.h>

namespace orlensound::update
{
// The measured parts of the update card that its layout depends on.
struct CardMeasures
{
    int width = 0, height = 0; // the overlay's size
    int titleHeight = 0;       // measured text heights, 0 when hidden
    int bodyHeight = 0;
    bool notesVisible = false;
    bool barVisible = false;
    bool primaryVisible = false, secondaryVisible = false;
    int primaryBestWidth = 0, secondaryBestWidth = 0; // at height 34
};

struct CardLayout
{
    juce::Rectangle<int> card, title, body, notes, bar, progressLine, primary, secondary;
};

// Width and height of the card, the stacked texts and the button row, in the
// overlay's coordinates. Parts that do not fit shrink, the last first.
CardLayout layoutCard (const CardMeasures& measures);

// A button's width for its best width at height 34.
int cardButtonWidth (int bestWidth);

// The width of the card's text column in an overlay of the given width; the texts
// are measured at it.
int cardColumnWidth (int overlayWidth);
} // namespace orlensound::update
