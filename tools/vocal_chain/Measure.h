#pragma once

#include <juce_audio_basics/juce_audio_basics.h>

/** Measurements that compare a rendered sung phrase with its input. The output is read
    `latency` samples later than the input; its mid signal stands for the voice. */
namespace vocal_chain::measure
{
/** Octave-band levels of input and output over the phrase, relative to each one's total. */
void printSpectra (const juce::AudioBuffer<float>& input, const juce::AudioBuffer<float>& output, int latency,
                   double rate);

/** Median pitch of every sung note in input and output, and the shift between them. */
void printPitches (const juce::AudioBuffer<float>& input, const juce::AudioBuffer<float>& output, int latency,
                   double rate);

/** Correlation of the output channels and its side-to-mid level over the phrase. */
void printStereo (const juce::AudioBuffer<float>& output, int latency, double rate);

/** Crest factor of the first difference over the phrase, input and output: a click or a gap
    stands out as a much larger step than the signal's own. */
void printSteps (const juce::AudioBuffer<float>& input, const juce::AudioBuffer<float>& output, int latency,
                 double rate);

/** Output level in the breath between the phrases and after the phrase has ended. */
void printQuiet (const juce::AudioBuffer<float>& input, const juce::AudioBuffer<float>& output, int latency,
                 double rate);
} // namespace vocal_chain::measure
