/*
 * Drives parameters from MIDI control changes without locks on the audio thread. processMidi reads
 * each controller message from its raw bytes and, while listening, keeps the first one for the
 * learn; otherwise it looks up the channel and controller in a table of atomic parameter pointers
 * and queues the scaled value in a FIFO. The 60 Hz timer on the message thread applies the queued
 * values and turns a capture into the captured state. Every edit goes through editMappings, which
 * takes in a pending restore first, then rebuilds the table and saves the list as the saved tree.
 */
#include "MidiLearnManager.h"

namespace
{
// The saved form is one MIDI_MAPPINGS node with one MAP child per mapping, holding its cc, channel
// and parameter ID.
const juce::Identifier mappingsType ("MIDI_MAPPINGS");
const juce::Identifier mapType ("MAP");
const juce::Identifier ccProperty ("cc");
const juce::Identifier channelProperty ("ch");
const juce::Identifier paramProperty ("param");
} // namespace

MidiLearnManager::MidiLearnManager (juce::AudioProcessorValueTreeState& treeIn) : tree (treeIn) { startTimerHz (60); }

MidiLearnManager::~MidiLearnManager() { stopTimer(); }

void MidiLearnManager::processMidi (const juce::MidiBuffer& buffer) noexcept
{
    // Read once per call, so a whole buffer is handled in one mode even if setState runs
    // meanwhile.
    const auto s = audioState.load (std::memory_order_acquire);
    if (buffer.isEmpty())
        return;

    // Controller messages are read from the raw bytes: building a juce::MidiMessage
    // would allocate for long SysEx events.
    for (const auto event : buffer)
    {
        // Only events of at least three bytes with status high nibble 0xb0 (a control change)
        // pass; the low nibble is the channel, so status 0xb3 gives channel 4.
        if (event.numBytes < 3 || (event.data[0] & 0xf0) != 0xb0)
            continue;

        const int channel = (event.data[0] & 0x0f) + 1;
        const int controller = event.data[1];
        const int value = event.data[2];
        // Data bytes above 127 have their high bit set; skipping them also keeps the index below
        // the 2048-slot table.
        if (controller > 127 || value > 127)
            continue;

        if (s == listening)
        {
            // Only the first controller after the flag was cleared is kept; the release store
            // publishes capturedCc and capturedChannel to the timer, which reads them after its
            // acquire load of the flag.
            if (!capturedFlag.load (std::memory_order_acquire))
            {
                capturedCc = controller;
                capturedChannel = channel;
                capturedFlag.store (true, std::memory_order_release);
            }
            continue;
        }

        // Index is (channel - 1) * 128 + controller: channel 2, CC 7 gives 135.
        auto* parameter = table[(size_t) ((channel - 1) * 128 + controller)].load (std::memory_order_acquire);
        if (parameter == nullptr)
            continue;

        // Asks for one slot; when the FIFO is full blockSize1 is 0 and the value is dropped. CC
        // value 64 is queued as 64 / 127, about 0.504.
        const auto scope = pending.write (1);
        if (scope.blockSize1 > 0)
            pendingValues[(size_t) scope.startIndex1] = { parameter, (float) value / 127.0f };
    }
}

void MidiLearnManager::timerCallback()
{
    // Takes every ready slot; the FIFO may wrap, so they come as up to two blocks.
    const auto ready = pending.read (pending.getNumReady());
    const auto applyRange = [this] (int start, int size)
    {
        for (int i = start; i < start + size; ++i)
            pendingValues[(size_t) i].parameter->setValueNotifyingHost (pendingValues[(size_t) i].value);
    };
    applyRange (ready.startIndex1, ready.blockSize1);
    applyRange (ready.startIndex2, ready.blockSize2);

    // Checks the message thread's state; the flag is cleared only after the captured values are
    // copied out.
    if (state == listening && capturedFlag.load (std::memory_order_acquire))
    {
        learnedCc = capturedCc;
        learnedChannel = capturedChannel;
        capturedFlag.store (false, std::memory_order_release);
        setState (captured);
    }
}

void MidiLearnManager::setState (int newState)
{
    // state serves the message thread and audioState the audio thread; onStateChange runs only
    // after both are set.
    state = newState;
    audioState.store (newState, std::memory_order_release);
    if (onStateChange)
        onStateChange();
}

void MidiLearnManager::startLearn()
{
    // Cleared before the release store of listening, so the audio thread never finds a capture
    // left from before this learn.
    capturedFlag.store (false, std::memory_order_release);
    learnedCc = learnedChannel = -1;
    setState (listening);
}

void MidiLearnManager::completeLearn (const juce::String& paramID)
{
    // Does nothing unless a controller was captured and a parameter is named.
    if (state != captured || learnedCc < 0 || paramID.isEmpty())
        return;

    editMappings (
        [&] (std::vector<Mapping>& list)
        {
            // One controller drives one parameter, and one parameter has one controller.
            std::erase_if (list, [&] (const Mapping& m)
                           { return (m.cc == learnedCc && m.channel == learnedChannel) || m.paramID == paramID; });
            // The erase above removes both the controller's old binding and the parameter's old
            // controller before the new pair is added.
            list.push_back ({ learnedCc, learnedChannel, paramID });
            return true;
        });
    setState (learned);
}

