#pragma once

#include <juce_audio_processors/juce_audio_processors.h>

namespace brisel
{
/** Binds a knob to its parameter like juce::SliderParameterAttachment (the parameter's
    range on the knob, a turn of the knob as one change gesture), except that it does not
    listen to the parameter: the editor calls pull() on the message thread. A host that
    automates on its audio thread therefore reaches no lock and no allocation through the
    knobs (the library's attachment posts a message from that thread). A gesture still
    open when the binding goes (the editor closed during a drag) is ended then, so the
    host's edit is never left open. */
class KnobBinding : private juce::Slider::Listener
{
public:
    KnobBinding (juce::RangedAudioParameter& parameter, juce::Slider& knob);
    ~KnobBinding() override;

    /** Shows the parameter's present value on the knob. Message thread. */
    void pull();

private:
    void sliderValueChanged (juce::Slider*) override;
    void sliderDragStarted (juce::Slider*) override;
    void sliderDragEnded (juce::Slider*) override;

    juce::RangedAudioParameter& parameter;
    juce::Slider& knob;
    bool pulling = false;
    int openDrags = 0; // drags begun and not yet ended; one gesture spans them all

    JUCE_DECLARE_NON_COPYABLE (KnobBinding)
};
} // namespace brisel
