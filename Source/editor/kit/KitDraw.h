#pragma once

#include "editor/kit/Fonts.h"
#include "editor/kit/KitTypes.h"
#include "editor/kit/LayoutRecords.h"

#include <juce_graphics/juce_graphics.h>

namespace briselkit
{
/** Where a key's LED and text go in the key's area. */
struct LedGeometry
{
    juce::Point<float> centre;
    float diameter = 0.0f;
    bool glow = false; // a soft halo of the accent around a lit LED
    juce::Rectangle<float> textArea;
};

/** The kit's key painting: body, ink, LED and fitted text, for every finish. */
struct Draw
{
    /** The whole key: body, then the LED column (when led) and the text in the key's ink. */
    static void button (juce::Graphics& g, const KitFonts& fonts, Finish finish, juce::Rectangle<float> area,
                        const juce::String& text, bool on, const State& state, juce::Colour accent, Icon icon,
                        bool led);

    /** The key's body, snapped to device pixels, half a pixel lower while pressed. */
    static void keyBody (juce::Graphics& g, Finish finish, juce::Rectangle<float> area, bool on, const State& state,
                         juce::Colour accent);

    /** The colour of the key's text. */
    static juce::Colour keyInk (Finish finish, bool on, const State& state, juce::Colour accent);

    /** Text fitted to the area: a line break splits it into lines around the centre. */
    static void text (juce::Graphics& g, const KitFonts& fonts, const juce::String& text, juce::Rectangle<float> area,
                      juce::Colour colour, float size);

    static void pearlBody (juce::Graphics& g, juce::Rectangle<float> area, float radius, bool on, const State& state,
                           juce::Colour accent, float alpha);

    // The geometry and colours above as data.

    /** Text size of a key: 0.42 of its height, kept within 9 .. 12. */
    static float textSize (juce::Rectangle<float> area);
    /** The placed lines that text() draws. */
    static Layout textLayout (const KitFonts& fonts, const juce::String& text, juce::Rectangle<float> area,
                              juce::Colour colour, float size);
    /** The LED column at the key's left: LED centre and size, and what is left for the text. */
    static LedGeometry ledGeometry (juce::Rectangle<float> area, bool on, const State& state);
    /** The LED's own colour. */
    static juce::Colour ledColour (Finish finish, bool on, const State& state, juce::Colour accent);
    /** Corner radius of a key body of this height. */
    static float cornerRadius (Finish finish, float height);
    /** Position and size each rounded to whole device pixels at this physical scale. */
    static juce::Rectangle<float> snapToPixels (juce::Rectangle<float> area, float physicalScale);
    /** The graphics context's physical pixel scale, at least 0.25. */
    static float physicalScale (juce::Graphics& g);
};
} // namespace briselkit
