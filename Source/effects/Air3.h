#pragma once

#include "AudioEffectX.h"

#include <cstdint>

namespace orlensound::airwindows::fx_Air3
{
/** Splits each channel into a smoothed "ground" part, derived from a short extrapolation of
    the recent input with a strength-limited correction, and the "air" above it, and weights
    the two separately. */
class Air3 final : public AudioEffectX
{
public:
    static constexpr const char* effectName = "Air3";

    explicit Air3 (audioMasterCallback callback);

    void processReplacing (float** inputs, float** outputs, int sampleFrames) override;
    void processDoubleReplacing (double** inputs, double** outputs, int sampleFrames) override;

    /** One channel's history (newest first), correction strength and previous ground value. */
    struct Channel
    {
        double hist[4] {};
        double airGainState = 0.0;
        double groundAvg = 0.0;
    };

    Channel left, right;
    std::uint32_t ditherL = 0, ditherR = 0;

private:
    template <typename Sample> void run (Sample** inputs, Sample** outputs, int sampleFrames);
};
} // namespace orlensound::airwindows::fx_Air3
