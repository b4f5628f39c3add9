#include "PluginProcessor.h"

#include "ModuleThreads.h"
#include "PresetFile.h"
#include "Presets.h"
#include "UntrustedXml.h"
#include "editor/window/BriselEditor.h"

#include <chrono>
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

const juce::Identifier programProperty ("program");
const juce::Identifier compareType ("COMPARE");
const juce::Identifier otherType ("OTHER");
const juce::Identifier mappingsType ("MIDI_MAPPINGS");
const juce::Identifier paramType ("PARAM");
const juce::Identifier idProperty ("id");
const juce::Identifier valueProperty ("value");

constexpr int undoDepth = 128;

// How long a host's thread waits for the message thread to take up a program change it asked
// for (and five times that for it to end); past that the change goes in later.
constexpr std::chrono::milliseconds hostProgramPatience { 1000 };

// How long a restore, a save or a program change waits for another of them to end. Each may
// call out to the host; one whose host call never returns holds the others up this long only.
constexpr std::chrono::seconds stateLockPatience { 5 };

// Instances alive in this module; the last one to go waits this long for our threads.
std::atomic<int> liveInstances { 0 };
constexpr int threadWaitAtUnloadMs = 3000;

/** Removes every child of that type and hands back the first one (invalid when none). */
juce::ValueTree takeChild (juce::ValueTree& tree, const juce::Identifier& type)
{
    auto first = tree.getChildWithName (type);
    for (auto child = first; child.isValid(); child = tree.getChildWithName (type))
        tree.removeChild (child, nullptr);
    return first;
}

/** Looks at the text that getXmlFromBinary would parse: true unless it is unsafe to parse. */
bool binaryXmlSafeToParse (const void* data, int sizeInBytes)
{
    constexpr juce::uint32 magicXmlNumber = 0x21324356;
    if (data == nullptr || sizeInBytes <= 8 || juce::ByteOrder::littleEndianInt (data) != magicXmlNumber)
        return true; // not binary XML: getXmlFromBinary refuses it
    const auto stringLength = (int) juce::ByteOrder::littleEndianInt (juce::addBytesToPointer (data, 4));
    if (stringLength <= 0)
        return true;
    return tslv::xmlSafeToParse (static_cast<const char*> (data) + 8,
                                 (size_t) juce::jmin (sizeInBytes - 8, stringLength));
}
} // namespace

TSLVProcessor::TSLVProcessor() :
    juce::AudioProcessor (BusesProperties()
                              .withInput ("Input", juce::AudioChannelSet::stereo(), true)
                              .withOutput ("Output", juce::AudioChannelSet::stereo(), true)),
    parameters (*this, nullptr, "TessalineVocals", TSLVParams::createLayout()),
    undo (*this, undoDepth),
    midiLearn (parameters)
{
    for (size_t i = 0; i < rawValues.size(); ++i)
        rawValues[i] = parameters.getRawParameterValue (TSLVParams::hostOrder[i]);

    undo.tagGetter = [this] { return presetTag(); };
    undo.tagSetter = [this] (const juce::String& tag) { applyPresetTag (tag); };

    // The tree's listener list for a parameter makes room for its iteration bookkeeping the
    // first time it calls out, which would otherwise be the host's first automation of that
    // parameter on the audio thread. Calling out once here, where nothing listens yet, keeps
    // that allocation off the audio thread.
    for (auto* parameter : getParameters())
        parameter->sendValueChangedMessageToListeners (parameter->getValue());

    // Listeners hear of a change last added, first served: the guard goes in after the value tree's.
    for (auto* parameter : getParameters())
        parameter->addListener (&echoGuard);

    ++liveInstances;
}

TSLVProcessor::~TSLVProcessor()
{
    messageThread.invalidate();
    engine.release(); // the voice's worker thread, before the module's threads are waited for

    // The host may unload the module once the last instance is gone.
    if (--liveInstances == 0)
        tslv::moduleThreads::releaseModule (threadWaitAtUnloadMs);
}

