/*
 * Compresses a stereo signal with one gain shared by both channels. Each frame applies make-up
 * gain, then lets the louder magnitude steer the coefficient member. The coefficient falls toward
 * threshold/level while the signal is above threshold and creeps back toward 1 otherwise, at rates
 * taken from speedState, which adapts every frame as well. Both members persist across calls. The
 * result is bent by Mewiness, scaled by Output G and passed through a sine saturation.
 */
#include "Pressure4.h"

#include "Hosted.h"
#include "SignalConventions.h"

#include <algorithm>
#include <cmath>

namespace orlensound::airwindows::fx_Pressure4
{
namespace
{
    const ParameterSpec specs[] = {
        { "Pressure", 0.0f, " " }, { "Speed", 0.2f, " " }, { "Mewiness", 1.0f, " " }, { "Output G", 1.0f, " " }
    };

    /** Sine saturation that reaches exactly +-1 at a quarter turn. */
    double saturate (double x)
    {
        // Past a quarter turn the output is pinned at 1; the sign is restored afterwards, so 0
        // maps to 0.
        const double y = std::fabs (x) > 1.57079633 ? 1.0 : std::sin (std::fabs (x));
        return x > 0.0 ? y : -y;
    }
} // namespace

Pressure4::Pressure4 (audioMasterCallback callback) : AudioEffectX (callback, effectName, specs, 4)
{
    ditherL = conventions::drawDitherState();
    ditherR = conventions::drawDitherState();
}

void Pressure4::getParameterDisplay (int index, char* text)
{
    if (index == 2)
        writeDisplayValue ((double) parameter[2] * 2.0 - 1.0, text);
    else
        AudioEffectX::getParameterDisplay (index, text);
}

void Pressure4::processReplacing (float** inputs, float** outputs, int sampleFrames)
{
    run (inputs, outputs, sampleFrames);
}

void Pressure4::processDoubleReplacing (double** inputs, double** outputs, int sampleFrames)
{
    run (inputs, outputs, sampleFrames);
}

template <typename Sample> void Pressure4::run (Sample** inputs, Sample** outputs, int sampleFrames)
{
    // Pressure 0 gives threshold 1 and make-up 1; Pressure 1 gives threshold 0.05 and make-up 20.
    const double threshold = (double) parameter[0] * -0.95 + 1.0;
    const double makeUp = 1.0 / threshold;
    // At the default Speed of 0.2, (1.28 - 0.2)^5 · 32768 is about 48147 before the sample-rate
    // scaling.
    const double release = std::pow (1.28 - (double) parameter[1], 5.0) * 32768.0 / conventions::rateScale (sampleRate);
    const double fastest = std::sqrt (release);
    const double m = (double) parameter[2] + (double) parameter[2] - 1.0;
    const double mewiness = std::fabs (m);
    const double outGain = parameter[3];

    conventions::processFrames (
        inputs, outputs, sampleFrames, ditherL, ditherR,
        [&] (int, double guardedL, double guardedR)
        {
            const double inL = guardedL * makeUp;
            const double inR = guardedR * makeUp;
            const double sense = std::max (std::fabs (inL), std::fabs (inR));

            const double s = speedState;
            if (sense > threshold)
            {
                const double vary = threshold / sense;
                const double attack = std::sqrt (std::fabs (s));
                // The coefficient moves 1/attack of the way toward the target, which is never
                // below the threshold. With s = 10000, attack is 100, so the new value is (target
                // + 99·old)/100.
                coefficient = (std::max (threshold, vary) + (attack - 1.0) * coefficient) / attack;
            }
            else
            {
                // This works out to coefficient + (1 - coefficient)/s², so recovery toward 1 slows
                // with the square of speedState: with s = 100 it closes 1/10000 of the gap per
                // frame.
                coefficient = ((s * s - 1.0) * coefficient + 1.0) / (s * s);
            }

            const double newSpeed = (std::fabs (sense * release) + (s - 1.0) * s) + fastest;
            // Equal to s - 1 + (|sense·release| + fastest)/s, so speedState drops by about 1 per
            // frame unless level and release push it back up.
            speedState = newSpeed / s;

            // A positive Mewiness squares the coefficient and a negative one takes its root: 0.5
            // becomes 0.25 or about 0.71. Mewiness 0 leaves the plain coefficient.
            const double bent = m >= 0.0 ? coefficient * coefficient : std::sqrt (coefficient);
            const double gain = coefficient * (1.0 - mewiness) + bent * mewiness;

            return std::pair { saturate (inL * gain * outGain), saturate (inR * gain * outGain) };
        });
}
} // namespace orlensound::airwindows::fx_Pressure4

void orlensound::airwindows::detail::register_Pressure4() { registerUnit<fx_Pressure4::Pressure4>(); }
