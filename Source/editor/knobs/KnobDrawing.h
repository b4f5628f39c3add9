#pragma once

// Small drawing helpers shared by the knob painter's files. Angles are radians
// clockwise from twelve o'clock, as juce::Path::addCentredArc takes them.

#include "editor/knobs/KnobGeometry.h"

#include <juce_graphics/juce_graphics.h>

#include <algorithm>
#include <cmath>

namespace briselkit::knobdraw
{
inline juce::Point<float> pointAt (juce::Point<float> c, float radius, float angle)
{
    return { c.x + radius * std::sin (angle), c.y - radius * std::cos (angle) };
}

inline juce::Rectangle<float> circle (juce::Point<float> c, float radius)
{
    return { c.x - radius, c.y - radius, 2.0f * radius, 2.0f * radius };
}

inline void fillCircle (juce::Graphics& g, juce::Point<float> c, float radius) { g.fillEllipse (circle (c, radius)); }

inline void strokeCircle (juce::Graphics& g, juce::Point<float> c, float radius, float thickness)
{
    g.drawEllipse (circle (c, radius), thickness);
}

inline juce::Path arc (juce::Point<float> c, float radius, float from, float to)
{
    juce::Path path;
    path.addCentredArc (c.x, c.y, radius, radius, 0.0f, from, to, true);
    return path;
}

inline juce::PathStrokeType roundStroke (float width)
{
    return { width, juce::PathStrokeType::curved, juce::PathStrokeType::rounded };
}

inline juce::PathStrokeType buttStroke (float width)
{
    return { width, juce::PathStrokeType::curved, juce::PathStrokeType::butt };
}

/** A drop shadow under a body of radius r: solid under the body, fading over the
    last part of its reach s, dropped by drop × s. */
inline void shadow (juce::Graphics& g, juce::Point<float> c, float r, float s, float alpha, float drop)
{
    const float reach = r + s;
    if (reach <= 0.0f)
        return;
    const juce::Point<float> p { c.x, c.y + drop * s };
    const auto black = juce::Colours::black.withAlpha (alpha);
    juce::ColourGradient gradient (black, p, juce::Colours::black.withAlpha (0.0f), { p.x + reach, p.y }, true);
    gradient.addColour (juce::jlimit (0.0, 0.99, (double) ((r - 0.35f * s) / reach)), black);
    g.setGradientFill (gradient);
    fillCircle (g, p, reach);
}

/** A vertical linear gradient from `top` at y0 to `bottom` at y1. */
inline void verticalGradient (juce::Graphics& g, juce::Colour top, float x, float y0, juce::Colour bottom, float y1)
{
    g.setGradientFill (juce::ColourGradient (top, x, y0, bottom, x, y1, false));
}

// The raised finish's layers (the most involved of the kit's bodies).
void paintRaisedBase (juce::Graphics& g, juce::Point<float> c, const KnobGeometry& geometry, float startAngle,
                      float endAngle, bool small);
void paintRaisedSheen (juce::Graphics& g, juce::Point<float> c, const KnobGeometry& geometry, bool small);

/** Radius of the cap of the raised finish (the body minus its edge and a gap). */
inline float raisedCapRadius (float bodyRadius)
{
    const float edge = std::max (0.075f * bodyRadius, 1.0f);
    return bodyRadius - edge - std::max (0.02f * bodyRadius, 0.5f);
}
} // namespace briselkit::knobdraw
