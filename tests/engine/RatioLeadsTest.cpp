// The search that times the ratio leads, checked against tracks delayed by known amounts: the
// built-in tables are compared with a fresh measurement by the same code, so a fault in the
// search itself could not show there.

#include "engine/RbVoice.h"

#include <gtest/gtest.h>

#include <cmath>
#include <vector>

namespace
{
constexpr double rate = 48000.0;
constexpr double twoPi = 6.283185307179586;

/** A sung-like pitch movement in semitones, `delay` samples late: a vibrato whose rate wanders,
    over steps of +-0.1 semitone that last 0.1 to 0.3 s. */
std::vector<float> track (int delay)
{
    std::vector<float> moves ((size_t) (3.0 * rate));
    for (size_t i = 0; i < moves.size(); ++i)
    {
        const double t = ((double) i - delay) / rate;
        const double phase = twoPi * (5.5 * t + 0.8 * std::sin (twoPi * 0.37 * t) / (twoPi * 0.37));
        const double stepPhase = t + 0.05 * std::sin (twoPi * 0.7 * t);
        const double step = std::fmod (std::floor (stepPhase / 0.2) * 0.618034, 1.0) < 0.5 ? -0.1 : 0.1;
        moves[i] = (float) (0.3 * std::sin (phase) + step);
    }
    return moves;
}
} // namespace

TEST (RatioLeadSearch, FindsDelaysBetweenItsSearchStepsToTheSample)
{
    // The search steps 32 samples at a time and places the best match between steps; each delay
    // here lies off those steps, on either side of the nearest one (1013 is 11 below 1024, 2007 is
    // 9 below 2016, 1637 is 5 above 1632, 3090 is 14 below 3104). Found within 6 samples (an
    // eighth of a millisecond); a refinement that moved the wrong way missed by twice the distance.
    const auto earlier = track (0);
    for (const int delay : { 1013, 2007, 1637, 3090 })
        EXPECT_NEAR (tslv::pitchTrackLag (earlier, track (delay), rate, (int) (0.5 * rate)), delay, 6) << delay;
}
