// Every control's tooltip as the editor sets it, word for word.

#include "editor/support/EditorRig.h"

#include <gtest/gtest.h>

using namespace editor_test;
using P = EditorProbe;

namespace
{
// The command key as each platform names it.
#if JUCE_MAC
const char* const undoTip = "UNDO\nCmd+Z";
const char* const redoTip = "REDO\nCmd+Shift+Z or Cmd+Y";
#else
// Off the Mac, Ctrl takes the place of Cmd in both tips.
const char* const undoTip = "UNDO\nCtrl+Z";
const char* const redoTip = "REDO\nCtrl+Shift+Z or Ctrl+Y";
#endif
} // namespace

// Compares each control's tooltip with its exact text through the SettableTooltipClient base.
// Knobs, selectors, header keys and the preset field are checked the same way.
TEST (EditorTooltips, EveryControlSaysWhatItDoes)
{
    EditorRig rig;
    auto& e = rig.e();

    // knobFor returns a pointer, and the probes return references, which is why their addresses
    // are taken. The table pairs each control with its tooltip text.
    const std::pair<juce::SettableTooltipClient*, const char*> controls[] = {
        { e.knobFor ("pitch"),
          "PITCH\nShifts the voice in steps that stay in key: down an octave or a fourth, as sung, "
          "up a fourth, a fifth or an octave." },
        { e.knobFor ("crush"), "CRUSH\nUp to 60 %: harmonic distortion, harder as it turns. Past 60 %: bit and "
                               "sample-rate crushing blend in on top. 0 to 100 %." },
        { e.knobFor ("squeak"), "SQUEAK\nMoves the formants on their own: up for a squeakier, younger voice, down for "
                                "a bigger, stranger one. -6 to +12 semitones." },
        { e.knobFor ("shine"), "SHINE\nAir on top, squash and loudness together. 0 to 100 %." },
        { e.knobFor ("snap"), "SNAP\nHow hard the voice snaps to the notes of KEY and SCALE: 100 % jumps at once, "
                              "lower values glide." },
        { e.knobFor ("mix"), "MIX\nThe effect against your dry voice. 0 to 100 %." },
        { &P::keySelect (e), "KEY\nThe key SNAP tunes to. With CHROMATIC every note is allowed, so the key does not "
                             "matter." },
        { &P::scaleSelect (e), "SCALE\nThe notes SNAP may land on: CHROMATIC (every note), or a scale of KEY." },
        { &P::headerKey (e, "Menu"),
          "MENU\nPresets, reset to default, save and load preset files, check for updates." },
        { &P::headerKey (e, "Save"), "SAVE\nSave these settings as a preset file." },
        { &P::presetField (e), "PRESET\nThe preset these settings came from. Click for the list." },
        { &P::headerKey (e, "Previous preset"), "PREVIOUS PRESET" },
        { &P::headerKey (e, "Next preset"), "NEXT PRESET" },
        { &P::headerKey (e, "A"), "A\nEdit settings A." },
        { &P::headerKey (e, "B"), "B\nEdit settings B." },
        { &P::headerKey (e, "A>B"), "A>B\nOn A: copy A to B. On B: copy A over these settings." },
        { &P::headerKey (e, "Undo"), undoTip },
        { &P::headerKey (e, "Redo"), redoTip },
        { &P::headerKey (e, "Settings"), "SETTINGS\nWindow size, MIDI, notices, about." },
        { &P::headerKey (e, "Help"), "HELP\nOpens the manual." },
        { &P::engageKey (e), "ENGAGE\nThe effect on or off (the host's bypass)." },
        { &P::doubleKey (e), "DOUBLE\nTwo extra takes, one each side, a few cents apart and a little late: the "
                             "doubled lead." },
    };
    for (const auto& [control, text] : controls)
    {
        // A null here means knobFor found no knob for that id. ASSERT stops the test before it
        // dereferences it, and the text shows which control it was.
        ASSERT_NE (control, nullptr) << text;
        // Wrapping the text in juce::String makes this a string comparison, not a pointer
        // comparison.
        EXPECT_EQ (control->getTooltip(), juce::String (text));
    }

    // LOW LATENCY also tells the delay the host is told about now.
    EXPECT_TRUE (
        P::lowLatencyKey (e).getTooltip().startsWith ("LOW LATENCY\nFor monitoring while you record: less delay, with "
                                                      "the snap a little behind the voice. Off to mix. "
                                                      "Now: "));
    // Only the fixed start and the " ms." ending are checked here, because the number between them
    // depends on the processor's rate and latency. EditorRefreshTest checks those case by case.
    EXPECT_TRUE (P::lowLatencyKey (e).getTooltip().endsWith (" ms."));
}
