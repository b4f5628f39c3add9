#pragma once

#include "Snapshot.h"

#include <juce_audio_processors/juce_audio_processors.h>

#include <functional>
#include <vector>

namespace tslv
{
/** Undo and redo of whole parameter snapshots, independent of the host's own undo.
    A checkpoint is recorded when a change gesture starts on the message thread and
    before every preset, reset or file load. Message thread only. */
class UndoHistory : public juce::AudioProcessorParameter::Listener
{
public:
    struct Stacks
    {
        std::vector<Snapshot> undo; // oldest first
        std::vector<Snapshot> redo; // newest last
        Snapshot last;              // redo entries are valid only while the present state is this one

        Stacks() = default;
        Stacks (Stacks&& other) noexcept { *this = std::move (other); }
        Stacks& operator= (Stacks&& other) noexcept
        {
            if (this != &other)
            {
                undo = std::move (other.undo);
                redo = std::move (other.redo);
                last = std::move (other.last);
                other.undo.clear();
                other.redo.clear();
                other.last = {};
            }
            return *this;
        }
        Stacks (const Stacks&) = default;
        Stacks& operator= (const Stacks&) = default;
    };

    UndoHistory (juce::AudioProcessor& processor, int depth);
    ~UndoHistory() override;

    Snapshot capture() const;
    void apply (const Snapshot& snapshot);
    void checkpoint();
    void dropStaleFuture();
    void undo();
    void redo();
    int firstDifferentFromNow() const;
    void clear();

    void parameterValueChanged (int, float) override {}
    void parameterGestureChanged (int parameterIndex, bool gestureIsStarting) override;

    std::function<juce::String()> tagGetter;
    std::function<void (const juce::String&)> tagSetter;
    std::vector<juce::AudioProcessorParameter*> params;
    bool applying = false;
    int suppressCount = 0;
    Stacks stacks;
    int depth;

    /** Raises suppressCount for its lifetime, so the gestures of a programmatic change record nothing. */
    struct ScopedSuppress
    {
        explicit ScopedSuppress (UndoHistory& h) : history (h) { ++history.suppressCount; }
        ~ScopedSuppress() { --history.suppressCount; }
        UndoHistory& history;
        JUCE_DECLARE_NON_COPYABLE (ScopedSuppress)
    };

private:
    JUCE_DECLARE_NON_COPYABLE (UndoHistory)
};
} // namespace tslv
