/*
 * Splits each sample of both channels into a smoothed ground part and the air above it, then mixes
 * the two with the parameter gains. run computes the gains once per block from the parameters and
 * the sample rate. processSample then updates each channel's own history, correction strength and
 * previous ground value for every frame.
 */
#include "Air3.h"

#include "Hosted.h"
#include "SignalConventions.h"

#include <algorithm>
#include <cmath>

namespace orlensound::airwindows::fx_Air3
{
namespace
{
    const ParameterSpec specs[] = { { "Air", 0.5f, "" }, { "Gnd", 0.5f, "" } };

    constexpr double strongestStableCorrection = 0.63;

    struct Gains
    {
        double air, ground, limit, k;
    };

    double processSample (Air3::Channel& ch, double in, const Gains& g)
    {
        double* h = ch.hist;
        // The first, second and third differences of the new input and the history are combined
        // into est, an estimate built from them.
        const double s1 = h[0] - in;
        const double s2 = h[1] - h[0];
        const double s3 = h[2] - h[1];
        const double s4 = h[3] - h[2];
        const double a1 = s2 - s1;
        const double a2 = s3 - s2;
        const double a3 = s4 - s3;
        const double b1 = a2 - a1;
        const double b2 = a3 - a2;
        const double est = (s3 + h[0] + b2) - (b2 + b1) * 0.5;

        // The correction strength is half the new |in + est| plus half the old value, then held at
        // the limit.
        ch.airGainState = std::fabs (in + est) * 0.5 + ch.airGainState * 0.5;
        if (g.limit < ch.airGainState)
            ch.airGainState = g.limit;

        h[3] = h[2];
        h[2] = h[1];
        h[1] = h[0];
        // The history keeps the corrected value, so the correction feeds back into later
        // estimates.
        h[0] = in - est * ch.airGainState;

        const double ground = in - (g.k * in - est * 0.5);
        // The ground output is the mean of this ground value and the previous one.
        const double groundOut = (ch.groundAvg + ground) * 0.5;
        ch.groundAvg = ground;

        // At the default of 0.5 for both parameters, both gains are 1 and the output equals the
        // input.
        return groundOut * g.ground + (in - groundOut) * g.air;
    }
} // namespace

Air3::Air3 (audioMasterCallback callback) : AudioEffectX (callback, effectName, specs, 2)
{
    ditherL = conventions::drawDitherState();
    ditherR = conventions::drawDitherState();
}

void Air3::processReplacing (float** inputs, float** outputs, int sampleFrames) { run (inputs, outputs, sampleFrames); }

void Air3::processDoubleReplacing (double** inputs, double** outputs, int sampleFrames)
{
    run (inputs, outputs, sampleFrames);
}

template <typename Sample> void Air3::run (Sample** inputs, Sample** outputs, int sampleFrames)
{
    const double scale = conventions::rateScale (sampleRate);
    const double root = std::sqrt (scale);

    Gains gains {};
    gains.air = (double) parameter[0] * 2.0;
    if (gains.air > 1.0)
        gains.air = std::pow (gains.air, 3.0 + root);
    gains.ground = (double) parameter[1] * 2.0;
    // The history's correction feeds back through the extrapolation: with a strength above 2/3
    // it grows without bound (above about 218 kHz, where root * 0.3 passes 2/3, noise drove the
    // output to full scale within a second). Held just above its value at 192 kHz, it leaves
    // every rate up to there as it was.
    gains.limit = std::min (root * 0.3, strongestStableCorrection);
    gains.k = scale * -0.017 + 0.457;

    conventions::processFrames (
        inputs, outputs, sampleFrames, ditherL, ditherR,
        [&] (int, double inL, double inR) {
            return std::pair { processSample (left, inL, gains), processSample (right, inR, gains) };
        });
}
} // namespace orlensound::airwindows::fx_Air3

void orlensound::airwindows::detail::register_Air3() { registerUnit<fx_Air3::Air3>(); }
