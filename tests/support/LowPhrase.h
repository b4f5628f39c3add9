#pragma once

#include "DetunedPhrase.h"

#include <vector>

namespace test_signals
{
/** The low phrase's events in order, after the lead-in: three phrases of a low male voice between
    G2 (98 Hz) and G3 (196 Hz). Each opens with a breathy onset and a scoop into its first note,
    and each runs through a fast melisma (notes of 90 to 110 ms with 25 to 30 ms glides) between
    held notes. As in the detuned phrase, detune, vibrato and drift together stay within 0.65
    semitone of the aimed note. */
inline const std::vector<DetunedNote>& lowPhraseNotes()
{
    static const std::vector<DetunedNote> notes {
        // C3, a run up to F3 and back, C3.
        { 48, -25, 0.75, 0, 0.08, 20, 0.15 },
        { 50, 20, 0.11, 1, 0.03, 0 },
        { 52, -30, 0.10, 1, 0.03, 0 },
        { 53, 15, 0.10, 2, 0.03, 0 },
        { 52, -20, 0.10, 2, 0.03, 0 },
        { 50, 30, 0.11, 3, 0.03, 0 },
        { 48, 35, 0.70, 3, 0.06, 20 },
        { 0, 0, 0.35, -1, 0.0, 0 },
        // A2, B2, a run up to D3 and down to G2, held.
        { 45, 20, 0.65, 4, 0.10, 20, 0.20 },
        { 47, -40, 0.45, 0, 0.06, 10 },
        { 48, 10, 0.09, 0, 0.025, 0 },
        { 50, -25, 0.09, 1, 0.025, 0 },
        { 48, 30, 0.09, 1, 0.025, 0 },
        { 47, -15, 0.09, 4, 0.025, 0 },
        { 45, 25, 0.09, 4, 0.025, 0 },
        { 43, -20, 0.10, 3, 0.025, 0 },
        { 43, 30, 0.85, 3, 0.05, 25 },
        { 0, 0, 0.30, -1, 0.0, 0 },
        // E3, up to G3, a run down, C3.
        { 52, -15, 0.55, 2, 0.08, 15, 0.12 },
        { 55, 40, 0.55, 0, 0.10, 8 },
        { 53, -20, 0.10, 0, 0.03, 0 },
        { 52, 25, 0.10, 1, 0.03, 0 },
        { 50, -30, 0.10, 1, 0.03, 0 },
        { 52, 10, 0.10, 2, 0.03, 0 },
        { 50, -10, 0.10, 2, 0.03, 0 },
        { 48, -30, 0.90, 4, 0.08, 25 },
    };
    return notes;
}

constexpr double lowPhraseLead = 0.15, lowPhraseTail = 0.3;

/** The low phrase at a rate, the same at every call: a breathier voice than the detuned phrase
    (aspiration 0.08 against 0.03), with its true pitch for scoring. */
inline DetunedPhrase lowPhrase (double rate)
{
    return singDetunedLine (rate, { &lowPhraseNotes(), lowPhraseLead, lowPhraseTail, 0x6A09E667u, 0.08 });
}
} // namespace test_signals
