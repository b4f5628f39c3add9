#pragma once

#include <vector>

namespace tslv
{
/** A train of sung-like tone bursts, with the sample each burst starts at. */
struct ToneBursts
{
    std::vector<float> signal;
    std::vector<int> onsets;
    int length = 0; ///< samples of each burst, attack to the end of its release
};

/** Tone bursts that stand for sung notes: ten harmonics falling at 6 dB per octave (those below
    0.45 of the rate), a 5 ms raised-cosine attack, 150 ms held and a 30 ms release. Sixteen
    fundamentals evenly spaced in pitch from 150 to 400 Hz, each peaking at -6, -18 and -30 dBFS;
    one burst every 0.4 s or so (a whole number of blocks), after half a second of silence, each
    starting a quarter of `shifterBlock` further on than the one before, round the block. */
ToneBursts sungToneBursts (double sampleRate, int shifterBlock);

/** When each burst's attack comes out in `output`, in samples from its start: where the RMS over a
    centred 5 ms window first rises past 10 % and past 30 % of the burst's own peak, the mean of
    the two. Each burst is read from `before` samples before its onset + `delay` to `after`
    samples beyond its end + `delay`; a burst read past the end of the output is left out. */
std::vector<double> attackTimes (const ToneBursts& bursts, const std::vector<float>& output, double sampleRate,
                                 int delay, int before, int after);
} // namespace tslv
