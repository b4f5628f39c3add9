#include "SignalConditioner.h"

#include <algorithm>
#include <cmath>

namespace pitchdsp
{
namespace
{
    float dbToGain (float db) { return std::pow (10.0f, db / 20.0f); }

    // Per-sample coefficient of a one-pole smoother with the given time constant.
    float onePole (double seconds, double sps) { return (float) std::exp (-1.0 / std::max (1.0, seconds * sps)); }
} // namespace

signal_conditioner::signal_conditioner (const config& settings, float lowestHz, float highestHz, float sps) :
    clipLevel (dbToGain (settings.pre_clip_level)),
    threshold (dbToGain (settings.comp_threshold)),
    slopeMinusOne (settings.comp_slope - 1.0f),
    makeup (dbToGain (settings.comp_gain)),
    attackCoefficient (1.0f - onePole (settings.attack_width, sps)),
    // The envelope falls over two periods of the lowest pitch, so it does not ripple
    // within one period of a low voice.
    releaseCoefficient (onePole (2.0 / std::max (1.0f, lowestHz), sps)),
    gateOnLevel (dbToGain (settings.gate_on_threshold)),
    gateOffLevel (dbToGain (settings.gate_off_threshold)),
    releaseSamples (std::max (1, (int) std::lround (settings.gate_release * sps))),
    // Rumble and DC below half the lowest pitch and everything above the highest one
    // only add zero crossings that do not belong to the fundamental's pattern.
    highpass (detail::biquad::highpass (0.5 * lowestHz, sps)),
    lowpass (detail::biquad::lowpass (highestHz, sps))
{
}

float signal_conditioner::operator() (float s)
{
    if (!std::isfinite (s))
        s = 0.0f;

    const float clipped = std::clamp (s, -clipLevel, clipLevel);
    const float y = lowpass (highpass (clipped));

    const float magnitude = std::abs (y);
    if (magnitude > envelope)
        envelope += (magnitude - envelope) * attackCoefficient;
    else
        envelope = envelope > 1.0e-12f ? envelope * releaseCoefficient : 0.0f; // no denormals in silence

    // Above the threshold the level rises by only `comp_slope` dB per dB.
    float gain = makeup;
    if (envelope > threshold)
        gain *= std::pow (envelope / threshold, slopeMinusOne);

    // The gate listens to the level after the compressor's make-up gain, as the detector hears it.
    const float level = envelope * gain;
    if (!gateOpen)
    {
        if (level > gateOnLevel)
        {
            gateOpen = true;
            samplesBelowOff = 0;
        }
    }
    else if (level < gateOffLevel)
    {
        if (++samplesBelowOff >= releaseSamples)
            gateOpen = false;
    }
    else
    {
        samplesBelowOff = 0;
    }

    return gateOpen ? y * gain : 0.0f;
}
} // namespace pitchdsp
