#pragma once

#include "Biquad.h"

namespace pitchdsp
{
/** Prepares a voice for pitch detection, one sample at a time: clips peaks, keeps only the
    band the detector searches, evens out the level with a compressor, and mutes the output
    while a gate with hysteresis is closed. */
class signal_conditioner
{
public:
    struct config
    {
        float pre_clip_level = -10.0f;     // dB; peaks above are clipped before anything else
        float comp_threshold = -27.0f;     // dB
        float comp_slope = 1.0f / 6.0f;    // output dB per input dB above the threshold
        float comp_gain = 10.0f;           // dB of make-up gain
        float attack_width = 0.0005f;      // s; rise time of the level envelope
        float gate_on_threshold = -33.0f;  // dB; the gate opens above this level
        float gate_off_threshold = -55.0f; // dB; and closes after staying below this one ...
        float gate_release = 0.01f;        // s; ... for this long
    };

    signal_conditioner (const config& settings, float lowest_hz, float highest_hz, float sps);

    float operator() (float s);

    /** True while the gate is open, that is while the output carries the signal. */
    bool gate() const { return gateOpen; }

private:
    float clipLevel, threshold, slopeMinusOne, makeup;
    float attackCoefficient, releaseCoefficient;
    float gateOnLevel, gateOffLevel;
    int releaseSamples;

    detail::biquad highpass, lowpass;
    float envelope = 0.0f;
    bool gateOpen = false;
    int samplesBelowOff = 0;
};
} // namespace pitchdsp
