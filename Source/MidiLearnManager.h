#pragma once

#include <juce_audio_processors/juce_audio_processors.h>

#include <array>
#include <atomic>
#include <functional>
#include <vector>

/** Drives parameters from MIDI controllers. The editor starts learning, the audio
    thread captures the next controller, and the editor binds it to a parameter.

    The mapping list and the learn state belong to the message thread. The mappings as
    saved ("MIDI_MAPPINGS") are kept beside the parameter tree, under their own lock,
    so the host can copy them on any thread while the editor edits the list. */
class MidiLearnManager : private juce::Timer
{
public:
    struct Mapping
    {
        int cc = -1;
        int channel = -1;
        juce::String paramID;
    };

    enum State
    {
        idle = 0,
        listening = 1,
        captured = 2,
        learned = 3
    };

    static constexpr int tableSize = 16 * 128;
    static constexpr int queueSize = 512;

    explicit MidiLearnManager (juce::AudioProcessorValueTreeState& tree);
    ~MidiLearnManager() override;

    /** Audio thread: captures or forwards controller messages; allocates nothing, takes no lock. */
    void processMidi (const juce::MidiBuffer& buffer) noexcept;

    /** Applies the queued controller values and notices a capture. Runs at 60 Hz. */
    void timerCallback() override;

    void startLearn();
    void completeLearn (const juce::String& paramID);
    void cancel();
    void removeMapping (const juce::String& paramID);
    void clearAllMappings();
    bool getMappingFor (const juce::String& paramID, int& cc, int& channel) const;

    /** Stores the list as the saved "MIDI_MAPPINGS" tree. Edits on the message thread go
        through editMappings, which first takes in a restore still on its way. */
    void saveToState();
    /** Rebuilds the list and the lookup table from the saved "MIDI_MAPPINGS" tree. */
    void restoreFromState();
    void rebuildAtomicTable();

    /** Any thread: a copy of the saved "MIDI_MAPPINGS" tree (invalid when none was saved). */
    juce::ValueTree savedMappings() const;
    /** Any thread: replaces the saved tree and the lookup table; restoreFromState then
        brings the list in line on the message thread. */
    void replaceSavedMappings (const juce::ValueTree& mappingsTree);

    const std::vector<Mapping>& getMappings() const { return mappings; }

    std::function<void()> onStateChange;
    int state = idle;

private:
    struct PendingValue
    {
        juce::RangedAudioParameter* parameter = nullptr;
        float value = 0.0f;
    };

    void setState (int newState);
    /** Applies an edit (true when it changed the list) to the list as last restored or
        saved, then rebuilds the table and saves. */
    void editMappings (const std::function<bool (std::vector<Mapping>&)>& edit);
    void storeTable (const std::vector<Mapping>& list);
    static std::vector<Mapping> mappingsFrom (const juce::ValueTree& mappingsTree);

    juce::AudioProcessorValueTreeState& tree;
    std::vector<Mapping> mappings;
    std::array<std::atomic<juce::RangedAudioParameter*>, tableSize> table {};
    juce::AbstractFifo pending { queueSize };
    std::array<PendingValue, queueSize> pendingValues {};
    std::atomic<bool> capturedFlag { false };
    int capturedCc = -1, capturedChannel = -1;
    std::atomic<int> audioState { idle };
    int learnedCc = -1, learnedChannel = -1;

    juce::CriticalSection savedLock;
    juce::ValueTree saved;
    juce::uint32 savedVersion = 0; // counts writes of saved (under savedLock)
    juce::uint32 listVersion = 0;  // the write that mappings was read from or written as

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (MidiLearnManager)
};
