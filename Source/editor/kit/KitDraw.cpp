/*
 * Paints kit keys. keyBody snaps the area to device pixels, picks the radius and the disabled
 * alpha, and hands the body to the finish's painter: pearl is drawn here and the other finishes in
 * finishes. keyInk and ledColour choose colours the same way, with glassPearl taking pearl's look
 * only while on and glass's look otherwise. button calls these in order: body, ink, then either
 * text across the whole key or the LED, its glow and text beside it.
 */
#include "editor/kit/KitDraw.h"

#include "editor/art/PixelGrid.h"
#include "editor/kit/KitFinishes.h"

#include <cmath>

namespace briselkit
{
namespace
{
    // Text colour of pearl keys that are off; a disabled pearl key uses it at 0.45 alpha.
    const juce::Colour pearlInk { 0xff24262c };

    // Finishes that draw the pearl body and its inks in the current look.
    bool drawsPearl (Finish finish, bool on) { return finish == Finish::pearl || (finish == Finish::glassPearl && on); }

    juce::Colour offGradientTop (const State& s) { return juce::Colour (s.hovered ? 0xffffffff : 0xfffbfbfc); }
    juce::Colour offGradientBottom (const State& s) { return juce::Colour (s.hovered ? 0xffe9ebef : 0xffdfe2e7); }
} // namespace

float Draw::physicalScale (juce::Graphics& g) { return motion::pixelgrid::scaleOf (g); }

juce::Rectangle<float> Draw::snapToPixels (juce::Rectangle<float> a, float p)
{
    // Scales to device pixels, rounds, and scales back. At p = 1.25, x = 10.3 becomes 12.875,
    // rounds to 13 and returns 10.4.
    const auto snap = [p] (float v) { return std::round (v * p) / p; }; // halves away from zero
    return { snap (a.getX()), snap (a.getY()), snap (a.getWidth()), snap (a.getHeight()) };
}

// The finish is ignored. The radius is 0.3 of the height, capped at 7, so height 20 gives 6 and
// height 30 gives 7.
float Draw::cornerRadius (Finish, float height) { return juce::jmin (0.3f * height, 7.0f); }

// Height 24 gives 10.08, height 20 gives 8.4 raised to 9, and height 40 gives 16.8 cut to 12.
float Draw::textSize (juce::Rectangle<float> area) { return juce::jlimit (9.0f, 12.0f, 0.42f * area.getHeight()); }

void Draw::pearlBody (juce::Graphics& g, juce::Rectangle<float> a, float r, bool on, const State& state,
                      juce::Colour accent, float alpha)
{
    const float x = a.getX(), y = a.getY(), w = a.getWidth(), h = a.getHeight();

    g.setColour (juce::Colours::black.withAlpha (0.35f * alpha));
    // Drop shadow one unit lower and half a unit wider on each side; jmax keeps its sizes at zero
    // or more.
    g.fillRoundedRectangle (x - 0.5f, y + 1.0f, juce::jmax (w + 1.0f, 0.0f), juce::jmax (h + 1.0f, 0.0f), r);

    juce::Colour top, bottom;
    float highlight;
    if (on)
    {
        g.setColour (accent.withAlpha (0.3f * alpha));
        // A lit key gets an accent halo 2.5 units beyond the body on every side, and the radius
        // grows by the same amount so the corners stay parallel.
        g.fillRoundedRectangle (x - 2.5f, y - 2.5f, juce::jmax (w + 5.0f, 0.0f), juce::jmax (h + 5.0f, 0.0f), r + 2.5f);
        top = accent.brighter (0.15f);
        bottom = accent.darker (0.12f);
        highlight = 0.45f;
    }
    else
    {
        top = offGradientTop (state);
        bottom = offGradientBottom (state);
        highlight = 0.95f;
    }
    g.setGradientFill ({ top.withMultipliedAlpha (alpha), x, y, bottom.withMultipliedAlpha (alpha), x, y + h, false });
    g.fillRoundedRectangle (a, r);

    g.setColour (juce::Colours::white.withAlpha (highlight * alpha));
    // A one-pixel highlight just under the top edge that runs only between the corner radii, so it
    // stays off the rounded corners.
    g.drawHorizontalLine ((int) std::floor (y + 1.0f), x + r, x + w - r);

    g.setColour ((on ? accent.darker (0.3f) : juce::Colour (0xffaeb2bb)).withMultipliedAlpha (alpha));
    // The border is inset by half a unit so the one-unit stroke lies inside the body.
    g.drawRoundedRectangle (x + 0.5f, y + 0.5f, juce::jmax (w - 1.0f, 0.0f), juce::jmax (h - 1.0f, 0.0f), r, 1.0f);
}

void Draw::keyBody (juce::Graphics& g, Finish finish, juce::Rectangle<float> area, bool on, const State& state,
                    juce::Colour accent)
{
    // The radius comes from the unsnapped height.
    const float r = cornerRadius (finish, area.getHeight());
    auto body = snapToPixels (area, physicalScale (g));
    if (state.pressed)
        body = body.translated (0.0f, 0.5f);
    const float a = state.disabled ? 0.45f : 1.0f;

    switch (finish)
    {
        case Finish::raised:
            finishes::raisedBody (g, body, r, on, state, accent, a);
            break;
        case Finish::flat:
            finishes::flatBody (g, body, r, on, state, accent, a);
            break;
        case Finish::outline:
            finishes::outlineBody (g, body, r, on, state, accent, a);
            break;
        case Finish::glass:
            finishes::glassBody (g, body, r, on, state, accent, a);
            break;
        case Finish::glassPearl:
            // glassPearl shows the pearl body only when on, and the glass body when off.
            if (on)
                pearlBody (g, body, r, on, state, accent, a);
            else
                finishes::glassBody (g, body, r, on, state, accent, a);
            break;
        case Finish::pearl:
        default:
            pearlBody (g, body, r, on, state, accent, a);
            break;
    }
}

juce::Colour Draw::keyInk (Finish finish, bool on, const State& state, juce::Colour accent)
{
    if (finish == Finish::pearl)
    {
        // Disabled is checked first, so a disabled pearl key keeps the pearl ink at 0.45 alpha
        // even when it is on.
        if (state.disabled)
            return pearlInk.withAlpha (0.45f);
        return on ? finishes::inkOnAccent (accent) : pearlInk;
    }
    if (finish == Finish::glassPearl && on && !state.disabled)
        return finishes::inkOnAccent (accent);
    // Every other case, including glassPearl that is off or disabled, goes to darkInk with
    // glassPearl passed as glass.
    return finishes::darkInk (finish == Finish::glassPearl ? Finish::glass : finish, on, state, accent);
}

juce::Colour Draw::ledColour (Finish finish, bool on, const State& state, juce::Colour accent)
{
    const bool lit = on && !state.disabled;
    // Pearl-drawn keys (pearl, or glassPearl while on) show a lit LED in the accent's ink and an
    // unlit one as black at 0.22 alpha.
    if (drawsPearl (finish, on))
        return lit ? finishes::inkOnAccent (accent) : juce::Colours::black.withAlpha (0.22f);
    return finishes::darkLed (finish == Finish::glassPearl ? Finish::glass : finish, on, state, accent);
}

LedGeometry Draw::ledGeometry (juce::Rectangle<float> area, bool on, const State& state)
{
    const float x = area.getX(), y = area.getY(), w = area.getWidth(), h = area.getHeight();
    const float column = juce::jmin (w, 0.9f * h);
    LedGeometry led;
    // Example with w = 100 and h = 20: the column is 18 and the diameter 4.4. The LED centre is x
    // + 11.5, halfway between x + 5 and x + 18. Text starts at x + 18 with width 82 - 7 = 75.
    led.diameter = juce::jmax (0.22f * h, 4.0f);
    led.centre = { (x + 0.25f * h) + juce::jmax (column - 0.25f * h, 0.0f) / 2.0f, y + h / 2.0f };
    led.glow = on && !state.disabled;
    // The text keeps a right margin of 0.35 of the height, clamped so its width never goes below
    // zero.
    led.textArea = { x + column, y, (w - column) - juce::jmin (w - column, 0.35f * h), h };
    return led;
}

Layout Draw::textLayout (const KitFonts& fonts, const juce::String& text, juce::Rectangle<float> area,
                         juce::Colour colour, float size)
{
    Layout lines;
    // Only the first break is split here and the rest recurses, so each further break shrinks the
    // size by 0.92 again.
    const int lineBreak = text.indexOfChar ('\n');
    if (lineBreak >= 0)
    {
        // Two lines of height s + 2 meet at the centre. Size 10 gives s = 9.2, with boxes from cy
        // - 11.2 to cy and from cy to cy + 11.2.
        const float s = size * 0.92f, lineHeight = s + 2.0f, cy = area.getCentreY();
        const auto first = textLayout (fonts, text.substring (0, lineBreak),
                                       { area.getX(), cy - lineHeight, area.getWidth(), lineHeight }, colour, s);
        const auto rest = textLayout (fonts, text.substring (lineBreak + 1),
                                      { area.getX(), cy, area.getWidth(), lineHeight }, colour, s);
        lines.insert (lines.end(), first.begin(), first.end());
        lines.insert (lines.end(), rest.begin(), rest.end());
        return lines;
    }

    const auto upper = text.toUpperCase();
    auto font = fonts.get (true, size, 0.14f);
    const float textWidth = font.getStringWidthFloat (upper), room = area.getWidth() - 8.0f;
    // The textWidth > 0 test prevents a division by zero when room is negative and the text is
    // empty. Size 12 with width 80 and room 60 gives 0.75, so size 9. With room 40 the ratio 0.5
    // is held at 0.72, giving size 8.64, and the text can still be wider than the room.
    if (textWidth > room && textWidth > 0.0f)
        font = fonts.get (true, juce::jmax (room / textWidth, 0.72f) * size, 0.1f); // shrink, but not below 72 %
    lines.push_back ({ upper, font, area, juce::Justification::centred, colour, false, {} });
    return lines;
}

void Draw::text (juce::Graphics& g, const KitFonts& fonts, const juce::String& text, juce::Rectangle<float> area,
                 juce::Colour colour, float size)
{
    draw (g, textLayout (fonts, text, area, colour, size));
}

void Draw::button (juce::Graphics& g, const KitFonts& fonts, Finish finish, juce::Rectangle<float> area,
                   const juce::String& label, bool on, const State& state, juce::Colour accent, Icon icon, bool led)
{
    // Keys of this kit show text; icon stays for the kit's signature (only none exists).
    juce::ignoreUnused (icon);
    // The LED and the text are placed in the unsnapped area, so only the body takes the pixel snap
    // and the half-unit press shift.
    keyBody (g, finish, area, on, state, accent);
    const auto ink = keyInk (finish, on, state, accent);
    const float size = textSize (area);
    if (!led)
    {
        text (g, fonts, label, area, ink, size);
        return;
    }

    const auto geometry = ledGeometry (area, on, state);
    if (geometry.glow)
    {
        g.setColour (accent.withAlpha (0.35f));
        g.fillEllipse (
            juce::Rectangle<float> (2.2f * geometry.diameter, 2.2f * geometry.diameter).withCentre (geometry.centre));
    }
    g.setColour (ledColour (finish, on, state, accent));
    g.fillEllipse (juce::Rectangle<float> (geometry.diameter, geometry.diameter).withCentre (geometry.centre));
    text (g, fonts, label, geometry.textArea, ink, size);
}
} // namespace briselkit
