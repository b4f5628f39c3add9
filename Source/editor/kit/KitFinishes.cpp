/*
 * Paints the raised, flat, outline and glass key bodies and chooses text and LED colours for those
 * finishes. Each painter multiplies its final alpha into every colour. Strokes run half a unit
 * inside the body, and highlights run between the corner radii. inkOnAccent picks a dark ink or
 * white from the accent's perceived brightness.
 */
#include "editor/kit/KitFinishes.h"

#include "editor/kit/Palette.h"

namespace briselkit::finishes
{
namespace
{
    // Moves in half a unit on each side so a one-unit stroke lies inside the area; the sizes stay
    // at zero or more.
    juce::Rectangle<float> inset (juce::Rectangle<float> a)
    {
        return { a.getX() + 0.5f, a.getY() + 0.5f, juce::jmax (a.getWidth() - 1.0f, 0.0f),
                 juce::jmax (a.getHeight() - 1.0f, 0.0f) };
    }

    void fillVertical (juce::Graphics& g, juce::Rectangle<float> a, float r, juce::Colour top, juce::Colour bottom)
    {
        // The gradient runs from the top edge to the bottom edge at one x, so colour changes only
        // vertically.
        g.setGradientFill ({ top, a.getX(), a.getY(), bottom, a.getX(), a.getBottom(), false });
        g.fillRoundedRectangle (a, r);
    }

    void topHighlight (juce::Graphics& g, juce::Rectangle<float> a, float r, float alpha)
    {
        g.setColour (juce::Colours::white.withAlpha (alpha));
        // Drawn on the pixel row just below the top, between the corner radii, so it stays off the
        // rounded corners.
        g.drawHorizontalLine ((int) std::floor (a.getY() + 1.0f), a.getX() + r, a.getRight() - r);
    }

