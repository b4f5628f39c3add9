#include "DeRez3.h"

#include "Hosted.h"
#include "SignalConventions.h"

#include <algorithm>
#include <cmath>

namespace orlensound::airwindows::fx_DeRez3
{
namespace
{
    const ParameterSpec specs[] = { { "Rate", 1.0f, "" }, { "Rez", 1.0f, "" }, { "Dry/Wet", 1.0f, "" } };

    /** Rounds to the grid of `levels` steps (with the half-step offset scaled by 1/levels). */
    double quantise (double in, double levels) { return std::floor (in * levels + 0.5 / levels) / levels; }

    void hold (double (&held)[3], double sample)
    {
        held[2] = held[1];
        held[1] = held[0];
        held[0] = sample;
    }

    double playback (const double (&h)[3], double p)
    {
        return 0.5 * ((p * h[0] + (1.0 - p) * h[1]) * p + ((p * h[1] + (1.0 - p) * h[2]) * (1.0 - p) + h[1]));
    }
} // namespace

DeRez3::DeRez3 (audioMasterCallback callback) : AudioEffectX (callback, effectName, specs, 3)
{
    ditherL = conventions::drawDitherState();
    ditherR = conventions::drawDitherState();
}

void DeRez3::processReplacing (float** inputs, float** outputs, int sampleFrames)
{
    run (inputs, outputs, sampleFrames);
}

void DeRez3::processDoubleReplacing (double** inputs, double** outputs, int sampleFrames)
{
    run (inputs, outputs, sampleFrames);
}

template <typename Sample> void DeRez3::run (Sample** inputs, Sample** outputs, int sampleFrames)
{
    // The targets move on every call, also an empty one; the frames ramp from the old to the new.
    rateOld = rateNew;
    rateNew = std::pow ((double) parameter[0], 3.0) / conventions::rateScale (sampleRate);
    rezOld = rezNew;
    rezNew = (double) parameter[1] * 15.0 + 1.0;
    wetOld = wetNew;
    wetNew = (double) parameter[2] + (double) parameter[2];

    const int n = sampleFrames;
    conventions::processFrames (inputs, outputs, n, ditherL, ditherR,
                                [&] (int i, double inL, double inR)
                                {
                                    const double t = (double) (n - 1 - i) / (double) n;
                                    const double rate = std::max (rateNew * (1.0 - t) + rateOld * t, 0.0005);
                                    const double levels = std::exp2 (rezNew * (1.0 - t) + rezOld * t);
                                    const double w = wetNew * (1.0 - t) + wetOld * t;
                                    const double dryGain = std::clamp (2.0 - w, 0.0, 1.0);
                                    const double wetGain = std::clamp (w, 0.0, 1.0);

                                    phase += rate;
                                    if (phase > 1.0)
                                    {
                                        phase -= 1.0;
                                        hold (heldL, quantise (inL, levels));
                                        hold (heldR, quantise (inR, levels));
                                    }

                                    return std::pair { playback (heldL, phase) * wetGain + inL * dryGain,
                                                       playback (heldR, phase) * wetGain + inR * dryGain };
                                });
}

float holdRateParameter (float reduction, double sampleRate)
{
    const float sampleRateF = (float) sampleRate;
    const float wanted = std::pow (0.13605443f, reduction) * 22050.0f;
    if (!(wanted > sampleRateF))
        return std::clamp (std::cbrt (wanted / 44100.0f), 0.0f, 1.0f);

    // Capped: hold once per frame, so the largest float whose cube does not pass the unit's rate
    // scale. The float nearest the cube root lies at most one step above it, so one step down
    // is all it can take (no search: this runs on the audio thread).
    const double scale = conventions::rateScale (sampleRateF);
    float rate = std::clamp ((float) std::cbrt (scale), 0.0f, 1.0f);
    if (rate > 0.0f && std::pow ((double) rate, 3.0) / scale > 1.0)
        rate = std::nextafter (rate, 0.0f);
    return rate;
}
} // namespace orlensound::airwindows::fx_DeRez3

void orlensound::airwindows::detail::register_DeRez3() { registerUnit<fx_DeRez3::DeRez3>(); }
