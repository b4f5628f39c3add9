#pragma once

#include "Parameters.h"
#include "engine/TessixEngine.h"

#include <juce_audio_processors/juce_audio_processors.h>

#include <array>
#include <atomic>

/** The plug-in object the host creates: buses, parameters, latency, programs and state. */
class TSLVProcessor : public juce::AudioProcessor, public juce::AsyncUpdater
{
public:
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

    juce::String userPresetName;
    juce::AudioProcessorValueTreeState parameters;
    tslv::TessixEngine engine;
    double currentSampleRate = 48000.0;
    int currentBlockSize = 512;
    bool prepared = false;
    std::atomic<bool> rebuildPending { false };
    juce::CriticalSection prepareLock;
    int currentProgram = 0;

private:
    bool lowLatencyRequested() const;

    std::array<std::atomic<float>*, TSLVParams::numParameters> rawValues {};

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (TSLVProcessor)
};
