/*
 * Builds the plug-in's parameter layout and the text shown for and read from its values. Each
 * float parameter gets its text functions from percent, semitones or decibels, called with the
 * same range and default the parameter itself gets, so text that reads as not-a-number falls back
 * to that default. pitchText and pitchName clamp the choice index into pitchSteps before reading
 * it, and snapName and crushName turn values into short descriptive labels.
 */
#include "Parameters.h"

#include "UntrustedXml.h"

#include <cmath>

namespace TSLVParams
{
// The ids in the same order createLayout adds the parameters.
const std::array<const char*, numParameters> hostOrder { ids::snap,       ids::pitch, ids::squeak, ids::crush,
                                                         ids::shine,      ids::key,   ids::scale,  ids::doubler,
                                                         ids::lowLatency, ids::mix,   ids::input,  ids::output,
                                                         ids::bypass };

// Semitone offsets behind the Pitch choices; defaultPitch 5 selects +12.
const float pitchSteps[6] { -12.0f, -5.0f, 0.0f, 5.0f, 7.0f, 12.0f };
const float defaultSnap = 1.0f;
const int defaultPitch = 5;
const float defaultSqueak = 3.0f;
const float defaultCrush = 0.35f;
const float defaultShine = 0.6f;
const float defaultMix = 1.0f;

namespace
{
    // One decimal, halves away from zero; + 0.0f folds a negative zero so -0.04 reads 0.0.
    float roundToTenth (float value) { return std::round (value * 10.0f) / 10.0f + 0.0f; }

    juce::String signedTenths (float value)
    {
        // Positive values get a plus; zero and negatives get none, negatives carrying their own
        // minus. 2.96 rounds to 3.0 and reads "+3.0".
        const auto r = roundToTenth (value);
        return (r > 0.0f ? "+" : "") + juce::String (r, 1);
    }

    using Range = juce::NormalisableRange<float>;

    // Every parameter ID carries version hint 1.
    juce::ParameterID idOf (const char* id) { return { id, 1 }; }

    /** The text's leading number divided by `unit`, read with its exponent held (JUCE's
        reader overflows an int on long ones). Text that reads as not-a-number gives the
        parameter's default and an infinity its nearest end, never a value a host would
        show as "nan" or store in an undo step that never compares equal. */
    std::function<float (const juce::String&)> numberIn (Range range, float defaultValue, float unit)
    {
        return [range, defaultValue, unit] (const juce::String& text)
        {
            // The unit turns shown text into the stored value: "50 %" reads 50, divided by 100
            // gives 0.5.
            const auto value = tslv::readFloat (text) / unit;
            if (std::isnan (value))
                return defaultValue;
            // Text such as "1e99" overflows to infinity and lands on the range's end.
            if (std::isinf (value))
                return value > 0.0f ? range.end : range.start;
            return value;
        };
    }

    juce::AudioParameterFloatAttributes percent (Range range, float defaultValue)
    {
        // Shown as whole percent: 0.355 reads "36 %".
        return juce::AudioParameterFloatAttributes()
            .withLabel ("%")
            .withStringFromValueFunction ([] (float value, int)
                                          { return juce::String (juce::roundToInt (value * 100.0f)) + " %"; })
            .withValueFromStringFunction (numberIn (range, defaultValue, 100.0f));
    }

    juce::AudioParameterFloatAttributes semitones (Range range, float defaultValue)
    {
        // squeakText with the unit lower-cased: 3.0 reads "+3.0 st".
        return juce::AudioParameterFloatAttributes()
            .withLabel ("st")
            .withStringFromValueFunction ([] (float value, int) { return squeakText (value).replace (" ST", " st"); })
            .withValueFromStringFunction (numberIn (range, defaultValue, 1.0f));
    }

    juce::AudioParameterFloatAttributes decibels (Range range, float defaultValue)
    {
        return juce::AudioParameterFloatAttributes()
            .withLabel ("dB")
            .withStringFromValueFunction ([] (float value, int) { return signedTenths (value) + " dB"; })
            .withValueFromStringFunction (numberIn (range, defaultValue, 1.0f));
    }

    /** A float parameter whose text form is made by `attributes` from its own range and default. */
    template <typename Attributes>
    std::unique_ptr<juce::AudioParameterFloat> floatParameter (const char* id, const char* name, Range range,
                                                               float defaultValue, Attributes attributes)
    {
        // The attribute maker gets the same range and default as the parameter, so parsing falls
        // back to the parameter's own default.
        return std::make_unique<juce::AudioParameterFloat> (idOf (id), name, range, defaultValue,
                                                            attributes (range, defaultValue));
    }

