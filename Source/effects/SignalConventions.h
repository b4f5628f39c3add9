#pragma once

#include "Random.h"

#include <bit>
#include <cmath>
#include <cstdint>
#include <type_traits>
#include <utility>

// Signal conventions shared by every effect unit.
namespace orlensound::airwindows::conventions
{
/** Sample rate relative to 44.1 kHz, as a multiplication by 1/44100. */
inline double rateScale (float sampleRate) { return (double) sampleRate * 2.2675736961451248e-05; }

/** A unit's starting dither state, drawn from the scoped generator: 2^32 - r for the first r that is not 0. */
inline std::uint32_t drawDitherState()
{
    std::uint32_t state = 0;
    do
        state = 0u - (std::uint32_t) detail::rand();
    while (state < 16386u);
    return state;
}

/** Replaces a near-silent input by tiny noise from the channel's dither state, so nothing
    downstream runs into denormals. */
inline double guardDenormal (double x, std::uint32_t ditherState)
{
    return std::fabs (x) < 1.18e-23 ? (double) ditherState * 1.18e-17 : x;
}

/** Advances a dither state once (xorshift 13, 17, 5). */
inline void advanceDither (std::uint32_t& state)
{
    state ^= state << 13;
    state ^= state >> 17;
    state ^= state << 5;
}

/** Extended precision where the platform has it (x87 on x86), else double. */
using Wide = long double;

/** The 32-bit output: noise scaled to the sample's binary exponent, added in extended
    precision, rounded to double and then to float. */
inline float ditherToFloat (double x, std::uint32_t& state)
{
    // frexp's exponent of the float, read from its bits where it is a normal number.
    const float rounded = (float) x;
    const std::uint32_t biased = (std::bit_cast<std::uint32_t> (rounded) >> 23) & 0xffu;
    int exponent = (int) biased - 126;
    if (biased == 0u || biased == 0xffu)
    {
        exponent = 0;
        std::frexp (rounded, &exponent);
    }
    advanceDither (state);
    const double centred = (double) state - 2147483647.0;
    // 2^(exponent + 62), exact: a float's exponent keeps it well inside double's normal range.
    const double scale = std::bit_cast<double> ((std::uint64_t) (exponent + 62 + 1023) << 52);
    const Wide noise = (Wide) centred * 5.5e-36L * (Wide) scale;
    return (float) (double) ((Wide) x + noise);
}

/** Writes one output sample of either path: dithered for float, plain for double, and the
    dither state advances once either way. */
template <typename Sample> inline Sample finishSample (double x, std::uint32_t& state)
{
    if constexpr (std::is_same_v<Sample, float>)
    {
        return ditherToFloat (x, state);
    }
    else
    {
        advanceDither (state);
        return x;
    }
}

/** The frame loop of a unit that computes every frame: both inputs of frame i are read and
    guarded, `frame (i, inL, inR)` returns the two output values as a pair, and those are
    written through `finishSample`. Inputs are read before outputs are written, so the arrays
    may be the same. */
template <typename Sample, typename Frame>
inline void processFrames (Sample** inputs, Sample** outputs, int count, std::uint32_t& ditherL, std::uint32_t& ditherR,
                           Frame&& frame)
{
    for (int i = 0; i < count; ++i)
    {
        const double inL = guardDenormal ((double) inputs[0][i], ditherL);
        const double inR = guardDenormal ((double) inputs[1][i], ditherR);

        const auto [yL, yR] = frame (i, inL, inR);

        outputs[0][i] = finishSample<Sample> (yL, ditherL);
        outputs[1][i] = finishSample<Sample> (yR, ditherR);
    }
}
} // namespace orlensound::airwindows::conventions
