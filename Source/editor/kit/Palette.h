#pragma once

#include <juce_graphics/juce_graphics.h>

namespace brisel
{
/** The editor's colours. Drawing code picks some entries by index arithmetic
    (surface + 1 when hovered, outline + 1 for a primary button), so the order and
    the count are fixed; background and textOnLight are equal but separate. */
struct Palette
{
    juce::Colour background { 0xff000000 };
    juce::Colour surface { 0xff1b1b1d };
    juce::Colour surfaceHover { 0xff2a2a2e };
    juce::Colour outline { 0xff2e2e33 };
    juce::Colour text { 0xfff4f4f4 };
    juce::Colour textDim { 0xffa9abb0 };
    juce::Colour textOnLight { 0xff000000 };
    juce::Colour accent { 0xffe040ff };
    juce::Colour amber { 0xffffb020 };
    juce::Colour panel { 0xff121214 };
    juce::Colour border { 0xff34353a };
    juce::Colour separator { 0xff2a2b30 };

    static constexpr int size = 12;

    /** Entry by its position in the table above (clamped). */
    const juce::Colour& at (int index) const noexcept;
};

/** The one shared palette, built on first use. */
const Palette& palette();
} // namespace brisel

namespace briselkit
{
/** Inks of the kit widgets (knobs, foot and select keys). */
struct Inks
{
    juce::Colour ink { 0xfff4f4f5 };
    juce::Colour inkSoft { 0xffa7a9b0 };
    juce::Colour inkMuted { 0xff6c6e76 };
    juce::Colour well { 0xff0c0d0f };
    juce::Colour bodyDark { 0xff1b1c20 };
    juce::Colour bodyLight { 0xff2a2c31 };
    juce::Colour sheen { 0x24ffffff };
    juce::Colour inkDark { 0xff0b0b0d };

    static constexpr int size = 8;
};

/** The one shared set of inks, built on first use. */
const Inks& inks();
} // namespace briselkit
