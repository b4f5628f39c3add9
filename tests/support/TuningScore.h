#pragma once

#include "support/DetunedPhrase.h"

#include <aubio/aubio.h>

#include <algorithm>
#include <bit>
#include <cmath>
#include <vector>

/** How well a corrected rendering of the detuned phrase lands on the notes, measured with an
    independent pitch tracker (aubio's YIN), never with the plug-in's own. */
namespace tuning
{
/** One reading of the reference tracker: the centre of its window in seconds, and its pitch in Hz
    (0 when it heard none). */
struct Reading
{
    double centre;
    double hz;
};

/** aubio's YIN over a signal, with a window of about 40 ms (2048 samples at 44.1 and 48 kHz,
    4096 at 96 kHz) and a hop of an eighth of it. */
inline std::vector<Reading> referencePitch (const std::vector<float>& signal, double rate)
{
    const auto window = std::bit_ceil ((unsigned) (0.04 * rate));
    const auto hop = window / 8;
    aubio_pitch_t* pitch = new_aubio_pitch ("yinfast", window, hop, (uint_t) rate);
    aubio_pitch_set_unit (pitch, "Hz");
    aubio_pitch_set_tolerance (pitch, 0.1);
    fvec_t* in = new_fvec (hop);
    fvec_t* out = new_fvec (1);

    std::vector<Reading> readings;
    for (size_t start = 0; start + hop <= signal.size(); start += hop)
    {
        std::copy_n (signal.data() + start, hop, in->data);
        aubio_pitch_do (pitch, in, out);
        const double end = (double) (start + hop);
        readings.push_back ({ (end - 0.5 * window) / rate, (double) out->data[0] });
    }

    del_fvec (out);
    del_fvec (in);
    del_aubio_pitch (pitch);
    return readings;
}

inline double windowSeconds (double rate) { return (double) std::bit_ceil ((unsigned) (0.04 * rate)) / rate; }

/** The note a hard snap holds at every sample of the phrase: the nearest semitone (the lower one
    on a tie) once the sung pitch is 0.15 semitone past the midpoint towards it, decided once per
    128-sample chunk as the engine does, and kept over rests. */
inline std::vector<int> snappedNotes (const test_signals::DetunedPhrase& phrase)
{
    std::vector<int> notes (phrase.sungMidi.size(), -1);
    int held = -1;
    for (size_t chunk = 0; chunk < notes.size(); chunk += 128)
    {
        const size_t end = std::min (notes.size(), chunk + 128);
        const double m = phrase.sungMidi[end - 1];
        if (m > 0.0)
        {
            const int nearest = (int) std::ceil (m - 0.5);
            if (held < 0)
                held = nearest;
            else if (nearest != held)
            {
                const double mid = 0.5 * (held + nearest);
                if ((nearest > held ? m - mid : mid - m) >= 0.15)
                    held = nearest;
            }
        }
        std::fill (notes.begin() + (long) chunk, notes.begin() + (long) end, held);
    }
    return notes;
}

/** Median and 90th percentile of the distance, in cents, of each scored frame's pitch from the
    nearest semitone and from the snapped target. */
struct Figures
{
    double medianNearest = NAN, p90Nearest = NAN, medianTarget = NAN, p90Target = NAN;
    int frames = 0;    ///< frames in the steady parts of notes
    int unpitched = 0; ///< of those, frames where the reference heard no pitch (left out)
};

inline double percentile (std::vector<double> values, double fraction)
{
    if (values.empty())
        return NAN;
    std::sort (values.begin(), values.end());
    return values[std::min (values.size() - 1, (size_t) (fraction * (double) values.size()))];
}

/** One scored frame: where it lies on the phrase's timeline (seconds), the pitch heard (MIDI
    note number, 0 for none) and the note it should be on. */
struct Frame
{
    double time, midi;
    int target;
};

/** The frames of `output` whose reference window, moved back by `latencySamples`, lies in the
    steady part of a note. The target is the snapped note plus `stepSemitones`. */
inline std::vector<Frame> steadyFrames (const test_signals::DetunedPhrase& phrase, const std::vector<float>& output,
                                        int latencySamples, int stepSemitones)
{
    const double rate = phrase.rate, half = 0.5 * windowSeconds (rate);
    const auto snapped = snappedNotes (phrase);

    std::vector<Frame> frames;
    for (const auto& reading : referencePitch (output, rate))
    {
        const double t = reading.centre - latencySamples / rate;
        if (!phrase.steady (t - half, t + half))
            continue;
        const int target = snapped[(size_t) (t * rate)];
        const double midi = reading.hz > 0.0 ? 12.0 * std::log2 (reading.hz / 440.0) + 69.0 : 0.0;
        frames.push_back ({ t, midi, target + stepSemitones });
    }
    return frames;
}

inline Figures summarise (const std::vector<Frame>& frames)
{
    Figures figures;
    std::vector<double> nearest, target;
    for (const auto& frame : frames)
    {
        ++figures.frames;
        if (frame.midi <= 0.0)
        {
            ++figures.unpitched;
            continue;
        }
        nearest.push_back (100.0 * std::abs (frame.midi - std::round (frame.midi)));
        target.push_back (100.0 * std::abs (frame.midi - frame.target));
    }
    figures.medianNearest = percentile (nearest, 0.5);
    figures.p90Nearest = percentile (nearest, 0.9);
    figures.medianTarget = percentile (target, 0.5);
    figures.p90Target = percentile (target, 0.9);
    return figures;
}

inline Figures score (const test_signals::DetunedPhrase& phrase, const std::vector<float>& output, int latencySamples,
                      int stepSemitones)
{
    return summarise (steadyFrames (phrase, output, latencySamples, stepSemitones));
}
} // namespace tuning