void MidiLearnManager::cancel()
{
    capturedFlag.store (false, std::memory_order_release);
    setState (idle);
}

void MidiLearnManager::removeMapping (const juce::String& paramID)
{
    // True only when something was removed, so removing an unmapped parameter neither rebuilds the
    // table nor saves.
    editMappings ([&] (std::vector<Mapping>& list)
                  { return std::erase_if (list, [&] (const Mapping& m) { return m.paramID == paramID; }) > 0; });
}

void MidiLearnManager::clearAllMappings()
{
    editMappings (
        [] (std::vector<Mapping>& list)
        {
            list.clear();
            return true;
        });
}

void MidiLearnManager::editMappings (const std::function<bool (std::vector<Mapping>&)>& edit)
{
    // Held throughout, so a host restoring state on its own thread comes wholly before
    // or wholly after this edit.
    const juce::ScopedLock lock (savedLock);

    // A restore that the message thread has not caught up with yet: edit what it restored,
    // not the list from before it.
    if (listVersion != savedVersion)
    {
        mappings = mappingsFrom (saved);
        listVersion = savedVersion;
    }

    if (edit (mappings))
    {
        // saveToState takes savedLock again while this holds it; juce::CriticalSection is
        // re-entrant, so this does not deadlock.
        rebuildAtomicTable();
        saveToState();
    }
}

bool MidiLearnManager::getMappingFor (const juce::String& paramID, int& cc, int& channel) const
{
    // Linear search; on no match cc and channel are left untouched.
    for (const auto& m : mappings)
    {
        if (m.paramID == paramID)
        {
            cc = m.cc;
            channel = m.channel;
            return true;
        }
    }
    return false;
}

void MidiLearnManager::rebuildAtomicTable() { storeTable (mappings); }

void MidiLearnManager::storeTable (const std::vector<Mapping>& list)
{
    // The table is built in full before any slot is stored; a mapping outside channels 1 to 16 or
    // controllers 0 to 127, or naming an unknown parameter, gets no slot, and a later mapping for
    // the same slot wins.
    std::array<juce::RangedAudioParameter*, tableSize> next {};
    for (const auto& m : list)
        if (m.channel >= 1 && m.channel <= 16 && m.cc >= 0 && m.cc <= 127)
            if (auto* parameter = tree.getParameter (m.paramID))
                next[(size_t) ((m.channel - 1) * 128 + m.cc)] = parameter;

    for (size_t i = 0; i < next.size(); ++i)
        table[i].store (next[i], std::memory_order_release);
}

void MidiLearnManager::saveToState()
{
    // The tree is built outside the lock; only the swap and version count happen under it.
    juce::ValueTree mappingsTree (mappingsType);
    for (const auto& m : mappings)
    {
        juce::ValueTree map (mapType);
        map.setProperty (ccProperty, m.cc, nullptr);
        map.setProperty (channelProperty, m.channel, nullptr);
        map.setProperty (paramProperty, m.paramID, nullptr);
        mappingsTree.appendChild (map, nullptr);
    }

    const juce::ScopedLock lock (savedLock);
    saved = mappingsTree;
    // listVersion takes the new count, marking the list as matching what was just saved.
    listVersion = ++savedVersion;
}

void MidiLearnManager::restoreFromState()
{
    const juce::ScopedLock lock (savedLock);
    mappings = mappingsFrom (saved);
    listVersion = savedVersion;
    rebuildAtomicTable();
}

std::vector<MidiLearnManager::Mapping> MidiLearnManager::mappingsFrom (const juce::ValueTree& mappingsTree)
{
    std::vector<Mapping> list;
    for (const auto& map : mappingsTree)
        list.push_back ({ map.getProperty (ccProperty, -1), map.getProperty (channelProperty, -1),
                          map.getProperty (paramProperty, juce::String()).toString() });
    return list;
}

juce::ValueTree MidiLearnManager::savedMappings() const
{
    const juce::ScopedLock lock (savedLock);
    // A deep copy, so the caller cannot change the saved tree.
    return saved.createCopy();
}

void MidiLearnManager::replaceSavedMappings (const juce::ValueTree& mappingsTree)
{
    // A deep copy, so no one else holds the tree that host threads copy from.
    auto copy = mappingsTree.isValid() ? mappingsTree.createCopy() : juce::ValueTree();
    const juce::ScopedLock lock (savedLock);
    saved = copy;
    // listVersion is left behind, so the next editMappings rereads the list from this tree first.
    ++savedVersion;

    // The table is all atomics: restored controllers drive their parameters from now on,
    // before the message thread rebuilds the list (and the table again) from the saved tree.
    // Under the lock, so an edit's table and this one never mix.
    storeTable (mappingsFrom (copy));
}
