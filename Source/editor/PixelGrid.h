#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

namespace brisel
{
/** The translation, in the component's own units, that moves its origin onto the
    physical pixel grid of its window. A scaled parent can put a child at a
    fractional pixel position (a knob at x 53 lands on 66.25 at scale 1.25); a
    cached picture blitted there would be resampled and soften. Adding this
    translation before drawing lets a picture snapped to whole pixels in local
    coordinates land on whole pixels of the window too. Zero for a top-level
    component or an unknown scale. */
juce::Point<float> pixelGridCorrection (const juce::Component& component, float physicalScale);
} // namespace brisel
