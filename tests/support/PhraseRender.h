#pragma once

#include "engine/TessixEngine.h"
#include "support/DetunedPhrase.h"

#include <algorithm>
#include <memory>
#include <vector>

/** Renders the detuned phrase through a freshly prepared engine, as the tuning tests and the
    tuning benchmark hear it. */
namespace phrase_render
{
/** Hard snap, chromatic in C, squeak, crush and shine at 0, Double off, Mix 100 %, at one pitch
    choice (index 0..5). */
inline tslv::TessixSettings hardSnap (int choice)
{
    tslv::TessixSettings s;
    s.snap = 1.0f;
    s.pitch = choice;
    s.squeak = 0.0f;
    s.crush = 0.0f;
    s.shine = 0.0f;
    s.key = 0;
    s.scale = 0;
    s.doubler = false;
    s.mix = 1.0f;
    return s;
}

struct Rendered
{
    std::vector<float> output; ///< left channel, the phrase plus the latency
    int latency = 0;           ///< what the engine reports
};

/** The phrase on both channels, then silence for the latency, in host blocks of 512. */
inline Rendered throughEngine (const test_signals::DetunedPhrase& phrase, const tslv::TessixSettings& settings,
                               bool lowLatency)
{
    constexpr int hostBlock = 512;
    auto engine = std::make_unique<tslv::TessixEngine>();
    engine->prepare (phrase.rate, hostBlock, lowLatency, settings);

    Rendered rendered;
    rendered.latency = engine->latencySamples;
    const size_t length = phrase.samples.size() + (size_t) rendered.latency;
    rendered.output.assign (length, 0.0f);

    juce::AudioBuffer<float> block (2, hostBlock);
    for (size_t start = 0; start < length; start += hostBlock)
    {
        const int n = (int) std::min<size_t> (hostBlock, length - start);
        block.setSize (2, n, false, false, true);
        for (int ch = 0; ch < 2; ++ch)
            for (int i = 0; i < n; ++i)
                block.setSample (
                    ch, i, start + (size_t) i < phrase.samples.size() ? phrase.samples[start + (size_t) i] : 0.0f);
        engine->process (block, settings);
        std::copy_n (block.getReadPointer (0), n, rendered.output.data() + start);
    }
    return rendered;
}
} // namespace phrase_render
