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
/** The sung phrase on both channels (its first `seconds` when given), then `tail` seconds of
    silence so the latency drains. */
inline juce::AudioBuffer<float> sungInput (double rate, double seconds = 0.0, double tail = 0.5)
{
    auto phrase = test_signals::sungPhrase (rate);
    if (seconds > 0.0)
        phrase.resize (std::min (phrase.size(), (size_t) (seconds * rate)));
    const int tailSamples = (int) (tail * rate);
    juce::AudioBuffer<float> buffer (2, (int) phrase.size() + tailSamples);
    buffer.clear();
    for (int ch = 0; ch < 2; ++ch)
        buffer.copyFrom (ch, 0, phrase.data(), (int) phrase.size());
    return buffer;
}

/** Independent white noise on each channel at -12 dBFS RMS (fixed seed), then `tail` seconds of silence. */
inline juce::AudioBuffer<float> noiseInput (double rate, double seconds = 2.5, double tail = 0.5)
{
    const int length = (int) (seconds * rate), tailSamples = (int) (tail * rate);
    juce::AudioBuffer<float> buffer (2, length + tailSamples);
    buffer.clear();
    juce::Random random (20260611);
    const float scale = std::pow (10.0f, -12.0f / 20.0f) * std::sqrt (3.0f);
    for (int ch = 0; ch < 2; ++ch)
        for (int i = 0; i < length; ++i)
            buffer.setSample (ch, i, scale * (random.nextFloat() * 2.0f - 1.0f));
    return buffer;
}

/** A fresh processor on the given factory program; `adjust` may change parameters after the
    program is chosen. Message thread. */
inline std::unique_ptr<TSLVProcessor> processorOn (int program, const std::function<void (TSLVProcessor&)>& adjust = {})
{
    auto processor = std::make_unique<TSLVProcessor>();
    processor->setCurrentProgram (program);
    if (adjust)
        adjust (*processor);
    return processor;
}

/** The input through the processor, prepared and fed in host blocks as a host's audio thread would. */
inline juce::AudioBuffer<float> render (TSLVProcessor& processor, const juce::AudioBuffer<float>& input, double rate,
                                        int blockSize = 512)
{
    processor.prepareToPlay (rate, blockSize);
    juce::AudioBuffer<float> output (input);
    juce::MidiBuffer midi;
    for (int start = 0; start < output.getNumSamples(); start += blockSize)
    {
        const int n = std::min (blockSize, output.getNumSamples() - start);
        juce::AudioBuffer<float> block (output.getArrayOfWritePointers(), output.getNumChannels(), start, n);
        processor.processBlock (block, midi);
    }
    processor.releaseResources();
    return output;
}

/** The input through a fresh processor on the given factory program. */
inline juce::AudioBuffer<float> renderProgram (int program, const juce::AudioBuffer<float>& input, double rate,
                                               const std::function<void (TSLVProcessor&)>& adjust = {})
{
    auto processor = processorOn (program, adjust);
    return render (*processor, input, rate);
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
