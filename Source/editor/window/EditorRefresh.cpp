/*
 * Keeps the editor's views in step with the processor. parameterValueChanged may run on any
 * thread, so it only raises needsRefresh and, on the message thread, asks for an async update; the
 * timer tick later runs refreshAll, which consumes the flag to repaint the knobs and calls
 * refreshKeys. refreshKeys pulls the knob bindings and brings the A/B lamps, undo and redo keys,
 * preset field, engage, double and low-latency keys and the KEY and SCALE texts up to date,
 * repainting or resetting each only when its shown state differs. refreshAll then marks the knob
 * that is waiting for MIDI learn.
 */
#include "Parameters.h"
#include "editor/window/BriselEditor.h"
#include "editor/window/EditorTexts.h"

namespace
{
void setValueTextOf (tslvkit::SelectKey& key, juce::RangedAudioParameter* parameter)
{
    if (auto* choice = dynamic_cast<juce::AudioParameterChoice*> (parameter))
    {
        // The index is clamped into the choice list before it is read; a parameter that is not a
        // choice leaves the key's text as it was.
        const auto index = juce::jlimit (0, choice->choices.size() - 1, choice->getIndex());
        key.setValueText (choice->choices[index]);
    }
}
} // namespace

void BriselEditor::parameterValueChanged (int, float)
{
    // Any thread, the audio thread included: raise the flag the next tick takes. A change
    // made on the message thread (MIDI learn, undo, A/B, presets, a host calling there)
    // is shown on that thread's next turn, whatever the tick rate.
    needsRefresh.exchange (true);
    if (juce::MessageManager::existsAndIsCurrentThread())
        refreshSoon.triggerAsyncUpdate();
}

juce::String BriselEditor::presetName() const
{
    if (processor.userPresetName.isNotEmpty())
        return processor.userPresetName;

    return processor.getProgramName (processor.getCurrentProgram());
}

void BriselEditor::refreshKeys()
{
    // The knobs follow their parameters here, on the message thread (see KnobBinding).
    for (auto& binding : attachments)
        binding->pull();

    const bool onB = processor.activeSlot.load() == TSLVProcessor::Slot::B;
    // True whenever either lamp disagrees with the active slot, so both are set and repainted
    // together.
    if (aKey.lit == onB || bKey.lit != onB)
    {
        aKey.lit = !onB;
        bKey.lit = onB;
        aKey.repaint();
        bKey.repaint();
    }

    auto& history = processor.undo;
    // Undo is offered when some history entry differs from the present state; redo only while the
    // redo stack has entries and nothing has changed since the last recorded state.
    undoKey.setEnabled (history.firstDifferentFromNow() >= 0);
    redoKey.setEnabled (!history.stacks.redo.empty() && history.capture().sameAs (history.stacks.last));

    const auto name = presetName();
    const juce::String tag = processor.userPresetName.isNotEmpty() ? "USER" : "FACTORY";
    if (presetField.presetName != name || presetField.tag != tag)
    {
        presetField.presetName = name;
        presetField.tag = tag;
        presetField.repaint();
    }

    // Counts as engaged when there is no bypass parameter or its value is below 0.5.
    const bool engaged = bypassParam == nullptr || bypassParam->getValue() < 0.5f;
    if (engageKey.engaged != engaged)
    {
        engageKey.engaged = engaged;
        engageKey.repaint();
    }

    const bool doubled = processor.readSettings().doubler;
    // dontSendNotification keeps the toggle from reporting this change back as a click.
    if (doubleKey.getToggleState() != doubled)
        doubleKey.setToggleState (doubled, juce::dontSendNotification);

    const bool lowLatency = processor.lowLatencyRequested();
    if (lowLatencyKey.getToggleState() != lowLatency)
        lowLatencyKey.setToggleState (lowLatency, juce::dontSendNotification);

    // Set on every refresh because the reported latency and the sample rate can change while the
    // window is open.
    lowLatencyKey.setTooltip (
        brisel::texts::lowLatencyTooltip (processor.getLatencySamples(), processor.getSampleRate()));

    setValueTextOf (keySelect, processor.parameters.getParameter (TSLVParams::ids::key));
    setValueTextOf (scaleSelect, processor.parameters.getParameter (TSLVParams::ids::scale));
}

void BriselEditor::refreshAll()
{
    tslvkit::KitKnob* const knobs[] = { pitchKnob.get(), crushKnob.get(), squeakKnob.get(),
                                        shineKnob.get(), snapKnob.get(),  mixKnob.get() };

    // exchange reads and clears in one step, so a flag raised by another thread after the read is
    // kept for the next tick.
    if (needsRefresh.exchange (false))
        for (auto* knob : knobs)
            knob->repaint();

    refreshKeys();

    auto* waiting = learnTarget.isNotEmpty() ? knobFor (learnTarget) : nullptr;
    // The waiting knob stays marked until the learn manager reaches its learned state.
    const bool learning = processor.midiLearn.state != MidiLearnManager::learned;
    for (auto* knob : knobs)
    {
        const bool pending = knob == waiting && learning;
        if (knob->marked != pending)
        {
            knob->marked = pending;
            knob->repaint();
        }
    }
}
