#include "PluginProcessor.h"

#include "Presets.h"

#include <cmath>

namespace
{
/** Parameter raw values in host order, as indices into the raw value array. */
enum RawIndex
{
    snapIndex,
    pitchIndex,
    squeakIndex,
    crushIndex,
    shineIndex,
    keyIndex,
    scaleIndex,
    doubleIndex,
    lowLatencyIndex,
    mixIndex,
    inputIndex,
    outputIndex,
    bypassIndex
};

float finiteOr (float raw, float fallback) { return std::isfinite (raw) ? raw : fallback; }

int choiceIndex (float raw, int fallback, int upper)
{
    if (!std::isfinite (raw))
        return fallback;
    return juce::jmax (0, juce::jmin (upper, juce::roundToInt (raw)));
}

bool isOn (float raw, bool fallback) { return std::isfinite (raw) ? raw > 0.5f : fallback; }
} // namespace

TSLVProcessor::TSLVProcessor() :
    juce::AudioProcessor (BusesProperties()
                              .withInput ("Input", juce::AudioChannelSet::stereo(), true)
                              .withOutput ("Output", juce::AudioChannelSet::stereo(), true)),
    parameters (*this, nullptr, "TessalineVocals", TSLVParams::createLayout())
{
    for (size_t i = 0; i < rawValues.size(); ++i)
        rawValues[i] = parameters.getRawParameterValue (TSLVParams::hostOrder[i]);
}

TSLVProcessor::~TSLVProcessor() = default;

const juce::String TSLVProcessor::getName() const { return "Corvanth Tessaline Vocal Effect Free Demo"; }

tslv::TessixSettings TSLVProcessor::readSettings() const
{
    // A host or a damaged state may hand us NaN or infinity: such a field keeps its initialiser.
    auto raw = [this] (RawIndex index) { return rawValues[(size_t) index]->load (std::memory_order_relaxed); };
    const tslv::TessixSettings defaults;
    tslv::TessixSettings s;
    s.snap = finiteOr (raw (snapIndex), defaults.snap);
    s.pitch = choiceIndex (raw (pitchIndex), defaults.pitch, 5);
    s.squeak = finiteOr (raw (squeakIndex), defaults.squeak);
    s.crush = finiteOr (raw (crushIndex), defaults.crush);
    s.shine = finiteOr (raw (shineIndex), defaults.shine);
    s.key = choiceIndex (raw (keyIndex), defaults.key, 11);
    s.scale = choiceIndex (raw (scaleIndex), defaults.scale, 12);
    s.doubler = isOn (raw (doubleIndex), defaults.doubler);
    s.mix = finiteOr (raw (mixIndex), defaults.mix);
    s.input = finiteOr (raw (inputIndex), defaults.input);
    s.output = finiteOr (raw (outputIndex), defaults.output);
    s.bypass = isOn (raw (bypassIndex), defaults.bypass);
    return s;
}

bool TSLVProcessor::lowLatencyRequested() const
{
    return isOn (rawValues[lowLatencyIndex]->load (std::memory_order_relaxed), false);
}

void TSLVProcessor::prepareToPlay (double sampleRate, int maximumBlockSize)
{
    const juce::ScopedLock lock (prepareLock);
    currentSampleRate = sampleRate > 0.0 ? sampleRate : 48000.0;
    currentBlockSize = maximumBlockSize < 1 ? 1 : maximumBlockSize;
    engine.prepare (currentSampleRate, currentBlockSize, lowLatencyRequested(), readSettings());
    setLatencySamples (engine.latencySamples);
    prepared = true;
    rebuildPending.exchange (false);
}

void TSLVProcessor::releaseResources() {}

void TSLVProcessor::processBlock (juce::AudioBuffer<float>& buffer, juce::MidiBuffer&)
{
    juce::ScopedNoDenormals noDenormals;

    for (int channel = getTotalNumInputChannels(); channel < getTotalNumOutputChannels(); ++channel)
        if (channel < buffer.getNumChannels())
            buffer.clear (channel, 0, buffer.getNumSamples());

    if (lowLatencyRequested() != engine.lowLatency)
        if (!rebuildPending.exchange (true))
            triggerAsyncUpdate();

    engine.process (buffer, readSettings());
}

void TSLVProcessor::handleAsyncUpdate() { rebuildForLatencyMode(); }

void TSLVProcessor::rebuildForLatencyMode()
{
    if (!prepared)
    {
        rebuildPending.exchange (false);
        return;
    }

    suspendProcessing (true);
    {
        const juce::ScopedLock lock (prepareLock);
        engine.prepare (currentSampleRate, currentBlockSize, lowLatencyRequested(), readSettings());
        setLatencySamples (engine.latencySamples);
        rebuildPending.exchange (false);
    }
    suspendProcessing (false);

    updateHostDisplay (juce::AudioProcessorListener::ChangeDetails().withLatencyChanged (true));
}

double TSLVProcessor::getTailLengthSeconds() const
{
    return engine.latencySamples / juce::jmax (currentSampleRate, 1.0) + 0.2;
}

bool TSLVProcessor::acceptsMidi() const { return true; }
bool TSLVProcessor::producesMidi() const { return false; }
bool TSLVProcessor::isMidiEffect() const { return false; }

juce::AudioProcessorParameter* TSLVProcessor::getBypassParameter() const
{
    return parameters.getParameter (TSLVParams::ids::bypass);
}

juce::AudioProcessorEditor* TSLVProcessor::createEditor() { return new juce::GenericAudioProcessorEditor (*this); }
bool TSLVProcessor::hasEditor() const { return true; }

int TSLVProcessor::getNumPrograms() { return (int) TSLVPresets::all().size(); }
int TSLVProcessor::getCurrentProgram() { return currentProgram; }

void TSLVProcessor::setCurrentProgram (int index)
{
    if (index < 0 || index >= getNumPrograms())
        return;

    currentProgram = index;
    userPresetName.clear();
    TSLVPresets::apply (TSLVPresets::all()[(size_t) index], parameters);
}

const juce::String TSLVProcessor::getProgramName (int index)
{
    if (index < 0 || index >= getNumPrograms())
        return {};
    return TSLVPresets::all()[(size_t) index].name;
}

void TSLVProcessor::changeProgramName (int, const juce::String&) {}

void TSLVProcessor::getStateInformation (juce::MemoryBlock& destData)
{
    if (auto xml = parameters.copyState().createXml())
        copyXmlToBinary (*xml, destData);
}

void TSLVProcessor::setStateInformation (const void* data, int sizeInBytes)
{
    if (auto xml = getXmlFromBinary (data, sizeInBytes))
        if (xml->hasTagName (parameters.state.getType()))
            parameters.replaceState (juce::ValueTree::fromXml (*xml));
}

bool TSLVProcessor::isBusesLayoutSupported (const BusesLayout& layouts) const
{
    const auto output = layouts.outputBuses.isEmpty() ? juce::AudioChannelSet() : layouts.getMainOutputChannelSet();
    if (output != juce::AudioChannelSet::mono() && output != juce::AudioChannelSet::stereo())
        return false;
    const auto input = layouts.inputBuses.isEmpty() ? juce::AudioChannelSet() : layouts.getMainInputChannelSet();
    return input == output;
}

juce::AudioProcessor* JUCE_CALLTYPE createPluginFilter() { return new TSLVProcessor(); }
