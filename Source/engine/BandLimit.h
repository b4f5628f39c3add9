#pragma once

#include <vector>

namespace tslv
{
/** The linear-phase low-pass that keeps the voice's signal clear of its Nyquist frequency where
    the voice runs below the host rate: a Kaiser-windowed sinc with its cut-off at 0.43 of the
    voice's rate, 0.04 of it wide, 90 dB down from 0.45 on (where the half-band resamplers'
    aliases and images begin). An even order, so that its delay is a whole number of samples. */
namespace bandlimit
{
    /** The filter's taps, order + 1 of them. */
    const std::vector<float>& taps();

    /** Its delay in samples at the voice's rate: half its order. */
    int delaySamples();

    /** The same filter taken between its taps, for the fractional resampler: row p holds it
        shifted by p / `phases` of a sample, `rowLength` coefficients, so that a signal at
        position base + p / phases is the sum over i of row[i] x sample (base - delaySamples + i);
        `rowLength` is a multiple of 8.
        Positions between rows mix two rows (`slopes` holds each row's difference to the next):
        at 256 rows that mixing adds nothing above -110 dB. */
    struct PhaseTable
    {
        static constexpr int phases = 256;
        int rowLength = 0;
        std::vector<float> rows;   // phases + 1 rows
        std::vector<float> slopes; // phases rows: the next row less this one
    };

    const PhaseTable& phaseTable();
} // namespace bandlimit
} // namespace tslv