const juce::String TSLVProcessor::getName() const { return "Corvanth Tessaline Vocal Effect Free Demo"; }

tslv::TessixSettings TSLVProcessor::readSettings() const
{
    // A host or a damaged state may hand us NaN or infinity: such a field keeps its initialiser.
    auto raw = [this] (RawIndex index) { return rawValues[(size_t) index]->load (std::memory_order_relaxed); };
    tslv::TessixSettings s;
    s.snap = finiteOr (raw (snapIndex), s.snap);
    s.pitch = choiceIndex (raw (pitchIndex), s.pitch, 5);
    s.squeak = finiteOr (raw (squeakIndex), s.squeak);
    s.crush = finiteOr (raw (crushIndex), s.crush);
    s.shine = finiteOr (raw (shineIndex), s.shine);
    s.key = choiceIndex (raw (keyIndex), s.key, 11);
    s.scale = choiceIndex (raw (scaleIndex), s.scale, 12);
    s.doubler = isOn (raw (doubleIndex), s.doubler);
    s.mix = finiteOr (raw (mixIndex), s.mix);
    s.input = finiteOr (raw (inputIndex), s.input);
    s.output = finiteOr (raw (outputIndex), s.output);
    s.bypass = isOn (raw (bypassIndex), s.bypass);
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

void TSLVProcessor::releaseResources() { engine.release(); }

void TSLVProcessor::processBlock (juce::AudioBuffer<float>& buffer, juce::MidiBuffer& midi)
{
    juce::ScopedNoDenormals noDenormals;

    midiLearn.processMidi (midi);

    for (int channel = getTotalNumInputChannels(); channel < getTotalNumOutputChannels(); ++channel)
        if (channel < buffer.getNumChannels())
            buffer.clear (channel, 0, buffer.getNumSamples());

    if (lowLatencyRequested() != engine.lowLatency)
        if (!rebuildPending.exchange (true))
            triggerAsyncUpdate();

    engine.voiceWorker.setOffline (isNonRealtime());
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

juce::AudioProcessorEditor* TSLVProcessor::createEditor() { return new BriselEditor (*this); }
bool TSLVProcessor::hasEditor() const { return true; }

int TSLVProcessor::getNumPrograms() { return (int) TSLVPresets::all().size(); }
int TSLVProcessor::getCurrentProgram() { return currentProgram.load(); }

void TSLVProcessor::setCurrentProgram (int index)
{
    if (index < 0 || index >= getNumPrograms())
        return;

    const auto& preset = TSLVPresets::all()[(size_t) index];
    if (juce::MessageManager::existsAndIsCurrentThread())
    {
        const tslv::PatientLock::Scope guard (stateLock, stateLockPatience);
        undo.checkpoint();
        const tslv::UndoHistory::ScopedSuppress suppress (undo);
        storeCurrentProgram (index);
        userPresetName.clear();
        TSLVPresets::apply (preset, parameters);
        return;
    }

    // A host thread. The VST3 wrapper tells the host of a parameter change made on the message
    // thread at once, but of one made on any other thread only with the next audio block, and a
    // change it keeps for that block reaches the host even after a restore has replaced it. So a
    // preset goes in on the message thread only, while the host waits (no undo step: the host
    // chose it). A restore that comes in before it has gone in overtakes it.
    const auto restoresBefore = restoresSoFar.load();
    messageThread.runAndWait (
        [this, index, &preset, restoresBefore]
        {
            const tslv::PatientLock::Scope guard (stateLock, stateLockPatience);
            if (restoresSoFar.load() != restoresBefore)
                return;
            const tslv::UndoHistory::ScopedSuppress suppress (undo);
            // No notice back to the host: it set its program parameter itself. One sent now could
            // reach the wrapper before the host's call has stored the new program there; the
            // wrapper would then hand the host this program as if the plug-in had chosen it, and
            // the host would give it back later, after a restore.
            currentProgram.store (index);
            userPresetName.clear();
            // The host may keep what the wrapper reports from here and hand it back later.
            const tslv::HostEchoGuard::ReportingScope reporting (echoGuard);
            TSLVPresets::apply (preset, parameters);
        },
        hostProgramPatience, hostProgramPatience * 5);
}

void TSLVProcessor::storeCurrentProgram (int index)
{
    // Posted even on the message thread: a host that changed the program itself (through
    // its program parameter) has caught up by then, and is not answered inside its own call.
    // A notice that a later change has overtaken is dropped: the VST3 wrapper answers one by
    // setting its program parameter to the program it reads, and a host stepping through the
    // programs from its own thread would otherwise get an earlier one put back.
    if (currentProgram.exchange (index) != index)
        messageThread.post (
            [this, index]
            {
                if (currentProgram.load() == index)
                    updateHostDisplay (juce::AudioProcessorListener::ChangeDetails().withProgramChanged (true));
            });
}

const juce::String TSLVProcessor::getProgramName (int index)
{
    if (index < 0 || index >= getNumPrograms())
        return {};
    return TSLVPresets::all()[(size_t) index].name;
}

void TSLVProcessor::changeProgramName (int, const juce::String&) {}

juce::ValueTree TSLVProcessor::copyParameterTree()
{
    // The tree leaves out the value of a PARAM that it added for a parameter missing from a
    // restored state until that parameter moves; the copy names every value.
    auto state = parameters.copyState();
    for (auto child : state)
        if (child.hasType (paramType) && !child.hasProperty (valueProperty))
            if (auto* raw = parameters.getRawParameterValue (child.getProperty (idProperty).toString()))
                child.setProperty (valueProperty, raw->load(), nullptr);
    return state;
}

void TSLVProcessor::getStateInformation (juce::MemoryBlock& destData)
{
    const tslv::PatientLock::Scope guard (stateLock, stateLockPatience);
    auto state = copyParameterTree();
    state.setProperty (programProperty, currentProgram.load(), nullptr);

    // The mappings live beside the tree so that the editor never edits what is copied here.
    if (auto mappings = midiLearn.savedMappings(); mappings.isValid())
        state.appendChild (mappings, nullptr);

    state.appendChild (writeCompare(), nullptr);

    if (auto xml = state.createXml())
        copyXmlToBinary (*xml, destData);
}

void TSLVProcessor::sanitiseRestoredValues (juce::ValueTree& tree) const
{
    // Each value becomes the plain value its parameter will take, so the tree that the next
    // save writes agrees with the parameters. "nan" and "inf" read as numbers: such a value,
    // like a missing one, restores the parameter's default. The tree takes a parameter's
    // value from any child carrying its id, whatever the child's type, so every such child
    // is read here, not only PARAMs.
    for (auto child : tree)
    {
        auto* parameter = parameters.getParameter (child.getProperty (idProperty).toString());
        if (parameter == nullptr)
            continue;
        auto normalised = parameter->getDefaultValue();
        if (child.hasProperty (valueProperty))
            if (const auto plain = tslv::readFloat (child.getProperty (valueProperty).toString());
                std::isfinite (plain))
                normalised = parameter->convertTo0to1 (plain);
        child.setProperty (valueProperty, parameter->convertFrom0to1 (normalised), nullptr);
    }
}

void TSLVProcessor::setStateInformation (const void* data, int sizeInBytes)
{
    if (!binaryXmlSafeToParse (data, sizeInBytes))
        return;

    const auto xml = getXmlFromBinary (data, sizeInBytes);
    if (xml == nullptr || !xml->hasTagName (parameters.state.getType()))
        return;

    const tslv::PatientLock::Scope guard (stateLock, stateLockPatience);
    const tslv::HostEchoGuard::OwnChangesScope restoring;
    ++restoresSoFar;
    auto tree = tslv::treeFromXml (*xml);
    const int program = tree.getProperty (programProperty, 0);
    tree.removeProperty (programProperty, nullptr);
    const auto compare = takeChild (tree, compareType);
    const auto mappings = takeChild (tree, mappingsType);
    sanitiseRestoredValues (tree);

    parameters.replaceState (tree);
    storeCurrentProgram ((program >= 0 && program < getNumPrograms()) ? program : 0);

    for (auto* base : getParameters())
    {
        auto* parameter = dynamic_cast<juce::RangedAudioParameter*> (base);
        if (parameter == nullptr)
            continue;
        if (auto* raw = parameters.getRawParameterValue (parameter->getParameterID()))
        {
            const auto v = parameter->convertTo0to1 (raw->load());
            if (std::isfinite (v) && std::abs (parameter->getValue() - v) > 1.0e-6f)
                parameter->setValueNotifyingHost (v);
        }
    }
    // What a host kept of our reports from before, and hands back after this, is not let in.
    echoGuard.restored();

    midiLearn.replaceSavedMappings (mappings);
    readCompare (compare);

    // The mapping list, the undo stacks and the other slot's stacks belong to the message
    // thread; a state read back before this runs already holds everything restored above.
    messageThread.run (
        [this]
        {
            midiLearn.restoreFromState();
            undo.clear();
            otherStacks = {};
        });
}

juce::ValueTree TSLVProcessor::writeCompare() const
{
    const juce::ScopedLock lock (compareLock);
    juce::ValueTree compare (compareType);
    compare.setProperty ("active", activeSlot.load() == Slot::B ? "B" : "A", nullptr);

    if (otherSnapshot.hasValues())
    {
        juce::ValueTree other (otherType);
        other.setProperty ("preset", otherSnapshot.tag, nullptr);
        const auto& params = getParameters();
        for (size_t j = 0; j < (size_t) params.size() && j < otherSnapshot.values.size(); ++j)
        {
            if (auto* withId = dynamic_cast<juce::AudioProcessorParameterWithID*> (params[(int) j]))
            {
                juce::ValueTree p ("P");
                p.setProperty (idProperty, withId->getParameterID(), nullptr);
                p.setProperty ("v", otherSnapshot.values[j], nullptr);
                other.appendChild (p, nullptr);
            }
        }
        compare.appendChild (other, nullptr);
    }
    return compare;
}

void TSLVProcessor::readCompare (const juce::ValueTree& compare)
{
    tslv::Snapshot stored;
    const auto other = compare.getChildWithName (otherType);
    if (other.isValid())
    {
        stored.tag = other.getProperty ("preset").toString();
        for (auto* parameter : getParameters())
        {
            auto v = parameter->getDefaultValue();
            if (auto* withId = dynamic_cast<juce::AudioProcessorParameterWithID*> (parameter))
            {
                const auto p = other.getChildWithProperty (idProperty, withId->getParameterID());
                if (p.isValid())
                {
                    const auto read = p.hasProperty ("v") ? tslv::readFloat (p.getProperty ("v").toString()) : v;
                    v = std::isfinite (read) ? juce::jlimit (0.0f, 1.0f, read) : v;
                }
            }
            stored.values.push_back (v);
        }
    }

    const juce::ScopedLock lock (compareLock);
    otherSnapshot = std::move (stored);
    activeSlot = compare.getProperty ("active").toString() == "B" ? Slot::B : Slot::A;
}

juce::String TSLVProcessor::presetTag() const
{
    if (userPresetName.isNotEmpty())
        return "user:" + userPresetName;
    return "program:" + juce::String (currentProgram.load());
}

void TSLVProcessor::applyPresetTag (const juce::String& tag)
{
    if (tag.startsWith ("user:"))
    {
        userPresetName = tag.fromFirstOccurrenceOf ("user:", false, false);
    }
    else if (tag.startsWith ("program:"))
    {
        userPresetName.clear();
        // Tags come back from saved states, which may be damaged: only the leading digits
        // count, and never so many that JUCE's reader would overflow.
        const auto digits = tag.fromFirstOccurrenceOf ("program:", false, false)
                                .trimStart()
                                .initialSectionContainingOnly ("0123456789");
        const auto n = digits.isEmpty() || digits.length() > 9 ? -1 : digits.getIntValue();
        storeCurrentProgram ((n >= 0 && n < getNumPrograms()) ? n : 0);
    }
}

void TSLVProcessor::resetToDefaults()
{
    undo.checkpoint();
    const tslv::UndoHistory::ScopedSuppress suppress (undo);
    storeCurrentProgram (0);
    userPresetName.clear();
    TSLVPresets::apply (TSLVPresets::all()[0], parameters);
}

void TSLVProcessor::selectCompareSlot (Slot slot)
{
    if (slot == activeSlot.load())
        return;

    auto now = undo.capture();
    tslv::Snapshot toLoad;
    {
        const juce::ScopedLock lock (compareLock);
        // A slot used for the first time starts as a copy of the other.
        toLoad = otherSnapshot.hasValues() ? otherSnapshot : now;
        otherSnapshot = std::move (now);
        activeSlot = slot;
    }

    std::swap (undo.stacks, otherStacks);

    const tslv::UndoHistory::ScopedSuppress suppress (undo);
    undo.apply (toLoad);
}

void TSLVProcessor::copyAToB()
{
    auto now = undo.capture();

    if (activeSlot.load() == Slot::B)
    {
        tslv::Snapshot a;
        {
            const juce::ScopedLock lock (compareLock);
            a = otherSnapshot;
        }
        if (a.hasValues() && !a.sameAs (now))
        {
            undo.checkpoint();
            const tslv::UndoHistory::ScopedSuppress suppress (undo);
            undo.apply (a);
        }
        return;
    }

    tslv::Snapshot oldB;
    {
        const juce::ScopedLock lock (compareLock);
        oldB = otherSnapshot;
        otherSnapshot = now;
    }
    if (oldB.hasValues() && !oldB.sameAs (now))
    {
        otherStacks.undo.push_back (std::move (oldB));
        if ((int) otherStacks.undo.size() > undo.depth)
            otherStacks.undo.erase (otherStacks.undo.begin());
    }
    otherStacks.redo.clear();
    otherStacks.last = std::move (now);
}

tslv::Snapshot TSLVProcessor::getOtherSlot() const
{
    const juce::ScopedLock lock (compareLock);
    return otherSnapshot;
}

std::unique_ptr<juce::XmlElement> TSLVProcessor::userPresetXml()
{
    auto state = copyParameterTree();
    state.setProperty (programProperty, currentProgram.load(), nullptr);
    takeChild (state, mappingsType);
    return state.createXml();
}

bool TSLVProcessor::loadUserPresetState (const juce::XmlElement& xml, const juce::String& name)
{
    if (!xml.hasTagName (parameters.state.getType()))
        return false;

    const auto tree = tslv::treeFromXml (xml);
    undo.checkpoint();
    {
        const tslv::UndoHistory::ScopedSuppress suppress (undo);
        for (auto* base : getParameters())
        {
            auto* parameter = dynamic_cast<juce::RangedAudioParameter*> (base);
            if (parameter == nullptr)
                continue;
            const auto id = parameter->getParameterID();
            if (id == TSLVParams::ids::bypass || id == TSLVParams::ids::lowLatency)
                continue;

            // A value that is not plainly a number counts as missing: the default.
            auto target = parameter->getDefaultValue();
            const auto child = tree.getChildWithProperty (idProperty, id);
            if (child.isValid() && child.hasProperty (valueProperty))
                if (const auto plain = TSLVPresetFile::plainValue (child.getProperty (valueProperty).toString()))
                    target = parameter->convertTo0to1 (*plain);

            if (std::abs (parameter->getValue() - target) > 1.0e-7f)
            {
                parameter->beginChangeGesture();
                parameter->setValueNotifyingHost (target);
                parameter->endChangeGesture();
            }
        }
    }

    const int program = tree.getProperty (programProperty, 0);
    storeCurrentProgram ((program >= 0 && program < getNumPrograms()) ? program : 0);
    userPresetName = name;
    return true;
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
