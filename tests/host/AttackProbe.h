#pragma once

#include "LatencyProbe.h"
#include "support/AttackTiming.h"
#include "support/SungPhrase.h"

#include <cmath>
#include <vector>

/** How far note attacks land from the hosted plug-in's reported latency, per pitch choice, on a
    clean wet path with no snap (its slowest glide), output compensated by the reported latency. */
namespace attack
{
/** Every semitone from 150 to 400 Hz (D#3 to G4), on the notes, so that the snap has nothing to
    correct. How early an octave up's attack comes out jumps about by fundamental, by 9 ms from one
    to the next: many of them give a mean that holds. */
inline const std::vector<double> sungFundamentals = notesBetween (150.0, 400.0);

enum class Material
{
    tones,       ///< sung-like tone bursts at -6, -15 and -30 dBFS peak
    quietNoise,  ///< the latency checks' noise bursts, 40 ms at about -51 dBFS RMS
    loudNoise,   ///< 20 ms noise bursts peaking at -6 dBFS
    phraseNotes, ///< the sung phrase's notes that start from quiet
};

inline Train material (Material m, double rate, int positions = 8)
{
    switch (m)
    {
        case Material::tones:
            return toneBursts (rate, sungFundamentals, { -6.0, -15.0, -30.0 }, positions);
        case Material::quietNoise:
        {
            Train train;
            train.signal = latency::burstTrain (rate, 8.0);
            train.length = (int) std::ceil (0.04 * rate);
            for (int k = 1; (k + 1) * 0.23 * rate < (double) train.signal.size(); ++k)
                train.onsets.push_back ((int) std::ceil (k * 0.23 * rate));
            return train;
        }
        case Material::loudNoise:
            return noiseBursts (rate, 0.02, 0.25, 0.5f, 4 * positions, positions, 2654435761u);
        case Material::phraseNotes:
            return repeatedPhrase (test_signals::sungPhrase (rate), rate, positions);
    }
    return {};
}

/** The plug-in as the attack checks play it: a clean wet path at one pitch choice, no snap. */
inline void cleanWetNoSnap (juce::AudioPluginInstance& plugin, int pitchIndex)
{
    latency::cleanWet (plugin, pitchIndex);
    latency::set (plugin, "Snap", 0.0f);
}

/** Offsets (samples) of the train's bursts at one pitch choice, against the reported latency,
    with the plug-in prepared at this rate and mode. */
inline Offsets hostedOffsets (juce::AudioPluginInstance& plugin, const Train& train, double rate, bool lowLatency,
                              int pitchIndex, int* reported = nullptr)
{
    cleanWetNoSnap (plugin, pitchIndex);
    const int latency = latency::prepare (plugin, rate, lowLatency);
    if (reported != nullptr)
        *reported = latency;
    const auto output = latency::render (plugin, train.signal);
    return offsets (train, output, latency, (int) (0.06 * rate), rate);
}
} // namespace attack
