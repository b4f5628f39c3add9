#pragma once

#include <juce_events/juce_events.h>

#include <functional>
#include <optional>

namespace windowsize
{
/** Saves the window size a moment after the user changes it, so that a drag writes the
    settings file once. Only the user's sizes are saved:
    - nothing while the editor opens (the host sizing its window then is not a choice):
      the editor calls opened() when it is made and arm() once it has shown;
    - nothing when the size is the one the file already holds (as far as this editor knows);
    - a size chosen from the window-size menu is saved even when the host keeps the window
      at another size, so the next opening uses it.
    A save still waiting when the window closes runs at once. */
class SaveSize : public juce::Timer
{
public:
    static constexpr int delayMs = 500;

    /** Runs a pending save at once, so a size set just before closing is kept. */
    ~SaveSize() override;

    /** Writes a scale to the settings file; empty until the editor sets it. */
    std::function<void (float scale)> save;
    /** The scale the window shows now. */
    std::function<float()> shownScale;

    /** The editor opened at this scale, the one the settings file gave it. */
    void opened (float scale);
    /** The opening is over: from now on a resize to another size is the user's. */
    void arm();
    bool isArmed() const { return armed; }

    /** The user chose this scale: it is saved after the wait whatever size the host gives the window. */
    void chosen (float scale);

    /** From every resize: (re)starts the wait when armed, so a burst saves once, delayMs after the last. */
    void sizeChanged();

    /** Saves now when a save is waiting; nothing otherwise. */
    void flush();

    /** Stops the wait and saves the chosen or shown scale when it differs from the stored one. */
    void timerCallback() override;

private:
    bool armed = false;
    std::optional<float> storedScale; // what the settings file holds, as far as this editor knows
    std::optional<float> choice;      // a scale the user chose and that is not saved yet
};
} // namespace windowsize
