// Writes arbitrary bytes as a preset file, then checks and loads it as the editor does.
#include "PluginProcessor.h"
#include "PresetFile.h"

#include <cmath>
#include <cstddef>
#include <cstdint>

extern "C" int LLVMFuzzerInitialize (int* argc, char*** argv);
extern "C" int LLVMFuzzerTestOneInput (const uint8_t* data, size_t size);

namespace
{
juce::File presetPath()
{
    static const auto folder = []
    {
        auto f = juce::File::getSpecialLocation (juce::File::tempDirectory).getNonexistentChildFile ("tslv-fuzz", "");
        f.createDirectory();
        return f;
    }();
    return folder.getChildFile ("input.tessalinevocalspreset");
}
} // namespace

extern "C" int LLVMFuzzerInitialize (int*, char***)
{
    // Kept to the end of the process: JUCE must not shut down among the static destructors.
    static auto* runtime = new juce::ScopedJuceInitialiser_GUI();
    juce::ignoreUnused (runtime);
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput (const uint8_t* data, size_t size)
{
    const auto file = presetPath();
    if (!file.replaceWithData (data, size))
        return 0;

    static auto& processor = *new TSLVProcessor(); // long-lived, as in a host session
    const auto result = TSLVPresetFile::load (processor, file);
    if (result.ok == result.message.isNotEmpty())
        __builtin_trap(); // a refusal always says why, a success says nothing

    for (auto* parameter : processor.getParameters())
        if (!std::isfinite (parameter->getValue()))
            __builtin_trap();
    return 0;
}
