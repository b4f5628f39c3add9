#pragma once

#include "editor/knobs/KnobGeometry.h"

#include <juce_graphics/juce_graphics.h>

namespace briselkit
{
/** Draws one kit knob. The static parts (shadow, track, body, sheen) are rendered
    once into a body image at the display's physical pixel scale and reused until
    the scale, the knob's size or its finish changes; a paint blits that image at
    a pixel-aligned position and strokes the live layers on top: the value arc, the
    pointer and the hover, focus and learn rings. */
class KnobPainter
{
public:
    KnobPainter (Finish finish, KnobSize knobSize, juce::Colour accent);

    /** The knob with its dial centred at `centre`; proportion is the value's
        position in its range (clamped to 0..1). */
    void draw (juce::Graphics& g, juce::Point<float> centre, float size, float proportion, const State& state);

    /** Colour of the texts inside the knob's window. */
    juce::Colour insideInk() const;

    // The steps of draw, in the order it takes them.
    void ensureCache (const KnobGeometry& geometry, float scale);
    void paintBase (juce::Graphics& g, juce::Point<float> c, const KnobGeometry& geometry) const;
    void paintSheen (juce::Graphics& g, juce::Point<float> c, const KnobGeometry& geometry) const;
    void makeFrost (const KnobGeometry& geometry, float scale);
    void paintWindow (juce::Graphics& g, juce::Point<float> c, float radius) const;
    void drawArc (juce::Graphics& g, juce::Point<float> c, const KnobGeometry& geometry, float proportion,
                  const State& state) const;
    void drawPointer (juce::Graphics& g, juce::Point<float> c, const KnobGeometry& geometry, float proportion,
                      const State& state) const;
    void drawRim (juce::Graphics& g, juce::Point<float> c, const KnobGeometry& geometry, const State& state) const;
    static void pearlDisc (juce::Graphics& g, juce::Point<float> c, float radius);

    Finish finish;
    KnobSize knobSize;
    juce::Colour accent;
    float startAngle = juce::MathConstants<float>::pi * 1.25f; // radians clockwise from twelve o'clock
    float endAngle = juce::MathConstants<float>::pi * 2.75f;

    juce::Image body;     // the cached body (ARGB), physical pixels
    juce::Image sheen;    // the raised finish's sheen, drawn over the pointer; null otherwise
    juce::Image backdrop; // what lies behind the knob, for the frost of glass windows; optional
    juce::Image frost;    // the blurred backdrop shown in a glass window
    bool lightFrost = false;
    /** Set while the window is being resized: a body built at another physical scale is drawn
        scaled instead of being rebuilt for every size on the way. */
    bool keepCache = false;

    // What the cached images were built for.
    float cacheScale = 0.0f;
    float cacheSize = 0.0f;
    float bodyExtent = 0.0f;  // logical side of the body image
    float sheenExtent = 0.0f; // logical side of the sheen image
    Finish cacheFinish {};
};
} // namespace briselkit
