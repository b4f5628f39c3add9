#pragma once

#include "editor/kit/Fonts.h"
#include "editor/kit/LayoutRecords.h"
#include "editor/knobs/KnobGeometry.h"

namespace briselkit
{
/** The texts around a large or medium knob (name, value, caption, end labels),
    placed around a dial centred at `centre` in the widget's own coordinates.
    A small knob laid out here is placed like a medium one. */
Layout knobLayout (const KitFonts& fonts, Finish finish, KnobSize knobSize, juce::Point<float> centre, float size,
                   const KnobTexts& texts, const State& state, juce::Colour accent, juce::Colour insideInk);

/** The bounds a large or medium knob component takes in its parent: the dial
    plus room for its texts (a small class gets the medium margins). */
juce::Rectangle<int> knobBounds (KnobSize knobSize, juce::Point<float> centre, float size);
} // namespace briselkit

namespace tslvkit
{
/** The tiny mix knob's two texts: its name above the dial and its value below.
    Both items are always present, empty or not. */
briselkit::Layout smallKnobLayout (const briselkit::KitFonts& fonts, const juce::String& name,
                                   const juce::String& valueText, juce::Point<float> centre, float size, bool enabled);
} // namespace tslvkit
