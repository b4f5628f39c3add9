// How well hard snap lands on the notes through the engine: the detuned phrase at every pitch
// choice, in both modes, at 44.1, 48 and 96 kHz, output pitch measured with aubio.
//
//   tuning_accuracy [--rate HZ] [--mode normal|low] [--choice SEMITONES] [--frames FILE]

#include "AccuracyTable.h"

#include "engine/TessixEngine.h"

#include <memory>

namespace
{
tslv::TessixSettings hardSnap (int choice)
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

tuning_table::Rendered renderEngine (const test_signals::DetunedPhrase& phrase, bool lowLatency, int choice)
{
    constexpr int hostBlock = 512;
    const auto settings = hardSnap (choice);
    auto engine = std::make_unique<tslv::TessixEngine>();
    engine->prepare (phrase.rate, hostBlock, lowLatency, settings);

    tuning_table::Rendered rendered;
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
} // namespace

int main (int argc, char** argv)
{
    tuning_table::printHeader ("Tuning accuracy through the engine");
    tuning_table::run (tuning_table::parse (argc, argv), renderEngine);
    return 0;
}
