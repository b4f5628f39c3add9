/*
 * A single-shot timer that runs the save action once resizes stop, or at once when flushed.
 */
#include "editor/SaveSize.h"

namespace windowsize
{
SaveSize::~SaveSize() { flush(); }

void SaveSize::sizeChanged()
{
    if (armed)
        startTimer (delayMs);
}

void SaveSize::flush()
{
    // Only a running timer means a save is pending.
    if (isTimerRunning())
        timerCallback();
}

void SaveSize::timerCallback()
{
    stopTimer();
    if (save)
        save();
}
} // namespace windowsize
