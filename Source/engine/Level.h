#pragma once

#include <juce_audio_basics/juce_audio_basics.h>

namespace tslv
{
/** A stereo gain in dB that ramps linearly to each new target. */
class Level
{
public:
    /** Ramps towards gainDb and applies the gain in place; leaves the samples alone at unity. */
    void apply (float* left, float* right, int numSamples, float gainDb);

    juce::SmoothedValue<float> gain { 1.0f };
};
} // namespace tslv
