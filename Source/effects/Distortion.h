#pragma once

#include "AudioEffectX.h"

#include <cstdint>

namespace orlensound::airwindows::fx_Distortion
{
/** Stereo waveshaper with five curves, input and output gain in dB and a dry/wet blend.
    Cascades of two-point averages around the curve grow in number with the sample rate. */
class Distortion final : public AudioEffectX
{
public:
    static constexpr const char* effectName = "Distortion";
    static constexpr const char* curveNames[] = { "Density", "Drive", "Spiral", "Mojo", "Dyno" };

    explicit Distortion (audioMasterCallback callback);

    void processReplacing (float** inputs, float** outputs, int sampleFrames) override;
    void processDoubleReplacing (double** inputs, double** outputs, int sampleFrames) override;
    void getParameterDisplay (int index, char* text) override;

    /** Curve number the Mode value selects (0..4 name a curve; others leave the signal unshaped). */
    static int curveFor (float mode) { return (int) ((double) mode * 4.999); }

    /** One sample through the numbered curve. */
    static double shape (double x, int curve);

    double preL[8] {}, preR[8] {};
    double postL[3] {}, postR[3] {};
    std::uint32_t ditherL = 0, ditherR = 0;

private:
    template <typename Sample> void run (Sample** inputs, Sample** outputs, int sampleFrames);
};
} // namespace orlensound::airwindows::fx_Distortion
