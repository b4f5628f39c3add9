/*
 * Paints one knob from a body image cached at the display's physical pixel scale. draw reads that
 * scale and builds the KnobGeometry. It then asks ensureCache to rebuild the images only when the
 * size, finish or scale changed, with keepCache holding back scale-only rebuilds. Next it blits
 * the body at a pixel-snapped position and paints the live layers over it: arc, pointer, the
 * raised finish's separate sheen, and the rings. The cache fields record what the images were
 * built for, and blits scale by cacheScale, so a kept body still covers its logical size.
 */
#include "editor/knobs/KnobPainter.h"

#include "editor/kit/Palette.h"
#include "editor/knobs/KnobDrawing.h"

#include <algorithm>
#include <cmath>

namespace briselkit
{
using namespace knobdraw;

namespace
{
    constexpr float smallestScale = 0.25f;
    const juce::Colour pointerInk { 0xff23252b };
    const juce::Colour learnMark { 0xffffb020 };

    /** Pixel side of a cached image of this logical side at this scale (at least 4). */
    int pixelSide (float logicalSide, float scale)
    {
        // Example: a logical side of 57.3 at scale 2 gives ceil(114.6), which is 115 pixels.
        const float side = std::ceil (logicalSide * scale);
        // Far beyond any knob: keeps a nonsense size from asking for a giant image.
        return std::isfinite (side) ? (int) std::clamp (side, 4.0f, 8192.0f) : 4;
    }

    juce::Image clearedImage (int side) { return { juce::Image::ARGB, side, side, true }; }

    /** Blits a cached picture of the given logical side with its top-left snapped to
        whole physical pixels, so that it stays as sharp as it was rendered. */
    juce::Point<float> snappedTopLeft (juce::Point<float> centre, float extent, float scale)
    {
        // Rounds in physical pixels and converts back. For example, 20.3 at scale 2 becomes
        // round(40.6) / 2, which is 20.5: physical pixel 41.
        const auto snap = [scale] (float v) { return std::round (v * scale) / scale; };
        return { snap (centre.x - extent / 2.0f), snap (centre.y - extent / 2.0f) };
    }