    // On bodies filled with the accent: raised, flat and (lit) glassPearl.
    bool accentBody (Finish finish) { return finish == Finish::raised || finish == Finish::flat; }
} // namespace

juce::Colour inkOnAccent (juce::Colour accent)
{
    // An accent with perceived brightness above 0.62 gets the fixed dark ink; every other accent
    // gets white.
    return accent.getPerceivedBrightness() > 0.62f ? juce::Colour (0xff15171b) : juce::Colours::white;
}

void raisedBody (juce::Graphics& g, juce::Rectangle<float> a, float r, bool on, const State& state, juce::Colour accent,
                 float alpha)
{
    // The shadow sits 1.5 units lower, so it shows only below the body's bottom edge.
    g.setColour (juce::Colours::black.withAlpha (0.45f * alpha));
    g.fillRoundedRectangle (a.translated (0.0f, 1.5f), r);
    if (on)
        fillVertical (g, a, r, accent.brighter (0.1f).withMultipliedAlpha (alpha),
                      accent.darker (0.25f).withMultipliedAlpha (alpha));
    else
        fillVertical (g, a, r, juce::Colour (state.hovered ? 0xff3c3e45 : 0xff34363c).withMultipliedAlpha (alpha),
                      juce::Colour (state.hovered ? 0xff1f2025 : 0xff18191c).withMultipliedAlpha (alpha));
    // The highlight is stronger on a lit key (0.35) than on an off one (0.16), and a dark stroke
    // then rims the body.
    topHighlight (g, a, r, (on ? 0.35f : 0.16f) * alpha);
    g.setColour (juce::Colours::black.withAlpha (0.5f * alpha));
    g.drawRoundedRectangle (inset (a), r, 1.0f);
}

void flatBody (juce::Graphics& g, juce::Rectangle<float> a, float r, bool on, const State& state, juce::Colour accent,
               float alpha)
{
    // A single fill with no shadow or stroke; a hovered lit key brightens the accent by 0.08.
    const auto body = on ? (state.hovered ? accent.brighter (0.08f) : accent)
                         : juce::Colour (state.hovered ? 0xff2f3036 : 0xff27282d);
    g.setColour (body.withMultipliedAlpha (alpha));
    g.fillRoundedRectangle (a, r);
}

void outlineBody (juce::Graphics& g, juce::Rectangle<float> a, float r, bool on, const State& state,
                  juce::Colour accent, float alpha)
{
    // A translucent black base, then an accent tint at 0.18 when on. The stroke is the accent when
    // on, otherwise white at 0.5 when hovered or 0.32 when not.
    g.setColour (juce::Colours::black.withAlpha (0.4f * alpha));
    g.fillRoundedRectangle (a, r);
    if (on)
    {
        g.setColour (accent.withAlpha (0.18f * alpha));
        g.fillRoundedRectangle (a, r);
    }
    g.setColour (on ? accent.withMultipliedAlpha (alpha)
                    : juce::Colours::white.withAlpha ((state.hovered ? 0.5f : 0.32f) * alpha));
    g.drawRoundedRectangle (inset (a), r, 1.0f);
}

void glassBody (juce::Graphics& g, juce::Rectangle<float> a, float r, bool on, const State& state, juce::Colour accent,
                float alpha)
{
    g.setColour (juce::Colours::black.withAlpha (0.25f * alpha));
    g.fillRoundedRectangle (a.translated (0.0f, 1.0f), r);
    g.setColour (juce::Colours::black.withAlpha (0.26f * alpha));
    g.fillRoundedRectangle (a, r);

    // Hover lifts both gradient ends by 0.05 alpha, so an off key goes from 0.16 and 0.05 to 0.21
    // and 0.10.
    const float lift = state.hovered ? 0.05f : 0.0f;
    if (on)
        fillVertical (g, a, r, accent.withAlpha ((0.5f + lift) * alpha), accent.withAlpha ((0.28f + lift) * alpha));
    else
        fillVertical (g, a, r, juce::Colours::white.withAlpha ((0.16f + lift) * alpha),
                      juce::Colours::white.withAlpha ((0.05f + lift) * alpha));

    // Glare over the upper half, then a rim lit from above.
    {
        // Clipping to the rounded body keeps the half-height glare rectangle out of the corners.
        // The saved state removes that clip again before the rim is stroked.
        juce::Graphics::ScopedSaveState saved (g);
        juce::Path body;
        body.addRoundedRectangle (a, r);
        g.reduceClipRegion (body);
        g.setGradientFill ({ juce::Colours::white.withAlpha (0.22f * alpha), a.getX(), a.getY(),
                             juce::Colours::white.withAlpha (0.0f), a.getX(), a.getCentreY(), false });
        g.fillRect (a.withHeight (a.getHeight() / 2.0f));
    }
    g.setGradientFill ({ juce::Colours::white.withAlpha (0.6f * alpha), a.getX(), a.getY(),
                         juce::Colours::white.withAlpha (0.15f * alpha), a.getX(), a.getBottom(), false });
    g.drawRoundedRectangle (inset (a), r, 1.0f);
}

juce::Colour darkInk (Finish finish, bool on, const State& state, juce::Colour accent)
{
    // Disabled is checked before on, so a disabled lit raised key still gets inkMuted. accent is
    // not used.
    const auto& k = inks();
    if (state.disabled)
        return k.inkMuted;
    if (on && accentBody (finish))
        return k.inkDark;
    if (finish == Finish::outline && !on)
        return k.inkSoft;
    juce::ignoreUnused (accent);
    return k.ink;
}

juce::Colour darkLed (Finish finish, bool on, const State& state, juce::Colour accent)
{
    // Lit raised and flat keys take inkDark; lit outline and glass keys take the accent brightened
    // by 0.35.
    if (on && !state.disabled)
        return accentBody (finish) ? inks().inkDark : accent.brighter (0.35f);
    return inks().inkMuted.withAlpha (0.55f); // an unlit dot that still shows on a dark body
}
} // namespace briselkit::finishes
