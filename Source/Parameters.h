/*
 * Declares the plug-in's thirteen host parameter IDs, their host order, default values, the layout
 * factory and the text helpers behind the knob captions. Saved and restored states find each
 * parameter by its ID string, so renaming an ID stops older states from restoring that parameter.
 */
#pragma once

#include <juce_audio_processors/juce_audio_processors.h>

#include <array>

/** The thirteen host parameters, their text forms and the knob captions. */
namespace TSLVParams
{
/** Parameter IDs in host order. */
namespace ids
{
    inline constexpr const char* snap = "snap";
    inline constexpr const char* pitch = "pitch";
    inline constexpr const char* squeak = "squeak";
    inline constexpr const char* crush = "crush";
    inline constexpr const char* shine = "shine";
    inline constexpr const char* key = "key";
    inline constexpr const char* scale = "scale";
    // The stored ID is "double", not the C++ name; saved states carry that string.
    inline constexpr const char* doubler = "double";
    inline constexpr const char* lowLatency = "lowLatency";
    inline constexpr const char* mix = "mix";
    inline constexpr const char* input = "input";
    inline constexpr const char* output = "output";
    inline constexpr const char* bypass = "bypass";
} // namespace ids

// Must equal the number of IDs above, since hostOrder holds exactly this many.
inline constexpr int numParameters = 13;

/** Every parameter ID, in host order. */
extern const std::array<const char*, numParameters> hostOrder;

// Six entries, one per pitch choice; the processor clamps the pitch index to 0 through 5.
extern const float pitchSteps[6];
extern const float defaultSnap;
extern const int defaultPitch;
extern const float defaultSqueak;
extern const float defaultCrush;
extern const float defaultShine;
extern const float defaultMix;

juce::AudioProcessorValueTreeState::ParameterLayout createLayout();

juce::String pitchText (int index);
juce::String pitchName (int index);
juce::String squeakText (float semitones);
juce::String snapName (float snap);
juce::String crushName (float crush);
} // namespace TSLVParams
