#pragma once

#include "AudioEffectX.h"

#include <cstdint>

namespace orlensound::airwindows::fx_DeRez3
{
/** Sample-rate and bit-depth reducer: quantises to a power-of-two number of levels, holds a
    new sample whenever a phase accumulator passes 1 and plays the held samples back through a
    three-point interpolation. Parameter changes ramp linearly across each processed block. */
class DeRez3 final : public AudioEffectX
{
public:
    static constexpr const char* effectName = "DeRez3";

    explicit DeRez3 (audioMasterCallback callback);

    void processReplacing (float** inputs, float** outputs, int sampleFrames) override;
    void processDoubleReplacing (double** inputs, double** outputs, int sampleFrames) override;

    double rateNew = 1.0, rateOld = 1.0;
    double rezNew = 1.0, rezOld = 1.0;
    double wetNew = 1.0, wetOld = 1.0;
    double phase = 1.0;
    double heldL[3] {}, heldR[3] {};
    std::uint32_t ditherL = 0, ditherR = 0;

private:
    template <typename Sample> void run (Sample** inputs, Sample** outputs, int sampleFrames);
};

/** The Rate value that holds new samples 22050 x 0.13605443^reduction times a second
    (22050 Hz at 0, 3000 Hz at 1), computed in single precision.

    The hold frequency is capped at the sample rate: the unit's per-frame hold rate is
    Rate^3 * 44100 / sampleRate, and above 1 its phase would grow without bound (a full-scale
    buzz below 22.05 kHz). From 22.05 kHz up the cap never applies and the value is exactly
    cbrt(0.13605443^reduction * 22050 / 44100). */
float holdRateParameter (float reduction, double sampleRate);
} // namespace orlensound::airwindows::fx_DeRez3
