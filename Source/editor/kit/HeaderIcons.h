#pragma once

#include "editor/kit/KitTypes.h"

#include <juce_graphics/juce_graphics.h>

namespace brisel
{
/** The outlines of one header icon: lines to stroke (all with one thickness, curved
    joints and round caps) and shapes to fill. */
struct IconShape
{
    juce::Path stroked;
    float thickness = 0.0f;
    juce::Path filled;

    bool isEmpty() const { return stroked.isEmpty() && filled.isEmpty(); }
};

/** The icon drawn to fit the given area: its unit is min(width, height) / 18, so an
    18 by 18 area draws it at its design size. none, and anything unknown, is empty. */
IconShape iconShape (Icon icon, juce::Rectangle<float> area);

/** Draws one header icon (or the ENGAGE key's power symbol) into the area. */
void drawIcon (juce::Graphics& g, Icon icon, juce::Rectangle<float> area, juce::Colour colour);
} // namespace brisel
