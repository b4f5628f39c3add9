#pragma once

#include "UndoHistory.h"
#include "editor/Knob.h"

namespace tslvkit
{
/** The product's knob: it places itself around a dial centre in the editor's base
    layout, lays the tiny mix knob's texts out above and below its dial, and makes
    a burst of wheel turns one undo step. */
class KitKnob : public briselkit::Knob
{
public:
    /** centre and size are in the parent's coordinates. */
    KitKnob (const briselkit::KitFonts& fonts, briselkit::Finish finish, briselkit::KnobSize knobSize,
             juce::String name, juce::Colour accent, juce::Point<float> centre, float size);
    ~KitKnob() override;

    briselkit::Layout kitLayout() const;

    void mouseWheelMove (const juce::MouseEvent& e, const juce::MouseWheelDetails& wheel) override;
    bool hitTest (int x, int y) override;
    void paint (juce::Graphics& g) override;
    void valueChanged() override;

    /** Wheel turns closer together than this join one undo step. */
    static constexpr double wheelBurstGapMs = 650.0;

    juce::String name;
    float size;                               // dial size (the small knob uses only this one)
    tslv::UndoHistory* undoHistory = nullptr; // the processor's; never owned
    juce::Point<float> centre;                // dial centre, own coordinates
    double lastWheelMs = -1.0e9;              // the first wheel turn never joins a burst

private:
    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (KitKnob)
};
} // namespace tslvkit
