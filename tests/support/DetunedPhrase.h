#pragma once

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <vector>

#include "VoiceSource.h"

namespace test_signals
{
/** One event of a detuned line: a note aimed at `note` but sung `detuneCents` off it, on a
    vowel (0..4: a, e, i, o, u), reached from the previous note by a glide of `glideSeconds`, with
    a vibrato of +-`vibratoCents`. A vowel of -1 is a rest (a quiet breath). A note that starts a
    phrase may open with `breathSeconds` of breath noise before the voice sets in; the voice then
    scoops up into the note from 40 cents below over its glide. */
struct DetunedNote
{
    int note;
    double detuneCents, seconds;
    int vowel;
    double glideSeconds, vibratoCents;
    double breathSeconds = 0.0;
};

/** The phrase's events in order, after the lead-in: three short phrases between E3 and G4 with
    rests between them. Detune, vibrato and drift together stay within 0.65 semitone of the
    aimed note, so a hard snap with 0.15 semitone of hysteresis never leaves it mid-note. */
inline const std::vector<DetunedNote>& detunedPhraseNotes()
{
    static const std::vector<DetunedNote> notes {
        { 57, -30, 0.55, 0, 0.0, 20 },  { 60, 40, 0.45, 1, 0.08, 8 }, { 62, -45, 0.50, 2, 0.06, 6 },
        { 64, 15, 0.70, 3, 0.10, 35 },  { 0, 0, 0.35, -1, 0.0, 0 },   { 55, 25, 0.45, 4, 0.0, 20 },
        { 59, -20, 0.50, 0, 0.25, 25 }, { 57, 45, 0.50, 1, 0.08, 6 }, { 52, -35, 0.80, 3, 0.15, 15 },
        { 0, 0, 0.30, -1, 0.0, 0 },     { 64, 30, 0.50, 2, 0.0, 20 }, { 67, -25, 0.60, 0, 0.10, 25 },
        { 65, 10, 0.90, 1, 0.08, 35 },
    };
    return notes;
}

constexpr double detunedPhraseLead = 0.15, detunedPhraseTail = 0.3;

/** A sung line with its true pitch: the samples (mono, peak 0.5), and for every sample the
    sung pitch as a MIDI note number (0 where nothing is sung) and the note aimed at (-1 where
    nothing is sung). */
struct DetunedPhrase
{
    double rate = 48000.0;
    std::vector<float> samples;
    std::vector<float> sungMidi;
    std::vector<int> aimedNote;
    const std::vector<DetunedNote>* notes = &detunedPhraseNotes(); ///< the events it was sung from
    double lead = detunedPhraseLead;                               ///< seconds before the first event

