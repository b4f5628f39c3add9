#pragma once

#include "UndoHistory.h"
#include "editor/knobs/Knob.h"

#include <functional>

namespace tslvkit
{
/** The product's knob: it places itself around a dial centre in the editor's base
    layout, lays the tiny mix knob's texts out above and below its dial, and makes
    a burst of wheel turns, or of arrow-key steps, one undo step. */
class KitKnob : public briselkit::Knob
{
public:
    /** centre and size are in the parent's coordinates. */
    KitKnob (const briselkit::KitFonts& fonts, briselkit::Finish finish, briselkit::KnobSize knobSize,
             juce::String name, juce::Colour accent, juce::Point<float> centre, float size);
    ~KitKnob() override;

    briselkit::Layout kitLayout() const;

    void mouseWheelMove (const juce::MouseEvent& e, const juce::MouseWheelDetails& wheel) override;
    bool step (const juce::KeyPress& key) override;
    bool hitTest (int x, int y) override;
    void paint (juce::Graphics& g) override;
    void valueChanged() override;

    /** Wheel turns (and key steps) closer together than this join one undo step. */
    static constexpr double wheelBurstGapMs = 650.0;

    juce::String name;
    float size;                               // dial size (the small knob uses only this one)
    tslv::UndoHistory* undoHistory = nullptr; // the processor's; never owned
    juce::Point<float> centre;                // dial centre, own coordinates
    /** Milliseconds of a steady clock, which times the bursts. */
    std::function<double()> clock = [] { return juce::Time::getMillisecondCounterHiRes(); };
    double lastWheelMs = -1.0e9; // the first wheel turn never joins a burst
    double lastKeyMs = -1.0e9;   // nor the first key step

private:
    /** Runs one turn; within a burst (since lastMs) its gesture records no undo checkpoint. */
    bool turnInBurst (double& lastMs, const std::function<bool()>& turn);

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (KitKnob)
};
} // namespace tslvkit
