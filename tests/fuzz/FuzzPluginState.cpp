// Feeds arbitrary bytes to setStateInformation, then saves and restores the result,
// as a host does with a session it read from disk.
#include "PluginProcessor.h"

#include <cstddef>
#include <cstdint>

extern "C" int LLVMFuzzerInitialize (int* argc, char*** argv);
extern "C" int LLVMFuzzerTestOneInput (const uint8_t* data, size_t size);

extern "C" int LLVMFuzzerInitialize (int*, char***)
{
    // The fuzzing thread is the message thread, as it is for a host restoring a session.
    // Kept to the end of the process: JUCE must not shut down among the static destructors.
    static auto* runtime = new juce::ScopedJuceInitialiser_GUI();
    juce::ignoreUnused (runtime);
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput (const uint8_t* data, size_t size)
{
    // Two long-lived instances, as in a host session: building one per input costs more
    // than the restore itself. A restore replaces everything a save writes, so what one
    // input left behind does not leak into the next one's result.
    static auto& processor = *new TSLVProcessor();
    static auto& again = *new TSLVProcessor();

    processor.setStateInformation (data, (int) size);

    juce::MemoryBlock saved;
    processor.getStateInformation (saved);
    again.setStateInformation (saved.getData(), (int) saved.getSize());

    juce::MemoryBlock savedAgain;
    again.getStateInformation (savedAgain);
    if (saved != savedAgain)
        __builtin_trap(); // a restored state must save the same bytes
    return 0;
}
