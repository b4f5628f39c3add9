/*
 * Places the texts around a kit knob and works out the component bounds that hold them. knobLayout
 * picks a Metrics row by size class. For raised and flat finishes it puts the value and caption
 * under the dial. For the other finishes, addWindowValue draws the value inside the dial. Every
 * text box spans the dial plus 40 pixels on each side, the same horizontal margin knobBounds uses.
 * smallKnobLayout builds the tiny knob's two fixed items from the palette instead of the kit inks.
 */
#include "editor/knobs/KnobLayout.h"

#include "editor/kit/Palette.h"

#include <algorithm>
#include <cstdint>
#include <limits>

namespace briselkit
{
namespace
{
    /** Per size class: heights, gaps and factors of the texts around the dial. */
    struct Metrics
    {
        float titleHeight, titleGap, valueHeight, valueGap, captionHeight, captionBox, windowCaptionGap;
        float numberFactor, outlineNumberFactor, numberWidthFactor, unitHeight, endLabelHeight;
    };

    constexpr Metrics largeMetrics { 12.5f, 26.0f, 17.0f, 3.0f, 10.5f, 14.0f, 6.0f, 0.40f, 0.17f, 1.3f, 10.0f, 9.5f };
    constexpr Metrics mediumMetrics { 11.0f, 21.0f, 12.5f, 2.0f, 9.5f, 12.0f, 3.0f, 0.56f, 0.24f, 1.4f, 8.0f, 8.5f };

    // Any class other than large, small included, gets the medium row.
    const Metrics& metricsFor (KnobSize knobSize) { return knobSize == KnobSize::large ? largeMetrics : mediumMetrics; }

    const juce::Colour outsideHalo = juce::Colours::black.withAlpha (0.42f);

    void addText (Layout& layout, const juce::String& text, const juce::Font& font, juce::Rectangle<float> area,
                  juce::Justification justification, juce::Colour colour)
    {
        // Empty texts are skipped, so callers can pass every field of KnobTexts without checking
        // it.
        if (text.isEmpty())
            return;
        layout.push_back ({ text.toUpperCase(), font, area, justification, colour, true, outsideHalo });
    }

    void addInsideText (Layout& layout, const juce::String& text, const juce::Font& font, juce::Rectangle<float> area,
                        juce::Colour colour, bool halo, bool dark)
    {
        // A dark inside ink gets a light halo, and any other gets a dark one, so the halo always
        // contrasts with the number.
        const auto haloColour = dark ? juce::Colours::white.withAlpha (0.35f) : juce::Colours::black.withAlpha (0.42f);
        layout.push_back ({ text.toUpperCase(), font, area, juce::Justification::centred, colour, halo, haloColour });
    }

