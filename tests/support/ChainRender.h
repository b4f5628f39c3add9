#pragma once

#include "PluginProcessor.h"
#include "support/SungPhrase.h"

#include <juce_audio_basics/juce_audio_basics.h>

#include <cmath>
#include <functional>
#include <memory>

/** Renders signals through the whole plug-in, as a host would: a factory program chosen, the
    processor prepared, the audio handed over in host blocks. Shared by the whole-chain tests
    and the chain tools. */
namespace chain_render
{
/** The sung phrase on both channels, then half a second of silence so the latency drains. */
inline juce::AudioBuffer<float> sungInput (double rate)
{
    const auto phrase = test_signals::sungPhrase (rate);
    const int tail = (int) (0.5 * rate);
    juce::AudioBuffer<float> buffer (2, (int) phrase.size() + tail);
    buffer.clear();
    for (int ch = 0; ch < 2; ++ch)
        buffer.copyFrom (ch, 0, phrase.data(), (int) phrase.size());
    return buffer;
}

/** Independent white noise on each channel at -12 dBFS RMS (fixed seed), then half a second of silence. */
inline juce::AudioBuffer<float> noiseInput (double rate, double seconds = 2.5)
{
    const int length = (int) (seconds * rate), tail = (int) (0.5 * rate);
    juce::AudioBuffer<float> buffer (2, length + tail);
    buffer.clear();
    juce::Random random (20260611);
    const float scale = std::pow (10.0f, -12.0f / 20.0f) * std::sqrt (3.0f);
    for (int ch = 0; ch < 2; ++ch)
        for (int i = 0; i < length; ++i)
            buffer.setSample (ch, i, scale * (random.nextFloat() * 2.0f - 1.0f));
    return buffer;
}

/** The input through a fresh processor on the given factory program. `adjust` may change
    parameters after the program is chosen. */
inline juce::AudioBuffer<float> renderProgram (int program, const juce::AudioBuffer<float>& input, double rate,
                                               const std::function<void (TSLVProcessor&)>& adjust = {},
                                               int blockSize = 512)
{
    auto processor = std::make_unique<TSLVProcessor>();
    processor->setCurrentProgram (program);
    if (adjust)
        adjust (*processor);
    processor->prepareToPlay (rate, blockSize);

    juce::AudioBuffer<float> output (input);
    juce::MidiBuffer midi;
    for (int start = 0; start < output.getNumSamples(); start += blockSize)
    {
        const int n = std::min (blockSize, output.getNumSamples() - start);
        juce::AudioBuffer<float> block (output.getArrayOfWritePointers(), output.getNumChannels(), start, n);
        processor->processBlock (block, midi);
    }
    processor->releaseResources();
    return output;
}

/** Sets a parameter by its plain value. */
inline void setPlain (TSLVProcessor& processor, const char* id, float value)
{
    auto* parameter = processor.parameters.getParameter (id);
    parameter->setValueNotifyingHost (parameter->convertTo0to1 (value));
}

struct Levels
{
    double rmsDb = -200.0, peakDb = -200.0;
    float peak = 0.0f;
    bool finite = true;
};

inline Levels levelsOf (const juce::AudioBuffer<float>& buffer)
{
    Levels levels;
    double sum = 0.0;
    for (int ch = 0; ch < buffer.getNumChannels(); ++ch)
        for (int i = 0; i < buffer.getNumSamples(); ++i)
        {
            const float x = buffer.getSample (ch, i);
            if (!std::isfinite (x))
            {
                levels.finite = false;
                continue;
            }
            sum += (double) x * x;
            levels.peak = std::max (levels.peak, std::abs (x));
        }
    const double meanSquare = sum / std::max (1, buffer.getNumChannels() * buffer.getNumSamples());
    levels.rmsDb = 10.0 * std::log10 (meanSquare + 1e-30);
    levels.peakDb = 20.0 * std::log10 ((double) levels.peak + 1e-30);
    return levels;
}
} // namespace chain_render
