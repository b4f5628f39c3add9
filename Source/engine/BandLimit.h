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
} // namespace bandlimit
} // namespace tslv
