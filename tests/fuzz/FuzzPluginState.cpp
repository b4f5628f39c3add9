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
    static juce::ScopedJuceInitialiser_GUI juce;
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput (const uint8_t* data, size_t size)
{
    TSLVProcessor processor;
    processor.setStateInformation (data, (int) size);

    juce::MemoryBlock saved;
    processor.getStateInformation (saved);
    TSLVProcessor again;
    again.setStateInformation (saved.getData(), (int) saved.getSize());

    juce::MemoryBlock savedAgain;
    again.getStateInformation (savedAgain);
    if (saved != savedAgain)
        __builtin_trap(); // a restored state must save the same bytes
    return 0;
}