    /** Whether the stretch [from, to) (seconds) lies in the steady part of one note: past its
        breath and glide and its first and last 50 ms. */
    bool steady (double from, double to) const
    {
        double start = lead;
        for (const auto& note : *notes)
        {
            const double end = start + note.seconds;
            if (note.vowel >= 0 && from >= start + note.breathSeconds + note.glideSeconds + 0.05 && to <= end - 0.05)
                return true;
            start = end;
        }
        return false;
    }
};

/** How a detuned line is voiced: its events, the silence around them, the noise seed and how
    breathy the voice is (white noise added to the source, relative to the sawtooth). */
struct DetunedLine
{
    const std::vector<DetunedNote>* notes;
    double lead, tail;
    std::uint32_t seed;
    double aspiration;
};

/** A detuned line sung at a rate, the same at every call. The source is a band-limited sawtooth
    through four formant band-passes (three move with the vowel, one stays near 3.3 kHz), with
    some aspiration; the pitch carries the detune, a raised-cosine glide into each legato note,
    vibrato (5.2 to 5.8 Hz) that sets in after 0.2 s, a slow drift of up to 6 cents and about 2 cents
    of jitter. A breathy onset is breath noise through the formants that swells and, once the
    voice sets in, dies away over 80 ms; the pitch counts as sung from the voice's onset. */
inline DetunedPhrase singDetunedLine (double rate, const DetunedLine& line)
{
    using namespace voice_source;
    const auto& formants = vowelFormants;
    const auto& bandwidths = formantBandwidths;
    const auto& gains = formantGains;
    constexpr double twoPi = 6.283185307179586;
    const auto& notes = *line.notes;

    double total = line.lead + line.tail;
    for (const auto& note : notes)
        total += note.seconds;

    DetunedPhrase phrase;
    phrase.rate = rate;
    phrase.notes = line.notes;
    phrase.lead = line.lead;
    const size_t length = (size_t) (total * rate);
    phrase.samples.assign (length, 0.0f);
    phrase.sungMidi.assign (length, 0.0f);
    phrase.aimedNote.assign (length, -1);

    XorShiftNoise noise { line.seed };
    FormantBand bands[4];

    double phase = 0.0, soft = 0.0, jitter = 0.0;
    double formantNow[4] { formants[0][0], formants[0][1], formants[0][2], formants[0][3] };
    const double formantFollow = std::min (1.0, 1.0 / (0.01 * rate));
    const double softCoefficient = std::exp (-twoPi * 6000.0 / std::max (rate, 13000.0));
    const double jitterCoefficient = std::exp (-twoPi * 30.0 / rate); // about 2 cents, below 30 Hz

    size_t i = (size_t) (line.lead * rate);
    double start = line.lead;
    for (size_t k = 0; k < notes.size(); ++k)
    {
        const auto& note = notes[k];
        const double end = start + note.seconds;
        const bool phraseStart = k == 0 || notes[k - 1].vowel < 0;
        const bool phraseEnd = k + 1 == notes.size() || notes[k + 1].vowel < 0;
        const double aimed = note.note + note.detuneCents / 100.0;
        const double breath = note.breathSeconds;
        const double from = breath > 0.0  ? aimed - 0.4
                            : phraseStart ? aimed
                                          : notes[k - 1].note + notes[k - 1].detuneCents / 100.0;
        const double vibratoHz = 5.2 + 0.1 * (double) (k % 7);

        for (; i < length && (double) i / rate < end; ++i)
        {
            // The first note's first sample can fall a hair before its start where the lead is not a
            // whole number of samples (0.15 s at 22.05 kHz): it counts as the start.
            const double t = (double) i / rate, into = std::max (t - start, 0.0) - breath; // since the voice set in
            const double white = noise();
            double excitation = 0.0;
            if (note.vowel >= 0 && into < 0.0)
            {
                // A breathy onset: breath noise alone, swelling towards the voice's onset.
                excitation = 0.3 * std::sin (0.5 * 3.141592653589793 * (t - start) / breath) * white;
                for (int f = 0; f < 4; ++f)
                    formantNow[f] += (formants[note.vowel][f] - formantNow[f]) * formantFollow;
            }
            else if (note.vowel >= 0)
            {
                double midi = aimed;
                if (into < note.glideSeconds)
                    midi =
                        from + (aimed - from) * (0.5 - 0.5 * std::cos (3.141592653589793 * into / note.glideSeconds));
                const double depth = std::clamp ((into - 0.2) / 0.2, 0.0, 1.0) * note.vibratoCents / 100.0;
                const double drift = 0.04 * std::sin (twoPi * 0.23 * t + 1.0) + 0.02 * std::sin (twoPi * 0.61 * t);
                jitter = jitterCoefficient * jitter + (1.0 - jitterCoefficient) * white;
                midi += depth * std::sin (twoPi * vibratoHz * into) + drift + 0.8 * jitter;

                phrase.sungMidi[i] = (float) midi;
                phrase.aimedNote[i] = note.note;

                const double dt = 440.0 * std::pow (2.0, (midi - 69.0) / 12.0) / rate;
                phase += dt;
                if (phase >= 1.0)
                    phase -= 1.0;
                const double saw = 2.0 * phase - 1.0 - polyBlep (phase, dt);
                soft = softCoefficient * soft + (1.0 - softCoefficient) * saw;

                const double attack = phraseStart ? std::min (1.0, into / 0.05) : 1.0;
                const double release = phraseEnd ? std::min (1.0, (end - t) / 0.08) : 1.0;
                excitation =
                    (soft + line.aspiration * white) * attack * release * (0.85 + 0.15 * std::sin (twoPi * 0.7 * t));
                if (breath > 0.0 && into < 0.08)
                    excitation += 0.3 * (1.0 - into / 0.08) * white; // the onset's breath dies away
                for (int f = 0; f < 4; ++f)
                    formantNow[f] += (formants[note.vowel][f] - formantNow[f]) * formantFollow;
            }
            else
            {
                excitation = 0.02 * std::sin (3.141592653589793 * into / note.seconds) * white; // a breath
            }

            double y = 0.0;
            for (int f = 0; f < 4; ++f)
                y += gains[f] * bands[f].run (excitation, formantNow[f], bandwidths[f], rate);
            phrase.samples[i] = (float) y;
        }
        start = end;
    }

    normalisePeak (phrase.samples, 0.5f);
    return phrase;
}

/** The detuned phrase at a rate: three phrases between E3 and G4 on five vowels, lightly breathy. */
inline DetunedPhrase detunedPhrase (double rate)
{
    return singDetunedLine (rate, { &detunedPhraseNotes(), detunedPhraseLead, detunedPhraseTail, 0x2545F491u, 0.03 });
}
} // namespace test_signals
