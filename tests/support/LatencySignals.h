#pragma once

#include <cmath>
#include <cstdint>
#include <utility>
#include <vector>

/** The signals and settings the latency and pitch checks play through a hosted plug-in, whatever
    hosts it (JUCE's VST3 hosting on Linux, the SDK's hosting helpers on Windows). */
namespace latency
{
/** Pitch choice indices and their semitones, as the host sees the "Pitch" parameter. */
inline constexpr int pitchSemitones[6] { -12, -5, 0, 5, 7, 12 };

/** How far each pitch choice's noise bursts (burstTrain, read by their envelope) may arrive from
    the reported latency, ms, early and late. The step delays follow sung notes' attacks; where
    the shifter smears a choice's attacks forward, which it does to the fifth up (in low-latency
    mode) and the octave up, that choice's noise bursts come out later than its notes: up to 2.7
    and 8.5 ms at the rates checked (README, Sample rates). */
inline constexpr double noiseEarlyMs = 2.0;
inline constexpr double noiseLateMs[6] { 2.0, 2.0, 2.0, 2.0, 3.0, 9.0 };

/** Whether a pitch choice's noise bursts arrived within its tolerance: `offMs` after the reported
    latency, read to within `frameMs`. */
inline bool noiseBurstsInPlace (int choice, double offMs, double frameMs)
{
    return offMs >= -noiseEarlyMs - frameMs && offMs <= noiseLateMs[choice] + frameMs;
}

/** A clean wet path as host parameter names and normalised values: no crush, shine or double,
    formants kept, everything else at rest, at one pitch choice (index 0..5). */
inline std::vector<std::pair<const char*, float>> cleanWetValues (int pitchIndex)
{
    return { { "Pitch", (float) pitchIndex / 5.0f },
             { "Squeak", 6.0f / 18.0f },
             { "Crush", 0.0f },
             { "Shine", 0.0f },
             { "Double", 0.0f },
             { "Mix", 1.0f },
             { "Input", 0.5f },
             { "Output", 0.5f },
             { "Bypass", 0.0f } };
}

/** Bursts of noise 40 ms long every 230 ms, at about -51 dBFS RMS. A shift down an octave in
    low-latency mode smears each burst, and how late it then seems depends a little on the
    bursts: up to about 2.5 ms later with bursts 25 ms long or 250 ms apart. The bursts are
    quiet enough that the pitch tracker's gate stays shut: louder ones make it report stray
    pitches as they end, and the snapping corrections that follow, which reach the shifter with
    the bursts they were heard in, move an octave-down burst by up to 3 ms. */
inline std::vector<float> burstTrain (double rate, double seconds)
{
    std::vector<float> x ((size_t) (seconds * rate));
    std::uint32_t state = 20240613u;
    for (size_t i = 0; i < x.size(); ++i)
    {
        state = 1664525u * state + 1013904223u;
        const float value = (float) (((double) (state >> 8) / 16777216.0 - 0.5) * 0.01);
        x[i] = std::fmod ((double) i / rate, 0.23) < 0.04 ? value : 0.0f;
    }
    return x;
}

/** Frequency of a steady tone from its upward zero crossings over the second half of the
    signal, each placed between samples by linear interpolation. */
inline double toneFrequency (const std::vector<float>& y, double rate)
{
    double first = -1.0, last = -1.0;
    int periods = -1;
    for (size_t n = y.size() / 2 + 1; n < y.size(); ++n)
        if (y[n - 1] < 0.0f && y[n] >= 0.0f)
        {
            last = (double) (n - 1) + (double) y[n - 1] / (double) (y[n - 1] - y[n]);
            if (first < 0.0)
                first = last;
            ++periods;
        }
    return periods > 0 && last > first ? periods * rate / (last - first) : 0.0;
}
} // namespace latency
