/*
 * Binds a slider to a host parameter by giving the slider the parameter's range, text conversions
 * and default, then mirroring edits both ways. Slider edits reach the parameter through the
 * listener callbacks, while parameter edits reach the slider only when pull() is called. The
 * pulling flag keeps pull's own setValue from being written back to the parameter, and openDrags
 * pairs begin and end change gestures, with the destructor closing one left open.
 */
#include "editor/knobs/KnobBinding.h"

namespace brisel
{
namespace
{
    /** The parameter's range for the knob, with the parameter's own conversions. */
    juce::NormalisableRange<double> knobRange (juce::NormalisableRange<float> range)
    {
        // Each callback resets a copy of the float range to the start and end the double range
        // passes in, then defers to the parameter range's own conversion; mutable is needed
        // because the captured copy is changed.
        auto from0to1 = [range] (double start, double end, double normalised) mutable
        {
            range.start = (float) start;
            range.end = (float) end;
            return (double) range.convertFrom0to1 ((float) normalised);
        };
        auto to0to1 = [range] (double start, double end, double value) mutable
        {
            range.start = (float) start;
            range.end = (float) end;
            return (double) range.convertTo0to1 ((float) value);
        };
        auto snap = [range] (double start, double end, double value) mutable
        {
            range.start = (float) start;
            range.end = (float) end;
            return (double) range.snapToLegalValue ((float) value);
        };

        juce::NormalisableRange<double> result { (double) range.start, (double) range.end, std::move (from0to1),
                                                 std::move (to0to1), std::move (snap) };
        // The custom callbacks do the mapping, but interval and skews are copied too so anything
        // reading them off the slider sees the parameter's.
        result.interval = range.interval;
        result.skew = range.skew;
        result.symmetricSkew = range.symmetricSkew;
        return result;
    }
} // namespace

KnobBinding::KnobBinding (juce::RangedAudioParameter& parameterToUse, juce::Slider& knobToUse) :
    parameter (parameterToUse), knob (knobToUse)
{
    auto& p = parameter;
    knob.valueFromTextFunction = [&p] (const juce::String& text)
    { return (double) p.convertFrom0to1 (p.getValueForText (text)); };
    knob.textFromValueFunction = [&p] (double value) { return p.getText (p.convertTo0to1 ((float) value), 0); };
    knob.setDoubleClickReturnValue (true, parameter.convertFrom0to1 (parameter.getDefaultValue()));
    knob.setNormalisableRange (knobRange (parameter.getNormalisableRange()));

    // valueChanged is called directly because pull returns early when the slider already shows the
    // value, so the knob would otherwise never be told.
    pull();
    knob.valueChanged();
    // Registered last, so none of the setup above is sent back to the parameter.
    knob.addListener (this);
}

KnobBinding::~KnobBinding()
{
    knob.removeListener (this);
    if (openDrags > 0)
        parameter.endChangeGesture();
}

void KnobBinding::pull()
{
    const auto value = (double) parameter.convertFrom0to1 (parameter.getValue());
    // An exact match sets nothing and fires no notification.
    if (knob.getValue() == value)
        return;

    // The synchronous notification reaches sliderValueChanged while pulling is true, so the
    // parameter is not re-notified; the setter restores the flag afterwards.
    const juce::ScopedValueSetter<bool> quiet (pulling, true);
    knob.setValue (value, juce::sendNotificationSync);
}

void KnobBinding::sliderValueChanged (juce::Slider*)
{
    if (pulling)
        return;

    const auto normalised = parameter.convertTo0to1 ((float) knob.getValue());
    // Skipping an equal value keeps the host from hearing changes that changed nothing.
    if (parameter.getValue() != normalised)
        parameter.setValueNotifyingHost (normalised);
}

void KnobBinding::sliderDragStarted (juce::Slider*)
{
    // Only the first of overlapping drags begins the gesture.
    if (openDrags++ == 0)
        parameter.beginChangeGesture();
}

void KnobBinding::sliderDragEnded (juce::Slider*)
{
    // The count check ignores an end with no matching start.
    if (openDrags > 0 && --openDrags == 0)
        parameter.endChangeGesture();
}
} // namespace brisel