    void blit (juce::Graphics& g, const juce::Image& image, juce::Point<float> topLeft, float scale)
    {
        // The image is in physical pixels, so scaling it by 1 / scale shrinks it back to its
        // logical size before moving it to topLeft.
        g.drawImageTransformed (image, juce::AffineTransform::scale (1.0f / scale).translated (topLeft), false);
    }
} // namespace

KnobPainter::KnobPainter (Finish finishToUse, KnobSize sizeClass, juce::Colour accentColour) :
    finish (finishToUse), knobSize (sizeClass), accent (accentColour)
{
}

juce::Colour KnobPainter::insideInk() const
{
    switch (finish)
    {
        case Finish::pearl:
            return juce::Colour (0xff1d1f24);
        case Finish::glass:
        case Finish::glassPearl:
            // A light frost behind a glass window needs dark text. Otherwise glass keeps the
            // normal ink.
            return lightFrost ? juce::Colour (0xff15171b) : inks().ink;
        case Finish::raised:
        case Finish::flat:
        case Finish::outline:
        default:
            return inks().ink;
    }
}

void KnobPainter::draw (juce::Graphics& g, juce::Point<float> centre, float size, float proportion, const State& state)
{
    float scale = g.getInternalContext().getPhysicalPixelScaleFactor();
    // The negated test also catches a NaN or zero scale and raises it to the floor.
    if (!(scale > smallestScale))
        scale = smallestScale;

    const auto geometry = KnobGeometry::make (finish, size, knobSize);
    ensureCache (geometry, scale);

    const auto topLeft = snappedTopLeft (centre, bodyExtent, scale);
    // The arc, pointer and rings are centred on the snapped body image, not on the raw centre, so
    // they line up with it exactly.
    const juce::Point<float> c { topLeft.x + bodyExtent / 2.0f, topLeft.y + bodyExtent / 2.0f };
    const float opacity = state.disabled ? 0.45f : 1.0f;

    // A body kept from another scale while a resize goes on is drawn quickly rather than smoothly.
    const juce::Graphics::ScopedSaveState quality (g);
    if (cacheScale != scale)
        g.setImageResamplingQuality (juce::Graphics::lowResamplingQuality);
    // Only the cached images fade when the knob is disabled. Opacity is reset so the live strokes
    // use their own muted colours.
    g.setOpacity (opacity);
    blit (g, body, topLeft, cacheScale);
    g.setOpacity (1.0f);

    drawArc (g, c, geometry, proportion, state);
    drawPointer (g, c, geometry, proportion, state);

    if (sheen.isValid())
    {
        g.setOpacity (opacity);
        // The sheen goes after the pointer, so the raised finish's light falls across it.
        blit (g, sheen, snappedTopLeft (c, sheenExtent, scale), cacheScale);
        g.setOpacity (1.0f);
    }
    drawRim (g, c, geometry, state);
}

void KnobPainter::ensureCache (const KnobGeometry& geometry, float scale)
{
    // keepCache only skips rebuilds caused by a scale change. A new size, a new finish, or a
    // missing body always rebuilds.
    const bool sameBody = geometry.size == cacheSize && finish == cacheFinish && body.isValid();
    if (sameBody && (scale == cacheScale || keepCache))
        return;

    cacheScale = scale;
    cacheSize = geometry.size;
    cacheFinish = finish;
    // Leaves room for the shadow plus 4 pixels on each side. For example, size 60 with shadow 6
    // gives ceil(20 + 60), which is 80.
    bodyExtent = std::ceil ((geometry.shadowSize + 4.0f) * 2.0f + geometry.size);
    body = clearedImage (pixelSide (bodyExtent, scale));

    // The frost is built at the new scale before the body is painted.
    makeFrost (geometry, scale);
    {
        juce::Graphics g (body);
        g.addTransform (juce::AffineTransform::scale (scale));
        const juce::Point<float> c { bodyExtent / 2.0f, bodyExtent / 2.0f };
        paintBase (g, c, geometry);
        // Non-raised finishes bake their sheen into the body. Raised gets a separate image so it
        // can be drawn over the live pointer.
        if (finish != Finish::raised)
            paintSheen (g, c, geometry);
    }

    // Resetting the sheen leaves it invalid for every other finish, so draw skips it for them.
    sheen = {};
    sheenExtent = 0.0f;
    if (finish == Finish::raised)
    {
        // Covers the body plus 2 pixels on each side. For example, a bodyRadius of 20 gives 44.
        sheenExtent = std::ceil (2.0f * geometry.bodyRadius + 4.0f);
        sheen = clearedImage (pixelSide (sheenExtent, scale));
        juce::Graphics g (sheen);
        g.addTransform (juce::AffineTransform::scale (scale));
        paintSheen (g, { sheenExtent / 2.0f, sheenExtent / 2.0f }, geometry);
    }
}

void KnobPainter::drawArc (juce::Graphics& g, juce::Point<float> c, const KnobGeometry& geometry, float proportion,
                           const State& state) const
{
    const float from = startAngle;
    // The sweep runs from 1.25π to 2.75π, which is 1.5π in all. A proportion of 0.5 ends at 2π.
    const float to = startAngle + std::clamp (proportion, 0.0f, 1.0f) * (endAngle - startAngle);
    // Skips arcs too short to show and, through the negated test, NaN angles.
    if (!(std::abs (to - from) >= 0.002f))
        return;

    const auto path = arc (c, geometry.arcRadius, std::min (from, to), std::max (from, to));
    const auto k = state.disabled ? inks().inkMuted : state.pressed ? accent.brighter (0.18f) : accent;

    // Glass and pearl get a dark stroke 1.6 pixels wider under the arc to separate it from the
    // body.
    if ((finish == Finish::glass || finish == Finish::pearl) && !state.disabled)
    {
        g.setColour (juce::Colours::black.withAlpha (0.3f));
        g.strokePath (path, roundStroke (geometry.arcWidth + 1.6f));
    }
    if (geometry.glowWidth > 0.0f && !state.disabled)
    {
        // The glow strengthens from rest (0.16) to hover (0.2) to press (0.256).
        g.setColour (k.withAlpha (state.pressed ? 0.256f : state.hovered ? 0.2f : 0.16f));
        g.strokePath (path, roundStroke (geometry.glowWidth));
    }
    const bool raised = finish == Finish::raised;
    g.setColour (k);
    g.strokePath (path, raised ? buttStroke (geometry.arcWidth) : roundStroke (geometry.arcWidth));

    // Raised knobs above the small class get a thin light core on the arc, 30% of its width but at
    // least 0.6 pixels.
    if (raised && knobSize != KnobSize::small)
    {
        g.setColour (k.interpolatedWith (juce::Colours::white, 0.45f).withAlpha (0.8f));
        g.strokePath (path, buttStroke (std::max (0.3f * geometry.arcWidth, 0.6f)));
    }
}

void KnobPainter::drawPointer (juce::Graphics& g, juce::Point<float> c, const KnobGeometry& geometry, float proportion,
                               const State& state) const
{
    // Uses the same angle formula as drawArc, so the pointer always sits at the arc's end.
    const float theta = startAngle + std::clamp (proportion, 0.0f, 1.0f) * (endAngle - startAngle);
    const auto at = [c, theta] (float radius) { return pointAt (c, radius, theta); };
    const auto& ink = inks();
    const auto lineInk = state.disabled ? ink.inkMuted : ink.ink;
    const float r = geometry.bodyRadius;

    const auto strokeLine = [&g] (juce::Point<float> a, juce::Point<float> b, juce::Colour colour, float width)
    {
        juce::Path path;
        path.startNewSubPath (a);
        path.lineTo (b);
        g.setColour (colour);
        g.strokePath (path, roundStroke (width));
    };
    const auto inner = at (geometry.pointerFrom * r), outer = at (geometry.pointerTo * r);

    switch (finish)
    {
        case Finish::pearl:
            strokeLine (inner, outer, state.disabled ? ink.inkMuted : pointerInk, geometry.pointerWidth);
            break;
        case Finish::glass:
            strokeLine (inner, outer, juce::Colours::black.withAlpha (0.45f), geometry.pointerWidth + 1.6f);
            strokeLine (inner, outer, lineInk, geometry.pointerWidth);
            break;
        case Finish::raised:
        {
            const juce::Point<float> down { 0.0f, 1.0f };
            g.setColour (juce::Colours::black.withAlpha (0.45f));
            g.drawLine ({ inner + down, outer + down }, geometry.pointerWidth + 1.0f);
            strokeLine (inner, outer, lineInk, geometry.pointerWidth);
            break;
        }
        case Finish::flat:
            g.setColour (state.disabled ? ink.inkMuted : state.pressed ? accent.brighter (0.2f) : lineInk);
            // The flat finish's dot is inset 2.4 dot radii from the body edge.
            fillCircle (g, at (r - 2.4f * geometry.dotRadius), geometry.dotRadius);
            break;
        case Finish::outline:
        {
            // The dot rides on the arc itself.
            const auto dot = at (geometry.arcRadius);
            g.setColour (juce::Colours::black.withAlpha (0.55f));
            // A slightly larger dark disc 0.6 pixels lower acts as the dot's shadow.
            fillCircle (g, dot.translated (0.0f, 0.6f), geometry.dotRadius + 1.0f);
            g.setColour (lineInk);
            fillCircle (g, dot, geometry.dotRadius);
            if (!state.disabled && knobSize != KnobSize::small)
            {
                g.setColour (accent);
                fillCircle (g, dot, 0.4f * geometry.dotRadius);
            }
            break;
        }
        case Finish::glassPearl:
        {
            const float window = geometry.windowRadius;
            // The line runs from just outside the glass window to just inside the arc's inner
            // edge. Its outer end is held at least 2.5 pixels out from the window, so it never
            // reverses when the arc sits close to the window.
            strokeLine (at (window + 1.5f),
                        at (std::max (geometry.arcRadius - geometry.arcWidth / 2.0f - 1.0f, window + 2.5f)),
                        state.disabled ? ink.inkMuted : pointerInk, geometry.pointerWidth);
            break;
        }
        default:
            break;
    }
}

void KnobPainter::drawRim (juce::Graphics& g, juce::Point<float> c, const KnobGeometry& geometry,
                           const State& state) const
{
    if (state.hovered && !state.disabled)
    {
        g.setColour (juce::Colours::white.withAlpha (state.pressed ? 0.18f : 0.1f));
        strokeCircle (g, c, geometry.bodyRadius, 1.0f);
    }
    // The ring clears the wider of the arc and the track by 2.5 pixels. For example, arcRadius 26
    // with a track width of 6 gives 3 + 26 + 2.5, which is 31.5.
    const float ring = std::max (geometry.arcWidth, geometry.trackWidth) / 2.0f + geometry.arcRadius + 2.5f;
    if (state.focused)
    {
        g.setColour (accent.withAlpha (0.7f));
        strokeCircle (g, c, ring, 1.0f);
    }
    // The learn mark shares the focus ring's radius and is drawn after it at 2 pixels, so it
    // covers the focus ring when both are set.
    if (state.marked)
    {
        g.setColour (learnMark);
        strokeCircle (g, c, ring, 2.0f);
    }
}
} // namespace briselkit
