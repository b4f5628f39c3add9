#pragma once

#include "editor/kit/KitTypes.h"

#include <juce_graphics/juce_graphics.h>

// Key bodies and inks of the kit's dark and glass finishes (pearl lives in KitDraw).
namespace briselkit::finishes
{
/** Dark or light ink that reads on a body filled with the accent. */
juce::Colour inkOnAccent (juce::Colour accent);

void raisedBody (juce::Graphics& g, juce::Rectangle<float> area, float radius, bool on, const State& state,
                 juce::Colour accent, float alpha);
void flatBody (juce::Graphics& g, juce::Rectangle<float> area, float radius, bool on, const State& state,
               juce::Colour accent, float alpha);
void outlineBody (juce::Graphics& g, juce::Rectangle<float> area, float radius, bool on, const State& state,
                  juce::Colour accent, float alpha);
void glassBody (juce::Graphics& g, juce::Rectangle<float> area, float radius, bool on, const State& state,
                juce::Colour accent, float alpha);

/** Text ink of a key of a finish other than pearl. */
juce::Colour darkInk (Finish finish, bool on, const State& state, juce::Colour accent);
/** LED colour of a key of a finish other than pearl. */
juce::Colour darkLed (Finish finish, bool on, const State& state, juce::Colour accent);
} // namespace briselkit::finishes
