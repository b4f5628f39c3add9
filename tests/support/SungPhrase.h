#pragma once

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <vector>

#include "VoiceSource.h"

namespace test_signals
{
/** One event of the sung phrase: a note on a vowel (0..4: a, e, i, o, u), or a breath (vowel -1). */
struct PhraseNote
{
    double midi, seconds;
    int vowel;
};

/** The phrase's events in order, after 0.1 s of lead-in. */
inline const std::vector<PhraseNote>& sungPhraseNotes()
{
    static const std::vector<PhraseNote> notes { { 57, 0.35, 0 }, { 60, 0.30, 1 }, { 62, 0.45, 2 }, { 0, 0.30, -1 },
                                                 { 64, 0.40, 3 }, { 62, 0.30, 4 }, { 57, 0.55, 0 } };
    return notes;
}

constexpr double sungPhraseLead = 0.1;

/** A synthetic sung phrase, the same at every call for a rate: two short phrases of legato
    notes between A3 and E4 on five vowels, with 60 ms glides, vibrato that sets in after
    150 ms, a little pitch jitter, breathy aspiration, an "s" before the second phrase and an
    audible breath between the phrases. The source is a band-limited sawtooth (the -6 dB per
    octave of a voice's source and lip radiation together) through four parallel formant
    band-passes: three that move with the vowel and a fixed one near 3.3 kHz. Mono, peak at
    0.5 (-6 dBFS). */
inline std::vector<float> sungPhrase (double rate)
{
    using namespace voice_source;
    const auto& formants = vowelFormants;
    const auto& bandwidths = formantBandwidths;
    const auto& gains = formantGains;
    const auto& notes = sungPhraseNotes();

    constexpr double twoPi = 6.283185307179586;
    const double lead = sungPhraseLead, tail = 0.2;
    double total = lead + tail;
    for (const auto& note : notes)
        total += note.seconds;
    std::vector<float> out ((size_t) (total * rate));

    XorShiftNoise noise { 0x9E3779B9u };
    FormantBand bands[4];

    double phase = 0.0, soft = 0.0, hiss = 0.0, previousNoise = 0.0, jitter = 0.0;
    double formantNow[4] { formants[0][0], formants[0][1], formants[0][2], formants[0][3] };
    const double glide = 0.06, formantFollow = std::min (1.0, 1.0 / (0.01 * rate));
    const double softCoefficient = std::exp (-twoPi * 6000.0 / std::max (rate, 13000.0));

    for (size_t i = 0; i < out.size(); ++i)
    {
        const double t = (double) i / rate - lead;

        // Which note, how far into it, and the neighbours for glides and envelopes.
        int k = -1;
        double start = 0.0;
        for (int n = 0; n < (int) notes.size(); ++n)
        {
            if (t >= start && t < start + notes[(size_t) n].seconds)
            {
                k = n;
                break;
            }
            start += notes[(size_t) n].seconds;
        }
        const double into = t - start;

        // The excitation goes through the formants; the "s" is added after them.
        const double white = noise();
        double excitation = 0.0, sibilance = 0.0;
        if (k >= 0 && notes[(size_t) k].vowel >= 0)
        {
            const PhraseNote& note = notes[(size_t) k];
            const bool phraseStart = k == 0 || notes[(size_t) (k - 1)].vowel < 0;
            const bool phraseEnd = k + 1 == (int) notes.size() || notes[(size_t) (k + 1)].vowel < 0;

            double midi = note.midi;
            if (!phraseStart && into < glide)
                midi = notes[(size_t) (k - 1)].midi +
                       (note.midi - notes[(size_t) (k - 1)].midi) * (0.5 - 0.5 * std::cos (3.14159265 * into / glide));
            const double vibratoDepth = std::clamp ((into - 0.15) / 0.2, 0.0, 1.0) * 0.3;
            jitter = 0.999 * jitter + 0.001 * noise();
            midi += vibratoDepth * std::sin (twoPi * 5.5 * t) + 2.0 * jitter;
            const double hz = 440.0 * std::pow (2.0, (midi - 69.0) / 12.0);

            const double dt = hz / rate;
            phase += dt;
            if (phase >= 1.0)
                phase -= 1.0;
            const double saw = 2.0 * phase - 1.0 - polyBlep (phase, dt);
            soft = softCoefficient * soft + (1.0 - softCoefficient) * saw;

            const double attack = phraseStart ? std::min (1.0, into / 0.05) : 1.0;
            const double release = phraseEnd ? std::min (1.0, (note.seconds - into) / 0.08) : 1.0;
            const double envelope = attack * release * (0.85 + 0.15 * std::sin (twoPi * 0.7 * t));
            excitation = (soft + 0.04 * white) * envelope; // with a little aspiration

            for (int f = 0; f < 4; ++f)
                formantNow[f] += (formants[note.vowel][f] - formantNow[f]) * formantFollow;
        }
        else if (k >= 0)
        {
            // The breath between the phrases, rising and falling, then the "s" that ends it.
            const double length = notes[(size_t) k].seconds;
            if (into < length - 0.06)
                excitation = 0.25 * std::sin (3.14159265 * into / (length - 0.06)) * white;
            else
                sibilance = 0.06;
        }

        hiss = 0.6 * hiss + (white - previousNoise); // noise tilted upwards, for the "s"
        previousNoise = white;

        double y = sibilance * hiss;
        for (int f = 0; f < 4; ++f)
            y += gains[f] * bands[f].run (excitation, formantNow[f], bandwidths[f], rate);
        out[i] = (float) y;
    }

    normalisePeak (out, 0.5f);
    return out;
}
} // namespace test_signals
