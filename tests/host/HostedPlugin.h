#pragma once

#include <juce_audio_processors/juce_audio_processors.h>

#include <memory>

/** Loads the built VST3 bundle through JUCE's own VST3 hosting, in-process, as a DAW would. */
namespace hosted
{
/** The bundle folder: the binary sits in <bundle>/Contents/<architecture>/. */
inline juce::File bundle()
{
    return juce::File (TSLV_VST3_BINARY).getParentDirectory().getParentDirectory().getParentDirectory();
}

/** Loads the built bundle, or another build of it at `bundleFolder`. */
inline std::unique_ptr<juce::AudioPluginInstance> load (double sampleRate = 48000.0, int blockSize = 512,
                                                        const juce::File& bundleFolder = bundle())
{
    juce::VST3PluginFormat format;
    juce::OwnedArray<juce::PluginDescription> found;
    format.findAllTypesForFile (found, bundleFolder.getFullPathName());
    if (found.isEmpty())
        return {};

    juce::String error;
    return format.createInstanceFromDescription (*found[0], sampleRate, blockSize, error);
}

/** Prepares the plug-in as a host does, then lets the message thread deliver what the
    plug-in reported on activation (its latency arrives through a component restart). */
inline void prepare (juce::AudioPluginInstance& plugin, double sampleRate, int blockSize)
{
    plugin.prepareToPlay (sampleRate, blockSize);
    juce::MessageManager::getInstance()->runDispatchLoopUntil (100);
}

/** The hosted parameter whose name is `name`, or null. */
inline juce::AudioProcessorParameter* parameter (juce::AudioPluginInstance& plugin, const juce::String& name)
{
    for (auto* p : plugin.getParameters())
        if (p->getName (100) == name)
            return p;
    return nullptr;
}
} // namespace hosted
