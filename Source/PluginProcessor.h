#pragma once

#include "HostEchoGuard.h"
#include "MessageThreadHandOff.h"
#include "MidiLearnManager.h"
#include "Parameters.h"
#include "PatientLock.h"
#include "Snapshot.h"
#include "UndoHistory.h"
#include "engine/TessixEngine.h"

#include <juce_audio_processors/juce_audio_processors.h>

#include <array>
#include <atomic>
#include <memory>

/** The plug-in object the host creates: buses, parameters, latency, programs, state,
    undo history, A/B compare and MIDI learn. */
class TSLVProcessor : public juce::AudioProcessor, public juce::AsyncUpdater
{
public:
    enum class Slot
    {
        A = 0,
        B = 1
    };

    TSLVProcessor();
    ~TSLVProcessor() override;

    const juce::String getName() const override;
    void prepareToPlay (double sampleRate, int maximumExpectedSamplesPerBlock) override;
    void releaseResources() override;
    void processBlock (juce::AudioBuffer<float>& buffer, juce::MidiBuffer& midi) override;
    using juce::AudioProcessor::processBlock;
    double getTailLengthSeconds() const override;
    bool acceptsMidi() const override;
    bool producesMidi() const override;
    bool isMidiEffect() const override;
    juce::AudioProcessorParameter* getBypassParameter() const override;
    juce::AudioProcessorEditor* createEditor() override;
    bool hasEditor() const override;
    int getNumPrograms() override;
    int getCurrentProgram() override;
    void setCurrentProgram (int index) override;
    const juce::String getProgramName (int index) override;
    void changeProgramName (int index, const juce::String& newName) override;
    void getStateInformation (juce::MemoryBlock& destData) override;
    void setStateInformation (const void* data, int sizeInBytes) override;
    bool isBusesLayoutSupported (const BusesLayout& layouts) const override;

    void handleAsyncUpdate() override;
    void rebuildForLatencyMode();

    tslv::TessixSettings readSettings() const;

    // State (host's thread of choice).
    juce::ValueTree writeCompare() const;
    void readCompare (const juce::ValueTree& compare);

    // Presets, undo and compare (message thread).
    juce::String presetTag() const;
    void applyPresetTag (const juce::String& tag);
    void resetToDefaults();
    void selectCompareSlot (Slot slot);
    void copyAToB();
    tslv::Snapshot getOtherSlot() const;
    std::unique_ptr<juce::XmlElement> userPresetXml();
    bool loadUserPresetState (const juce::XmlElement& xml, const juce::String& name);

    /** Name of the user preset last loaded or saved; empty after a factory program or reset. Message thread. */
    juce::String userPresetName;
    juce::AudioProcessorValueTreeState parameters;
    tslv::TessixEngine engine;
    double currentSampleRate = 48000.0;
    int currentBlockSize = 512;
    bool prepared = false;
    std::atomic<bool> rebuildPending { false };
    juce::CriticalSection prepareLock;
    /** Written by hosts on any thread, read by the editor: atomic. */
    std::atomic<int> currentProgram { 0 };
    tslv::UndoHistory undo;
    MidiLearnManager midiLearn;
    /** Written under compareLock; atomic so the editor may read it without the lock. */
    std::atomic<Slot> activeSlot { Slot::A };
    tslv::Snapshot otherSnapshot;
    /** The inactive slot's undo stacks. Message thread. */
    tslv::UndoHistory::Stacks otherStacks;
    juce::CriticalSection compareLock;

    /** The low-latency parameter's raw value is on (> 0.5): what the next prepare will use. Any thread. */
    bool lowLatencyRequested() const;

private:
    /** Makes `index` the current program; a change is told to the host (its program display). */
    void storeCurrentProgram (int index);
    void sanitiseRestoredValues (juce::ValueTree& tree) const;
    juce::ValueTree copyParameterTree();

    std::array<std::atomic<float>*, TSLVParams::numParameters> rawValues {};
    /** Counts accepted restores, so that a program change asked for before one never lands after it. */
    std::atomic<unsigned> restoresSoFar { 0 };
    /** Held while a program goes in and while the state is restored or read, so none of them
        sees another half done. Never on the audio thread. */
    tslv::PatientLock stateLock;
    tslv::MessageThreadHandOff messageThread;
    tslv::HostEchoGuard echoGuard { *this, TSLVParams::numParameters };

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (TSLVProcessor)
};
