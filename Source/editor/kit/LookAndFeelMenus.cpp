// Popup menus: every size is multiplied by uiScale, so menus follow the window's scale.

#include "editor/kit/LookAndFeel.h"

#include "editor/kit/Palette.h"

namespace brisel
{
void LookAndFeel::drawPopupMenuBackground (juce::Graphics& g, int width, int height)
{
    const auto& p = palette();
    // Fills with the panel colour and then draws a 1-pixel border in the border colour around the
    // whole menu.
    g.fillAll (p.panel);
    g.setColour (p.border);
    g.drawRect (0, 0, width, height, 1);
}

void LookAndFeel::drawPopupMenuItem (juce::Graphics& g, const juce::Rectangle<int>& area, bool isSeparator,
                                     bool isActive, bool isHighlighted, bool isTicked, bool hasSubMenu,
                                     const juce::String& text, const juce::String& shortcutKeyText,
                                     const juce::Drawable*, const juce::Colour*)
{
    const auto& p = palette();
    const float s = uiScale;
    const auto bounds = area.toFloat();

    if (isSeparator)
    {
        g.setColour (p.separator);
        // The separator is a 1-pixel line, vertically centred and inset 10 × uiScale from each
        // side, with its width clamped at zero for very narrow menus.
        g.fillRect (juce::Rectangle<float> (bounds.getX() + 10.0f * s,
                                            bounds.getY() + (bounds.getHeight() - 1.0f) / 2.0f,
                                            juce::jmax (bounds.getWidth() - 20.0f * s, 0.0f), 1.0f));
        return;
    }

    // The highlight box is inset 3 × uiScale on each side but only 1 unscaled pixel at the top and
    // bottom, so neighbouring highlights stay apart at any scale.
    const juce::Rectangle<float> r (bounds.getX() + 3.0f * s, bounds.getY() + 1.0f,
                                    juce::jmax (bounds.getWidth() - 6.0f * s, 0.0f),
                                    juce::jmax (bounds.getHeight() - 2.0f, 0.0f));
    // A disabled item is never drawn highlighted, even while the mouse is over it.
    const bool lit = isActive && isHighlighted;
    if (lit)
    {
        g.setColour (p.text);
        g.fillRoundedRectangle (r, 4.0f * s);
    }

    const auto ink = isActive ? (isHighlighted ? p.textOnLight : p.text) : p.textDim.withAlpha (0.55f);

    // The tick column, 22 × uiScale wide or narrower on a narrow row, is reserved on every item,
    // so ticked and unticked labels start at the same x.
    const float tickWidth = juce::jmin (r.getWidth(), 22.0f * s);
    if (isTicked)
    {
        // The tick is a dot 7 × uiScale across, centred in the tick column; it is drawn in dark
        // ink on a lit row so it stays visible against the light highlight.
        const float diameter = 7.0f * s;
        g.setColour (lit ? p.textOnLight : p.accent);
        g.fillEllipse (
            juce::Rectangle<float> (diameter, diameter).withCentre ({ r.getX() + tickWidth / 2.0f, r.getCentreY() }));
    }

    const float textX = r.getX() + tickWidth;
    float textWidth = r.getWidth() - tickWidth;

    if (hasSubMenu)
    {
        const float arrowWidth = juce::jmin (textWidth, 24.0f * s);
        // The chevron is centred in the arrow column minus 6 × uiScale of right padding: at scale
        // 1 with r.getRight() at 200, arrowWidth is 24 and cx = 176 + 18 / 2 = 185.
        const float cx = (r.getRight() - arrowWidth) + juce::jmax (arrowWidth - 6.0f * s, 0.0f) / 2.0f;
        const float cy = r.getCentreY();
        juce::Path chevron;
        chevron.startNewSubPath (cx - 2.5f * s, cy - 4.5f * s);
        chevron.lineTo (cx + 2.5f * s, cy);
        chevron.lineTo (cx - 2.5f * s, cy + 4.5f * s);
        g.setColour (ink);
        g.strokePath (chevron,
                      juce::PathStrokeType (1.6f * s, juce::PathStrokeType::curved, juce::PathStrokeType::rounded));
        textWidth -= arrowWidth;
    }

    g.setColour (ink);
    // Ticked items are drawn in the bold face, which is why getIdealPopupMenuItemSize measures
    // widths in bold.
    g.setFont (fonts.get (isTicked, 15.0f * s, 0.0f));
    // Leaves 2 × uiScale of space before and after the label inside what is left of the row once
    // the tick and arrow columns are taken.
    const auto textArea =
        juce::Rectangle<float> (textX + 2.0f * s, r.getY(),
                                juce::jmax (juce::jmax (textWidth - 2.0f * s, 0.0f) - 2.0f * s, 0.0f), r.getHeight())
            .toNearestInt();
    // The label may be squeezed horizontally down to 90 % before it is shortened.
    g.drawFittedText (text, textArea, juce::Justification::centredLeft, 1, 0.9f);

    if (shortcutKeyText.isNotEmpty())
    {
        g.setColour (ink.withMultipliedAlpha (0.7f));
        g.setFont (fonts.get (false, 13.0f * s, 0.0f));
        // The shortcut is right-aligned in the same span as the label, inset 6 × uiScale at each
        // end, and drawn at 70 % of the item's ink alpha.
        g.drawText (shortcutKeyText,
                    juce::Rectangle<float> (textX + 6.0f * s, r.getY(), juce::jmax (textWidth - 12.0f * s, 0.0f),
                                            r.getHeight()),
                    juce::Justification::centredRight, true);
    }
}

void LookAndFeel::drawPopupMenuSectionHeader (juce::Graphics& g, const juce::Rectangle<int>& area,
                                              const juce::String& sectionName)
{
    const float s = uiScale;
    g.setColour (palette().textDim);
    g.setFont (fonts.get (true, 11.5f * s, 0.12f));
    // Every header offset is multiplied by uiScale and rounded to whole pixels, and the width and
    // height are clamped at zero.
    const int left = juce::roundToInt ((float) area.getX() + 21.0f * s);
    const int top = juce::roundToInt ((float) area.getY() + 6.0f * s);
    const int height = juce::roundToInt (juce::jmax ((float) area.getHeight() - 8.0f * s, 0.0f));
    g.drawFittedText (sectionName.toUpperCase(), { left, top, juce::jmax (area.getRight() - left, 0), height },
                      juce::Justification::centredLeft, 1, 0.0f);
}

juce::Font LookAndFeel::getPopupMenuFont() { return fonts.get (false, 15.0f * uiScale, 0.0f); }

void LookAndFeel::drawPopupMenuUpDownArrow (juce::Graphics& g, int width, int height, bool isScrollUpArrow)
{
    const auto& p = palette();
    g.fillAll (p.panel);
    // The sign of d flips the triangle: for the up arrow the apex sits at cy − 2.5 and the base at
    // cy + 2.5. Its 10 by 5 size is not scaled.
    const float d = isScrollUpArrow ? -2.5f : 2.5f;
    const float cx = (float) width / 2.0f, cy = (float) height / 2.0f;
    juce::Path arrow;
    arrow.addTriangle (cx - 5.0f, cy - d, cx + 5.0f, cy - d, cx, cy + d);
    g.setColour (p.textDim);
    g.fillPath (arrow);
}

void LookAndFeel::getIdealPopupMenuItemSize (const juce::String& text, bool isSeparator, int standardMenuItemHeight,
                                             int& idealWidth, int& idealHeight)
{
    const float s = uiScale;
    if (isSeparator)
    {
        // A separator asks for a fixed width of 50 and a height of 9 × uiScale, e.g. 14 at scale
        // 1.5.
        idealWidth = 50;
        idealHeight = juce::roundToInt (9.0f * s);
        return;
    }
    if (standardMenuItemHeight >= 0)
    {
        // Measured in the bold face, so a ticked item (drawn bold) still fits.
        idealHeight = juce::roundToInt (28.0f * s);
        // Text width plus 70 × uiScale leaves room for the tick column, the submenu arrow and the
        // margins; at scale 1, a 100-pixel label asks for 170.
        idealWidth = juce::roundToInt (fonts.get (true, 15.0f * s, 0.0f).getStringWidthFloat (text) + 70.0f * s);
        return;
    }
    // A section header: the library adds half the height and a quarter of the width to this.
    idealHeight = juce::roundToInt (2.0f * 24.0f * s / 3.0f);
    const auto headerWidth = fonts.get (true, 11.5f * s, 0.12f).getStringWidthFloat (text.toUpperCase());
    // Multiplying by 0.8 cancels the library's extra quarter: (w + 30s) × 0.8 × 1.25 = w + 30s.
    idealWidth = juce::roundToInt ((headerWidth + 30.0f * s) * 0.8f);
}

// The border grows with the window, e.g. 9 pixels at uiScale 1.5.
int LookAndFeel::getPopupMenuBorderSize() { return juce::roundToInt (6.0f * uiScale); }
} // namespace brisel