    juce::StringArray pitchChoices()
    {
        juce::StringArray choices;
        // Same text as pitchText with a lower-case unit, such as "-12 st" or "0 st".
        for (int i = 0; i < 6; ++i)
            choices.add (pitchText (i).replace (" ST", " st"));
        return choices;
    }

    juce::StringArray scaleChoices()
    {
        // The split literal joins into "MEL MINOR", giving thirteen scale names.
        auto tokens =
            juce::StringArray::fromTokens ("CHROMATIC|MAJOR|MINOR|HARM MINOR|MEL "
                                           "MINOR|DORIAN|PHRYGIAN|LYDIAN|MIXOLYDIAN|LOCRIAN|MAJ PENTA|MIN PENTA|BLUES",
                                           "|", "");
        for (auto& token : tokens)
            token = token.substring (0, 1) + token.substring (1).toLowerCase();
        return tokens;
    }
} // namespace

juce::AudioProcessorValueTreeState::ParameterLayout createLayout()
{
    using Choice = juce::AudioParameterChoice;
    using Bool = juce::AudioParameterBool;

    juce::AudioProcessorValueTreeState::ParameterLayout layout;
    layout.add (floatParameter (ids::snap, "Snap", Range (0.0f, 1.0f, 0.0f), defaultSnap, percent));
    // Default index 5 is the +12 step.
    layout.add (std::make_unique<Choice> (idOf (ids::pitch), "Pitch", pitchChoices(), defaultPitch));
    // The 0.1 step matches the tenths that the text shows.
    layout.add (floatParameter (ids::squeak, "Squeak", Range (-6.0f, 12.0f, 0.1f), defaultSqueak, semitones));
    layout.add (floatParameter (ids::crush, "Crush", Range (0.0f, 1.0f, 0.0f), defaultCrush, percent));
    layout.add (floatParameter (ids::shine, "Shine", Range (0.0f, 1.0f, 0.0f), defaultShine, percent));
    layout.add (std::make_unique<Choice> (idOf (ids::key), "Key",
                                          juce::StringArray::fromTokens ("C|C#|D|D#|E|F|F#|G|G#|A|A#|B", "|", ""), 0));
    layout.add (std::make_unique<Choice> (idOf (ids::scale), "Scale", scaleChoices(), 0));
    layout.add (std::make_unique<Bool> (idOf (ids::doubler), "Double", true));
    layout.add (std::make_unique<Bool> (idOf (ids::lowLatency), "Low Latency", false));
    layout.add (floatParameter (ids::mix, "Mix", Range (0.0f, 1.0f, 0.0f), defaultMix, percent));
    layout.add (floatParameter (ids::input, "Input", Range (-24.0f, 24.0f, 0.0f), 0.0f, decibels));
    layout.add (floatParameter (ids::output, "Output", Range (-24.0f, 24.0f, 0.0f), 0.0f, decibels));
    layout.add (std::make_unique<Bool> (idOf (ids::bypass), "Bypass", false));
    return layout;
}

juce::String pitchText (int index)
{
    // An out-of-range index is clamped: -1 reads pitchSteps[0], giving "-12 ST".
    const auto n = juce::roundToInt (pitchSteps[juce::jlimit (0, 5, index)]);
    return (n > 0 ? "+" : "") + juce::String (n) + " ST";
}

juce::String pitchName (int index)
{
    switch (juce::roundToInt (pitchSteps[juce::jlimit (0, 5, index)]))
    {
        case -12:
            return "OCTAVE DOWN";
        case -5:
            return "FOURTH DOWN";
        case 0:
            return "AS SUNG";
        case 5:
            return "FOURTH UP";
        case 7:
            return "FIFTH UP";
        case 12:
            return "OCTAVE UP";
        default:
            return {};
    }
}

juce::String squeakText (float semitones) { return signedTenths (semitones) + " ST"; }

juce::String snapName (float snap)
{
    // Values from 0.995 up count as no glide.
    if (snap >= 0.995f)
        return "HARD";
    const float d = 1.0f - juce::jlimit (0.0f, 1.0f, snap);
    // Glide falls with the square of the distance from 1: about 600 ms at snap 0 and about a
    // quarter of that at snap 0.5.
    const float n = 600.0f * d * d + 0.5f;
    return juce::String (juce::roundToInt (n)) + " MS GLIDE";
}

juce::String crushName (float crush)
{
    // Up to 0.0005 counts as off; the name changes once crush passes 0.6.
    if (crush <= 0.0005f)
        return "CLEAN";
    return crush <= 0.6f ? "DRIVE" : "DRIVE + BITS";
}
} // namespace TSLVParams
