#pragma once

#include <juce_graphics/juce_graphics.h>

namespace brisel
{
/** The editor's two embedded typefaces. A missing typeface falls back to the
    platform's sans-serif face of the same weight. Copies share the typefaces. */
struct Fonts
{
    juce::Typeface::Ptr regular;
    juce::Typeface::Ptr bold;

    /** A font of the given weight and height; a kerning factor other than exactly 0
        (NaN included) is applied as extra kerning. */
    juce::Font get (bool isBold, float height, float kerning) const;

    /** The DM Sans typefaces from the embedded resources (null where missing). */
    static Fonts embedded();
};
} // namespace brisel

namespace briselkit
{
/** The kit widgets' copy of the same two typefaces, with the same rule. */
struct KitFonts
{
    juce::Typeface::Ptr regular;
    juce::Typeface::Ptr bold;

    juce::Font get (bool isBold, float height, float kerning) const;

    static KitFonts embedded();
};
} // namespace briselkit
