// How well hard snap lands on the notes through the built VST3, loaded as a host loads it: the
// detuned phrase and the low phrase (or the one chosen) at every pitch choice, in both modes, at
// 44.1, 48 and 96 kHz, output pitch measured with aubio.
//
//   tuning_accuracy_hosted [--phrase detuned|low] [--rate HZ] [--mode normal|low] [--choice SEMITONES]
//                          [--frames FILE] [--wav FILE] [--plugin BUNDLE]
//       --plugin: another build's .vst3 bundle instead of this build's

#include "AccuracyTable.h"
#include "LatencyProbe.h"

namespace
{
juce::AudioPluginInstance* plugin = nullptr;

tuning_table::Rendered renderHosted (const test_signals::DetunedPhrase& phrase, bool lowLatency, int choice)
{
    latency::cleanWet (*plugin, choice);
    latency::set (*plugin, "Squeak", 6.0f / 18.0f); // 0 semitones
    latency::set (*plugin, "Snap", 1.0f);
    latency::set (*plugin, "Key", 0.0f);
    latency::set (*plugin, "Scale", 0.0f);

    tuning_table::Rendered rendered;
    rendered.latency = latency::prepare (*plugin, phrase.rate, lowLatency);
    auto input = phrase.samples;
    input.resize (input.size() + (size_t) rendered.latency, 0.0f);
    rendered.output = latency::render (*plugin, input);
    return rendered;
}
} // namespace

int main (int argc, char** argv)
{
    juce::ScopedJuceInitialiser_GUI juce;
    auto bundle = hosted::bundle();
    for (int i = 1; i + 1 < argc; ++i)
        if (std::strcmp (argv[i], "--plugin") == 0)
            bundle = juce::File::getCurrentWorkingDirectory().getChildFile (argv[i + 1]);
    auto instance = hosted::load (48000.0, 512, bundle);
    if (instance == nullptr)
    {
        std::fprintf (stderr, "Could not load %s\n", bundle.getFullPathName().toRawUTF8());
        return 1;
    }
    plugin = instance.get();

    tuning_table::printHeader ("Tuning accuracy through the hosted VST3");
    tuning_table::run (tuning_table::parse (argc, argv), renderHosted);
    return 0;
}
