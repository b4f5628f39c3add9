/*
 * Holds the factory presets as plain parameter values and applies them to the parameter tree. A
 * preset lists only the parameters it changes; apply sets every other one back to its default, so
 * each preset starts from the same ground as Init. A name of the form "Category / Title" places
 * the preset in a category. menuOrder groups presets by category for the menu, while all() keeps
 * them in list order.
 */
#include "Presets.h"

#include <cmath>

namespace TSLVPresets
{
const std::vector<Preset>& all()
{
    // Built once on first call; the values are plain, unnormalised parameter values that apply
    // converts to the 0 to 1 range.
    static const std::vector<Preset> presets {
        { "Init",
          {},
          "The defaults from our product research: snap 100 %, pitch +12 st, squeak +3 st, crush 35 %, shine 60 %, "
          "double on, key and scale chromatic, mix 100 %." },
        { "Pitch / Nightcore Lead",
          { { "pitch", 3.0f }, { "squeak", 6.0f }, { "crush", 0.2f }, { "output", -0.8f } },
          "A nightcore-style lead: a song sped up by 30 % is about 4.5 semitones, +5 is the nearest in-key step; the "
          "key is yours." },
        { "Pitch / Pitched Choir",
          { { "pitch", 5.0f }, { "double", 1.0f }, { "shine", 0.8f } },
          "A choir of octave-up voices." },
        { "Pitch / Pitched Sections",
          { { "crush", 0.0f } },
          "The octave-up voice to ride in and out by section with mix or engage; crush 0 so it sits beside the dry "
          "voice." },
        { "Pitch / Deep Robot",
          { { "pitch", 0.0f }, { "squeak", -4.0f } },
          "The deeper, robotic voice layered under a lead." },
        { "Pitch / Fifth Up",
          { { "pitch", 4.0f }, { "output", -0.5f } },
          "The +7 step (a fifth) for an in-key pitched lead." },
        { "Tune / Snap Only",
          { { "pitch", 2.0f }, { "crush", 0.0f }, { "squeak", 0.0f }, { "output", -0.6f } },
          "The hard tune alone: pitch as sung, crush 0, and squeak 0, since +3 at an unshifted pitch would move the "
          "formants." },
        { "Tune / Unpitched Hard Tune",
          { { "pitch", 2.0f }, { "squeak", 0.0f }, { "output", -0.6f } },
          "Hard tuning without the pitch shift." },
        { "Tune / Retune 3",
          { { "snap", 0.935f } },
          "A retune speed of 0 to 3 gives the strong effect; snap 93.5 % is a 3 ms correction glide, the top of that "
          "range." },
        { "Formant / Chipmunk",
          { { "pitch", 2.0f }, { "squeak", 7.2f }, { "output", -0.6f } },
          "A formant of +7.2 semitones with an instant correction speed." },
        { "Formant / Alien",
          { { "pitch", 2.0f }, { "squeak", -6.0f }, { "output", -0.8f } },
          "The formant at its floor for an alien texture." },
        { "Crush / Crushed Lead", { { "crush", 0.85f }, { "output", 0.5f } }, "A bit-crushed edge." },
        { "Shine / Squashed Polish",
          { { "shine", 1.0f }, { "output", 0.9f } },
          "Polish and presence: shine at full for the most air, squash and loudness." },
        { "Mix / Clean Blend", { { "mix", 0.7f } }, "Limiting with a clean signal blended in." },
    };
    return presets;
}

juce::String categoryOf (const Preset& preset)
{
    const juce::String name (preset.name);
    // Returns the text before the first " / "; a name without one, such as "Init", has an empty
    // category.
    return name.contains (" / ") ? name.upToFirstOccurrenceOf (" / ", false, false) : juce::String();
}

const std::vector<int>& menuOrder()
{
    // Computed once: uncategorised presets come first in list order, then each category in the
    // order it first appears, with its presets in list order. For the list above that is indices 0
    // to 13 unchanged, but a Pitch entry added at the end would still be placed with the other
    // Pitch presets.
    static const std::vector<int> order = []
    {
        std::vector<int> result;
        juce::StringArray categories;
        const auto& presets = all();
        for (int i = 0; i < (int) presets.size(); ++i)
        {
            const auto category = categoryOf (presets[(size_t) i]);
            if (category.isEmpty())
                result.push_back (i);
            else if (!categories.contains (category))
                categories.add (category);
        }
        for (const auto& category : categories)
            for (int i = 0; i < (int) presets.size(); ++i)
                if (categoryOf (presets[(size_t) i]) == category)
                    result.push_back (i);
        return result;
    }();
    return order;
}

void apply (const Preset& preset, juce::AudioProcessorValueTreeState& tree)
{
    for (auto* base : tree.processor.getParameters())
    {
        // Only ranged parameters have a default and a plain range; any other kind is left as it
        // is.
        auto* parameter = dynamic_cast<juce::RangedAudioParameter*> (base);
        if (parameter == nullptr)
            continue;

        const auto id = parameter->getParameterID();
        // Bypass and latency mode stay as the user set them.
        if (id == "bypass" || id == "lowLatency")
            continue;

        float target = parameter->getDefaultValue();
        // An id in the preset that matches no parameter is ignored; if a preset lists an id twice,
        // the later value wins.
        for (const auto& [valueId, plain] : preset.values)
            if (id == valueId)
                target = parameter->convertTo0to1 (plain);

        // The comparison is on normalised values, so a parameter already at its target makes no
        // gesture, and no gesture start reaches listeners such as UndoHistory.
        if (std::abs (parameter->getValue() - target) > 1.0e-7f)
        {
            parameter->beginChangeGesture();
            parameter->setValueNotifyingHost (target);
            parameter->endChangeGesture();
        }
    }
}
} // namespace TSLVPresets
