#pragma once

#include <juce_events/juce_events.h>

#include <functional>

namespace windowsize
{
/** Saves the window size a moment after the user stops resizing, so that a drag
    writes the settings file once. The editor sets `save` and then `armed` at the end
    of its construction (so the first sizing saves nothing) and calls sizeChanged()
    from every resize. A save still waiting when the window closes runs at once. */
class SaveSize : public juce::Timer
{
public:
    static constexpr int delayMs = 500;

    /** Runs a pending save at once, so a size set just before closing is kept. */
    ~SaveSize() override;

    /** The action that stores the size; empty until the editor sets it. */
    std::function<void()> save;

    /** Whether resizes start the wait; false until the editor has its first size. */
    bool armed = false;

    /** (Re)starts the wait when armed: a burst of resizes saves once, delayMs after the last. */
    void sizeChanged();

    /** Saves now when a save is waiting; nothing otherwise. */
    void flush();

    /** Stops the wait and runs the action. */
    void timerCallback() override;
};
} // namespace windowsize
