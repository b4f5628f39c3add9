/*
 * Holds the editor's shared words and the tooltip texts. tooltipFor builds the Undo and Redo tips
 * with the platform's command key name and looks every other control up in a fixed table, giving
 * an empty string for a name it does not know. lowLatencyTooltip adds the present latency in
 * milliseconds to the LOW LATENCY text, and makerDomain and manualAddress both derive from the
 * update code's home page constant.
 */
#include "editor/window/EditorTexts.h"

#include "update/MakerSite.h"

#include <map>

namespace brisel::texts
{
namespace
{
    const char* const lowLatencyText = "LOW LATENCY\nFor monitoring while you record: less delay, with the snap a "
                                       "little behind the voice. Off to mix.";

    // A function-local static: the table is built once, on first use, and shared by later calls.
    const std::map<juce::String, juce::String>& fixedTooltips()
    {
        static const std::map<juce::String, juce::String> tips {
            { "pitch", "PITCH\nShifts the voice in steps that stay in key: down an octave or a fourth, as sung, up a "
                       "fourth, a fifth or an octave." },
            { "crush", "CRUSH\nUp to 60 %: harmonic distortion, harder as it turns. Past 60 %: bit and sample-rate "
                       "crushing blend in on top. 0 to 100 %." },
            { "squeak", "SQUEAK\nMoves the formants on their own: up for a squeakier, younger voice, down for a "
                        "bigger, stranger one. -6 to +12 semitones." },
            { "shine", "SHINE\nAir on top, squash and loudness together. 0 to 100 %." },
            { "snap", "SNAP\nHow hard the voice snaps to the notes of KEY and SCALE: 100 % jumps at once, lower "
                      "values glide." },
            { "mix", "MIX\nThe effect against your dry voice. 0 to 100 %." },
            { "key", "KEY\nThe key SNAP tunes to. With CHROMATIC every note is allowed, so the key does not matter." },
            { "scale", "SCALE\nThe notes SNAP may land on: CHROMATIC (every note), or a scale of KEY." },
            { "Menu", "MENU\nPresets, reset to default, save and load preset files, check for updates." },
            { "Save", "SAVE\nSave these settings as a preset file." },
            { "Preset", "PRESET\nThe preset these settings came from. Click for the list." },
            { "Previous preset", "PREVIOUS PRESET" },
            { "Next preset", "NEXT PRESET" },
            { "A", "A\nEdit settings A." },
            { "B", "B\nEdit settings B." },
            { "A>B", "A>B\nOn A: copy A to B. On B: copy A over these settings." },
            { "Settings", "SETTINGS\nWindow size, MIDI, notices, about." },
            { "Help", "HELP\nOpens the manual." },
            { "Engage", "ENGAGE\nThe effect on or off (the host's bypass)." },
            { "double", "DOUBLE\nTwo extra takes, one each side, a few cents apart and a little late: the doubled "
                        "lead." },
            { "lowLatency", lowLatencyText },
        };
        return tips;
    }
} // namespace

juce::String makerDomain()
{
    // Drops the scheme up to and including "://" and any trailing slashes, leaving the bare
    // domain.
    return juce::String (orlensound::update::kHomePage)
        .fromFirstOccurrenceOf ("://", false, false)
        .trimCharactersAtEnd ("/");
}

juce::String manualAddress()
{
    // Trailing slashes are trimmed first so the joined path never has a doubled slash.
    return juce::String (orlensound::update::kHomePage).trimCharactersAtEnd ("/") +
           "/corvanth-tessaline-vocal-effect-manual";
}

juce::String commandKeyName()
{
#if JUCE_MAC
    return "Cmd";
#else
    return "Ctrl";
#endif
}

juce::String tooltipFor (const juce::String& control)
{
    const auto command = commandKeyName();

    if (control == "Undo")
        return "UNDO\n" + command + "+Z";

    if (control == "Redo")
        return "REDO\n" + command + "+Shift+Z or " + command + "+Y";

    const auto& tips = fixedTooltips();
    const auto found = tips.find (control);
    // An unknown control name gets an empty tooltip.
    return found != tips.end() ? found->second : juce::String();
}

juce::String lowLatencyTooltip (int latencySamples, double sampleRate)
{
    // A sample rate of 0, before the processor is prepared, falls back to 48000: 1024 samples then
    // give 1024 × 1000 / 48000 = 21.3, shown as 21 ms.
    const auto rate = sampleRate > 0.0 ? sampleRate : 48000.0;
    const auto ms = juce::roundToInt (latencySamples * 1000.0 / juce::jmax (rate, 1.0));
    return juce::String (lowLatencyText) + " Now: " + juce::String (ms) + " ms.";
}
} // namespace brisel::texts
