#include "editor/knobs/KitKnob.h"

#include "editor/knobs/KnobLayout.h"

namespace tslvkit
{
using briselkit::KnobSize;

KitKnob::KitKnob (const briselkit::KitFonts& kitFonts, briselkit::Finish finish, KnobSize sizeClass,
                  juce::String knobName, juce::Colour accent, juce::Point<float> dialCentre, float dialSize) :
    briselkit::Knob (kitFonts, finish, sizeClass, knobName, accent), name (knobName), size (dialSize)
{
    if (sizeClass == KnobSize::small)
    {
        // Name above and value below a tiny dial: a narrow box of its own.
        const float left = dialCentre.x - (dialSize + 40.0f) / 2.0f;
        const float top = dialCentre.y - (16.0f + dialSize / 2.0f);
        const int x = (int) std::floor (left), y = (int) std::floor (top);
        setBounds (x, y, (int) std::ceil (left + dialSize + 40.0f) - x, (int) std::ceil (top + dialSize + 33.0f) - y);
        centre = dialCentre - juce::Point<float> ((float) x, (float) y);
        return;
    }

    Knob::size = dialSize;
    const auto bounds = boundsFor (sizeClass, dialCentre, dialSize);
    Knob::centre = dialCentre - bounds.getPosition().toFloat();
    setBounds (bounds);
    centre = Knob::centre;
}

KitKnob::~KitKnob() = default;

briselkit::Layout KitKnob::kitLayout() const
{
    if (knobSize != KnobSize::small)
        return layout();
    return smallKnobLayout (*fonts, name, valueText ? valueText (getValue()) : juce::String(), centre, size,
                            isEnabled());
}

bool KitKnob::turnInBurst (double& lastMs, const std::function<bool()>& turn)
{
    const double now = clock();
    const double gap = now - lastMs;
    lastMs = now;

    // Each turn is a gesture of its own; within a burst only the first one may record an
    // undo checkpoint.
    if (undoHistory != nullptr && gap < wheelBurstGapMs)
    {
        const tslv::UndoHistory::ScopedSuppress quiet (*undoHistory);
        return turn();
    }
    return turn();
}

void KitKnob::mouseWheelMove (const juce::MouseEvent& e, const juce::MouseWheelDetails& wheel)
{
    turnInBurst (lastWheelMs,
                 [&]
                 {
                     Knob::mouseWheelMove (e, wheel);
                     return true;
                 });
}

bool KitKnob::step (const juce::KeyPress& key)
{
    // A held arrow key repeats: its steps are one undo step, as a wheel burst is.
    if (!isStepKey (key))
        return false;
    return turnInBurst (lastKeyMs, [&] { return Knob::step (key); });
}

bool KitKnob::hitTest (int x, int y) { return centre.getDistanceFrom ({ (float) x, (float) y }) <= size / 2.0f + 4.0f; }

void KitKnob::paint (juce::Graphics& g)
{
    if (knobSize != KnobSize::small)
        Knob::paint (g);
    else
        paintDial (g, centre, size, kitLayout());
}

void KitKnob::valueChanged() { repaint(); }
} // namespace tslvkit