    /** The value inside the dial: the number at the centre, its unit under it. */
    void addWindowValue (Layout& layout, const KitFonts& fonts, Finish finish, KnobSize knobSize,
                         juce::Point<float> centre, float size, const juce::String& value, const State& state,
                         juce::Colour accent, juce::Colour insideInk, juce::Colour valueInk)
    {
        const auto& m = metricsFor (knobSize);
        // Splits at the first space: "+12 ST" gives number "+12" and unit "ST". A value with no
        // space is all number and has no unit.
        const int space = value.indexOfChar (' ');
        const auto number = space < 0 ? value : value.substring (0, space);
        const auto unit = space < 0 ? juce::String() : value.substring (space + 1);

        const auto geometry = KnobGeometry::make (finish, size, knobSize);
        // The radius the number must fit in. The outline finish uses 96% of the dial's half size,
        // glassPearl uses its glass window, and the others use the body.
        const float r = finish == Finish::outline      ? 0.96f * (size / 2.0f)
                        : finish == Finish::glassPearl ? geometry.windowRadius
                                                       : geometry.bodyRadius;

        float height = finish == Finish::outline ? size * m.outlineNumberFactor : r * m.numberFactor;
        const float width = fonts.get (true, height, 0.0f).getStringWidthFloat (number.toUpperCase());
        const float room = r * m.numberWidthFactor;
        // Shrinks the number's height to fit the room, but never below 55%. For example, a width
        // of 40 in a room of 30 scales the height by 0.75. A width of 100 in that room stops at
        // 0.55 and stays wider than the room.
        if (width > room && width > 0.0f)
            height *= std::max (room / width, 0.55f);

        bool dark = false;
        auto numberInk = valueInk;
        // Only finishes with a visible inside ink recolour the number: muted when disabled, an
        // accent tint when pressed, and otherwise the inside ink. Outline keeps the value ink from
        // knobLayout.
        if (finish != Finish::outline && !insideInk.isTransparent())
        {
            dark = insideInk.getPerceivedBrightness() < 0.5f;
            if (state.disabled)
                numberInk = inks().inkMuted;
            else if (state.pressed)
                numberInk = dark ? accent.darker (0.45f) : accent.interpolatedWith (juce::Colours::white, 0.35f);
            else
                numberInk = insideInk;
        }
        const bool halo = finish != Finish::outline;

        // With no unit, the number box (1.2 heights tall) starts 0.6 heights above the centre, so
        // it is centred. A unit lifts it to 0.75, which leaves room for the unit line starting
        // 0.45 heights below the centre.
        const float lift = unit.isEmpty() ? 0.6f : 0.75f;
        addInsideText (layout, number, fonts.get (true, height, 0.0f),
                       { centre.x - 0.9f * r, centre.y - lift * height, 1.8f * r, 1.2f * height }, numberInk, halo,
                       dark);
        if (unit.isNotEmpty())
            addInsideText (layout, unit, fonts.get (true, m.unitHeight, 0.16f),
                           { centre.x - 0.8f * r, centre.y + 0.45f * height, 1.6f * r, 12.0f },
                           numberInk.withAlpha (dark ? 0.75f : 0.7f), halo, dark);
    }
} // namespace

Layout knobLayout (const KitFonts& fonts, Finish finish, KnobSize knobSize, juce::Point<float> centre, float size,
                   const KnobTexts& texts, const State& state, juce::Colour accent, juce::Colour insideInk)
{
    const auto& ink = inks();
    const auto& m = metricsFor (knobSize);
    // Disabled knobs mute both the title and the value. A pressed knob's value takes a lightened
    // accent.
    const auto labelInk = state.disabled ? ink.inkMuted : ink.ink;
    const auto valueInk = state.disabled  ? ink.inkMuted
                          : state.pressed ? accent.interpolatedWith (juce::Colours::white, 0.35f)
                                          : ink.ink;
    const float h = size / 2.0f;
    const float left = centre.x - h - 40.0f;
    const float wide = size + 80.0f;
    const auto centred = juce::Justification::centred;

    Layout layout;
    addText (layout, texts.title, fonts.get (true, m.titleHeight, 0.18f),
             { left, centre.y - h - m.titleGap, wide, m.titleHeight + 4.0f }, centred, labelInk);

    // Raised and flat finishes have no window, so the value goes under the dial and the caption
    // under the value. Every other finish shows the value inside the dial and only the caption
    // underneath.
    if (finish == Finish::raised || finish == Finish::flat)
    {
        const juce::Rectangle<float> valueArea { left, centre.y + h + m.valueGap, wide, m.valueHeight + 3.0f };
        addText (layout, texts.value, fonts.get (true, m.valueHeight, 0.04f), valueArea, centred, valueInk);
        addText (layout, texts.caption, fonts.get (false, m.captionHeight, 0.14f),
                 { left, valueArea.getY() + m.valueHeight + 2.0f, wide, m.captionBox }, centred, ink.inkSoft);
    }
    else
    {
        addWindowValue (layout, fonts, finish, knobSize, centre, size, texts.value, state, accent, insideInk, valueInk);
        addText (layout, texts.caption, fonts.get (false, m.captionHeight, 0.14f),
                 { left, centre.y + h + m.windowCaptionGap, wide, m.captionBox }, centred, ink.inkSoft);
    }

    if (texts.lowLabel.isNotEmpty() || texts.highLabel.isNotEmpty())
    {
        const auto font = fonts.get (false, m.endLabelHeight, 0.1f);
        // The end labels sit in 56-pixel boxes just outside the arc's ends, near the bottom of the
        // dial. The low label is right-justified toward the arc and the high label left-justified
        // toward it.
        const float dx = 0.7f * h + 6.0f;
        const float y = centre.y + 0.86f * h - 6.0f;
        addText (layout, texts.lowLabel, font, { centre.x - dx - 56.0f, y, 56.0f, 12.0f },
                 juce::Justification::centredRight, ink.inkSoft);
        addText (layout, texts.highLabel, font, { centre.x + dx, y, 56.0f, 12.0f }, juce::Justification::centredLeft,
                 ink.inkSoft);
    }
    return layout;
}

// Example: a large knob of size 60 centred at (50, 50) has h 30, left -20, top -8, right 120 and
// bottom 126. That gives the rectangle (-20, -8, 140, 134).
juce::Rectangle<int> knobBounds (KnobSize knobSize, juce::Point<float> centre, float size)
{
    const bool large = knobSize == KnobSize::large;
    const float h = size / 2.0f;
    const float topMargin = large ? 28.0f : 23.0f;
    const float bottomMargin = large ? 46.0f : 22.0f;
    const float left = centre.x - h - 40.0f;
    const float top = centre.y - h - topMargin;
    const float right = left + size + 80.0f;
    const float bottom = top + size + topMargin + bottomMargin;

    // Clamped before the conversions, so that absurd inputs give a huge rectangle, not undefined behaviour.
    const auto toInt = [] (float v) -> std::int64_t
    {
        constexpr float lowest = (float) std::numeric_limits<int>::min();
        constexpr float highest = 2147483520.0f; // the largest float below INT_MAX
        // A NaN fails v != v's opposite test and maps to 0. Any other value is clamped into the
        // int range before the cast.
        return v != v ? 0 : (std::int64_t) std::clamp (v, lowest, highest);
    };
    const auto extent = [] (std::int64_t from, std::int64_t to)
    { return (int) std::clamp<std::int64_t> (to - from, 0, std::numeric_limits<int>::max()); };
    const auto x = toInt (std::floor (left));
    const auto y = toInt (std::floor (top));
    return { (int) x, (int) y, extent (x, toInt (std::ceil (right))), extent (y, toInt (std::ceil (bottom))) };
}
} // namespace briselkit

namespace tslvkit
{
briselkit::Layout smallKnobLayout (const briselkit::KitFonts& fonts, const juce::String& name,
                                   const juce::String& valueText, juce::Point<float> centre, float size, bool enabled)
{
    const auto& palette = brisel::palette();
    const float h = size / 2.0f;
    const auto centred = juce::Justification::centred;
    // Both items pass false and an empty colour where the dial texts pass their halo, so these
    // texts get none.
    return { { name.toUpperCase(),
               fonts.get (true, 11.0f, 0.16f),
               { centre.x - 40.0f, centre.y - h - 15.0f, 80.0f, 14.0f },
               centred,
               enabled ? palette.text : palette.textDim,
               false,
               {} },
             { valueText.toUpperCase(),
               fonts.get (false, 10.0f, 0.1f),
               { centre.x - 40.0f, centre.y + h + 3.0f, 80.0f, 13.0f },
               centred,
               palette.textDim,
               false,
               {} } };
}
} // namespace tslvkit
