#pragma once

#include "editor/kit/KitTypes.h"

#include <juce_graphics/juce_graphics.h>

namespace briselkit
{
/** The numbers a kit knob is drawn from, all in logical pixels unless noted. The
    painter and the text layout both start from this record, so the arc, the body
    and the texts around them always agree. */
struct KnobGeometry
{
    float size = 0.0f;         // diameter of the whole dial, arc included
    float arcRadius = 0.0f;    // centre line of the track and of the value arc
    float trackWidth = 0.0f;   // track stroke, painted into the cached body
    float arcWidth = 0.0f;     // live value arc stroke
    float glowWidth = 0.0f;    // translucent glow under the arc; 0 = none
    float bodyRadius = 0.0f;   // the knob body
    float pointerFrom = 0.0f;  // inner end of a line pointer, fraction of bodyRadius
    float pointerTo = 0.0f;    // outer end of a line pointer, fraction of bodyRadius
    float pointerWidth = 0.0f; // line pointer stroke
    float dotRadius = 0.0f;    // dot pointer
    float shadowSize = 0.0f;   // reach of the drop shadow beyond the body; margin of the body image
    float windowRadius = 0.0f; // glass window of the glassPearl finish

    /** Every field for a knob of this finish, size and size class. An unknown finish
        leaves all fields but size at 0. */
    static KnobGeometry make (Finish finish, float size, KnobSize knobSize);
};

/** The five texts around a knob; empty ones are not placed. */
struct KnobTexts
{
    juce::String title;     // the knob's name
    juce::String value;     // number, space, unit ("+12 ST")
    juce::String caption;   // a word or two under the value
    juce::String lowLabel;  // at the start of the arc
    juce::String highLabel; // at the end of the arc
};
} // namespace briselkit
