/*
 * Applies a dB gain in place to a stereo pair, ramping through a SmoothedValue. At -100 dB or
 * lower it mutes, and at settled unity it skips the loop.
 */
#include "Level.h"

#include <cmath>

namespace tslv
{
void Level::apply (float* left, float* right, int numSamples, float gainDb)
{
    const float target = gainDb > -100.0f ? std::pow (10.0f, gainDb / 20.0f) : 0.0f;
    gain.setTargetValue (target);

    if ((!gain.isSmoothing() && std::abs (target - 1.0f) < 1.0e-7f) || numSamples < 1)
        return;

    for (int i = 0; i < numSamples; ++i)
    {
        const float g = gain.getNextValue();
        left[i] *= g;
        right[i] *= g;
    }
}
} // namespace tslv
