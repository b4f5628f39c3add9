/*
 * Keeps snapshots of all parameters for undo and redo, recorded when a change gesture starts on
 * the message thread. A snapshot's values follow the order in which the processor listed its
 * parameters at construction, so a snapshot only matches that processor. stacks.last holds the
 * state that the last checkpoint, undo or redo left behind. Each of those operations first drops
 * the redo entries if the parameters have moved since then.
 */
#include "UndoHistory.h"

#include <cmath>

namespace tslv
{
UndoHistory::UndoHistory (juce::AudioProcessor& processor, int depthIn) : depth (depthIn)
{
    for (auto* parameter : processor.getParameters())
    {
        // Listening here is what makes gestures call parameterGestureChanged; the destructor
        // removes exactly these listeners.
        params.push_back (parameter);
        parameter->addListener (this);
    }
}

UndoHistory::~UndoHistory()
{
    for (auto* parameter : params)
        parameter->removeListener (this);
}

Snapshot UndoHistory::capture() const
{
    Snapshot now;
    now.values.reserve (params.size());
    for (auto* parameter : params)
        now.values.push_back (parameter->getValue());
    if (tagGetter)
        now.tag = tagGetter();
    return now;
}

void UndoHistory::apply (const Snapshot& snapshot)
{
    // While applying is true, the gestures below record no checkpoint.
    const juce::ScopedValueSetter<bool> applyingNow (applying, true);

    // A snapshot of a different length applies only the values at the indices both share.
    const auto count = std::min (params.size(), snapshot.values.size());
    for (size_t j = 0; j < count; ++j)
    {
        auto* parameter = params[j];
        const auto target = snapshot.values[j];
        // Written as !(a == b), so a NaN target always counts as different and is set.
        if (!(parameter->getValue() == target))
        {
            parameter->beginChangeGesture();
            parameter->setValueNotifyingHost (target);
            parameter->endChangeGesture();
        }
    }

    if (tagSetter)
        tagSetter (snapshot.tag);
}

void UndoHistory::checkpoint()
{
    dropStaleFuture();
    auto now = capture();
    // A checkpoint equal to the newest entry is not pushed twice; once the stack is past depth,
    // the oldest entry is dropped.
    if (stacks.undo.empty() || !stacks.undo.back().sameAs (now))
    {
        stacks.undo.push_back (now);
        if ((int) stacks.undo.size() > depth)
            stacks.undo.erase (stacks.undo.begin());
    }
    stacks.last = std::move (now);
}

void UndoHistory::dropStaleFuture()
{
    if (!stacks.redo.empty() && !capture().sameAs (stacks.last))
        stacks.redo.clear();
}

int UndoHistory::firstDifferentFromNow() const
{
    const auto now = capture();
    // Searches newest first; returns -1 when the stack is empty or every entry equals the present
    // state.
    for (int i = (int) stacks.undo.size() - 1; i >= 0; --i)
        if (!stacks.undo[(size_t) i].sameAs (now))
            return i;
    return -1;
}

void UndoHistory::undo()
{
    dropStaleFuture();
    auto now = capture();
    // Entries equal to the present are skipped. Example: with undo holding [S1, S2] and the
    // present still S2 after a checkpoint, i is 0, so S2 is discarded too and S1 is applied.
    const auto i = firstDifferentFromNow();
    if (i < 0)
        return;

    stacks.redo.push_back (std::move (now));
    auto target = stacks.undo[(size_t) i];
    stacks.undo.resize ((size_t) i);
    apply (target);
    stacks.last = std::move (target);
}

void UndoHistory::redo()
{
    dropStaleFuture();
    if (stacks.redo.empty())
        return;

    // The present state goes back on the undo stack so that an undo can return to it.
    stacks.undo.push_back (capture());
    auto target = std::move (stacks.redo.back());
    stacks.redo.pop_back();
    apply (target);
    stacks.last = std::move (target);
}

void UndoHistory::clear()
{
    stacks.undo.clear();
    stacks.redo.clear();
    stacks.last = {};
}

void UndoHistory::parameterGestureChanged (int, bool gestureIsStarting)
{
    // Gestures may start on any thread; only the message thread may look at the stacks
    // and the flags, so the thread is checked first.
    if (gestureIsStarting && juce::MessageManager::existsAndIsCurrentThread() && !applying && suppressCount == 0)
        checkpoint();
}
} // namespace tslv
