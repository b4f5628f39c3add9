#pragma once

#include "AudioEffectX.h"

#include <cstdint>

namespace orlensound::airwindows::fx_Pressure4
{
/** Stereo-linked compressor with make-up gain, an adaptive release, a "mewiness" control that
    bends the gain curve, an output level and a final sine saturation. */
class Pressure4 final : public AudioEffectX
{
public:
    static constexpr const char* effectName = "Pressure4";

    explicit Pressure4 (audioMasterCallback callback);

    void processReplacing (float** inputs, float** outputs, int sampleFrames) override;
    void processDoubleReplacing (double** inputs, double** outputs, int sampleFrames) override;
    void getParameterDisplay (int index, char* text) override;

    double speedState = 10000.0;
    double coefficient = 1.0;
    std::uint32_t ditherL = 0, ditherR = 0;

private:
    template <typename Sample> void run (Sample** inputs, Sample** outputs, int sampleFrames);
};
} // namespace orlensound::airwindows::fx_Pressure4
