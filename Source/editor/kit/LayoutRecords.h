#pragma once

#include <juce_graphics/juce_graphics.h>

#include <vector>

namespace brisel
{
/** One placed text of a widget's layout, in the widget's local coordinates. */
struct TextItem
{
    juce::String text;
    juce::Font font;
    juce::Rectangle<float> area;
    juce::Justification justification { juce::Justification::centred };
    juce::Colour colour;

    void draw (juce::Graphics& g) const;
};

/** Every text a widget draws, in drawing order. Widgets compute it in a const
    layout() from their bounds, fonts and state, and paint draws exactly this. */
struct Layout
{
    std::vector<TextItem> texts;

    void draw (juce::Graphics& g) const;
};
} // namespace brisel

namespace briselkit
{
/** A placed kit text; with a halo it is first drawn five times in the halo colour
    (an outline and a soft drop shadow) under the text itself. */
struct TextItem
{
    juce::String text;
    juce::Font font;
    juce::Rectangle<float> area;
    juce::Justification justification { juce::Justification::centred };
    juce::Colour colour;
    bool halo = false;
    juce::Colour haloColour;

    void draw (juce::Graphics& g) const;
};

using Layout = std::vector<TextItem>;

void draw (juce::Graphics& g, const Layout& layout);
} // namespace briselkit
