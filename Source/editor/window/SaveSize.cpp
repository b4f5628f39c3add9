/*
 * Debounces window-size saves with a timer. Resizes and menu choices restart the wait, and
 * timerCallback writes the chosen or shown scale unless it matches the stored one.
 */
#include "editor/window/SaveSize.h"

#include "editor/window/WindowSize.h"

namespace windowsize
{
namespace
{
    /** The text the settings file would hold for a scale: equal texts are the same size. */
    juce::String storedText (float scale) { return juce::String (juce::jlimit (minScale, maxScale, scale), 4); }
} // namespace

SaveSize::~SaveSize() { flush(); }

void SaveSize::opened (float scale)
{
    storedScale = scale;
    armed = false;
    choice.reset();
    // Any wait still pending from before is dropped.
    stopTimer();
}

void SaveSize::arm() { armed = true; }

void SaveSize::chosen (float scale)
{
    choice = scale;
    startTimer (delayMs);
}

void SaveSize::sizeChanged()
{
    if (armed || choice.has_value())
        startTimer (delayMs);
}

void SaveSize::flush()
{
    if (isTimerRunning())
        timerCallback();
}

void SaveSize::timerCallback()
{
    stopTimer();

    // A menu choice wins over the shown size. With neither a choice nor shownScale set, nothing is
    // saved.
    const auto scale = choice.has_value() ? *choice : (shownScale ? std::optional<float> (shownScale()) : std::nullopt);
    choice.reset();
    if (!scale.has_value() || (storedScale.has_value() && storedText (*scale) == storedText (*storedScale)))
        return;

    storedScale = scale;
    if (save)
        save (*scale);
}
} // namespace windowsize
