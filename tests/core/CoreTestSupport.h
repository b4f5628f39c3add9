/*
 * Shared helpers for the core tests. They change TSLVProcessor parameters the way the editor or a
 * host would, read plain values, round-trip its state through the binary XML form, drain the
 * message queue, and point HOME at a temporary folder.
 */
#pragma once

#include "PluginProcessor.h"

#include <juce_audio_processors/juce_audio_processors.h>

#include "support/MessageDispatch.h"
#include "support/TemporaryFolder.h"
#include <cstdlib>

namespace core_test
{
using tslv_test::onAHostThread;
using tslv_test::pumpMessagesUntil;

/** Handles every message already waiting. */
inline void pumpPendingMessages()
{
    // Loops until dispatchNextMessage reports nothing waiting. Messages posted while handling
    // others are therefore handled too.
    while (tslv_test::dispatchNextMessage())
    {
    }
}

inline juce::RangedAudioParameter& param (TSLVProcessor& p, const juce::String& id)
{
    // jassert stops debug builds on an unknown ID.
    auto* parameter = p.parameters.getParameter (id);
    jassert (parameter != nullptr);
    return *parameter;
}

// Reads the value in the parameter's own range, not the normalised 0 to 1 one.
inline float plain (TSLVProcessor& p, const juce::String& id) { return p.parameters.getRawParameterValue (id)->load(); }

/** A change as the editor makes it: one gesture around the new plain value. */
inline void userSets (TSLVProcessor& p, const juce::String& id, float plainValue)
{
    auto& parameter = param (p, id);
    parameter.beginChangeGesture();
    // The normalised value is what setValueNotifyingHost takes. The gesture pair around it is all
    // that tells this apart from hostSets.
    parameter.setValueNotifyingHost (parameter.convertTo0to1 (plainValue));
    parameter.endChangeGesture();
}

/** A change from outside (automation): no gesture. */
inline void hostSets (TSLVProcessor& p, const juce::String& id, float plainValue)
{
    auto& parameter = param (p, id);
    parameter.setValueNotifyingHost (parameter.convertTo0to1 (plainValue));
}

inline juce::MemoryBlock stateOf (TSLVProcessor& p)
{
    juce::MemoryBlock block;
    p.getStateInformation (block);
    return block;
}

inline std::unique_ptr<juce::XmlElement> stateXml (TSLVProcessor& p)
{
    const auto block = stateOf (p);
    // Returns null if the block is not in the binary XML form.
    return juce::AudioProcessor::getXmlFromBinary (block.getData(), (int) block.getSize());
}

inline juce::MemoryBlock binaryOf (const juce::XmlElement& xml)
{
    juce::MemoryBlock block;
    // Writes the form that setStateInformation reads back, so an edited state can be restored.
    juce::AudioProcessor::copyXmlToBinary (xml, block);
    return block;
}

inline void restore (TSLVProcessor& p, const juce::MemoryBlock& block)
{
    p.setStateInformation (block.getData(), (int) block.getSize());
}

/** Points HOME at a fresh temporary folder for the lifetime of the object. */
class TemporaryHome
{
public:
    TemporaryHome()
    {
        // Remembers the old HOME so the destructor can put it back.
        if (const char* old = std::getenv ("HOME"))
            previous = old;
        ::setenv ("HOME", folder.getFullPathName().toRawUTF8(), 1);
    }

    ~TemporaryHome()
    {
        ::setenv ("HOME", previous.toRawUTF8(), 1);
        // HOME is reset before the folder is deleted.
        folder.deleteRecursively();
    }

    // Initialised before the constructor body runs, so the folder exists when HOME is pointed at
    // it.
    const juce::File folder { test_support::makeTemporaryFolder ("tslv-home") };

private:
    juce::String previous;
};
} // namespace core_test
