#pragma once

#include <juce_audio_processors/juce_audio_processors.h>

#include <utility>
#include <vector>

/** The factory presets, offered to the host as programs and listed in the preset menu. */
namespace TSLVPresets
{
struct Preset
{
    const char* name;
    std::vector<std::pair<const char*, float>> values;
    const char* note;
};

const std::vector<Preset>& all();
juce::String categoryOf (const Preset& preset);
const std::vector<int>& menuOrder();

/** Sets every parameter except "bypass" and "lowLatency" to the preset's value or its default,
    touching only parameters that differ by more than 1e-7, each in its own change gesture. */
void apply (const Preset& preset, juce::AudioProcessorValueTreeState& tree);
} // namespace TSLVPresets
