#pragma once

#include "editor/kit/Fonts.h"
#include "editor/kit/LayoutRecords.h"

#include <juce_gui_basics/juce_gui_basics.h>

#include <array>

namespace brisel
{
/** A two-row meter, sixteen LED dots per channel from -48 dB to 0 dB (3 dB a dot),
    with the louder channel's level as text. Instant attack, release at 26 dB/s. */
class LedMeter : public juce::Component
{
public:
    LedMeter (const Fonts& fonts, juce::String label);

    static constexpr int dotsPerRow = 16;
    static constexpr float silentDb = -100.0f;
    static constexpr float releaseDbPerSecond = 26.0f;

    /** What one push asked to repaint: at most the two changed dot spans and the readout. */
    struct Repaint
    {
        std::array<juce::Rectangle<int>, 3> areas;
        int count = 0;
    };

    /** Takes the peak magnitudes seen since the last push and the seconds since then;
        repaints only the dots and text that changed. */
    Repaint push (float peakLeft, float peakRight, double elapsedSeconds);

    float levelL() const noexcept { return leftDb; }
    float levelR() const noexcept { return rightDb; }
    float displayDb() const noexcept { return shownDb; }

    /** Lit dots for a level: none at -48 dB and below, all sixteen at 0 dB and above. */
    static int litDots (float levelDb);
    /** "-INF DB" at -48.5 dB and below, otherwise the level to one decimal, e.g. "-12.3 DB". */
    static juce::String readout (float levelDb);
    /** Vertical centre of a row's dots (0 left, 1 right) for a meter of this height. */
    static float rowCentre (int row, float height);
    /** Top-left of dot k's 4 by 4 box in a row centred at rowY. */
    static juce::Point<float> dotPosition (int k, float rowY);

    /** The label, the readout and the two channel letters. */
    Layout layout() const;

    void paint (juce::Graphics& g) override;

private:
    const Fonts* fonts;
    const juce::String label;
    float leftDb = silentDb, rightDb = silentDb, shownDb = silentDb;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (LedMeter)
};
} // namespace brisel
