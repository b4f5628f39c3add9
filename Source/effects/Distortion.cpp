/*
 * Waveshapes a stereo signal. For each sample the code applies the input gain, smooths the result
 * through a cascade of pre-averages, bends it by the curve that Mode selects, smooths it through
 * post-averages, applies the output gain and blends with the dry signal. The averager memories are
 * members for each channel and carry over between calls. Stage counts and gains are worked out
 * again on every call from the sample rate and the knobs. Input and Output display in dB, and Mode
 * displays its curve name.
 */
#include "Distortion.h"

#include "Hosted.h"
#include "SignalConventions.h"

#include <algorithm>
#include <cmath>
#include <cstring>

namespace orlensound::airwindows::fx_Distortion
{
namespace
{
    const ParameterSpec specs[] = {
        { "Input", 0.5f, "dB" }, { "Mode", 0.5f, "" }, { "Output", 0.5f, "dB" }, { "Dry/Wet", 1.0f, "" }
    };

    // Maps the knob from 0..1 to -12..+12 dB: 0.5 gives 0 dB and 0.75 gives +6 dB.
    double decibelsOfKnob (float value) { return ((double) value - 0.5) * 24.0; }

    /** Runs x through a cascade of two-point averages, each remembering its last input. */
    double average (double x, double* memory, int stages)
    {
        // With zero stages x passes through unchanged. Each stage outputs the mean of its previous
        // input and the current one: with memory 0 and input 1, one stage gives 0.5 and then
        // remembers 1.
        for (int k = 0; k < stages; ++k)
        {
            const double y = (memory[k] + x) * 0.5;
            memory[k] = x;
            x = y;
        }
        return x;
    }
} // namespace

Distortion::Distortion (audioMasterCallback callback) : AudioEffectX (callback, effectName, specs, 4)
{
    ditherL = conventions::drawDitherState();
    ditherR = conventions::drawDitherState();
}

void Distortion::getParameterDisplay (int index, char* text)
{
    switch (index)
    {
        case 0:
        case 2:
            writeDisplayValue (decibelsOfKnob (parameter[index]), text);
            break;
        case 1:
        {
            const int curve = curveFor (parameter[1]);
            // Knob values inside 0..1 give curves 0..4 (1.0 gives (int)4.999 = 4). The range check
            // keeps other values from indexing past curveNames.
            if (curve >= 0 && curve <= 4)
                writeShortText (curveNames[curve], text);
            break;
        }
        default:
            AudioEffectX::getParameterDisplay (index, text);
            break;
    }
}

double Distortion::shape (double x, int curve)
{
    switch (curve)
    {
        case 0: // Density
            // Clamping to ±π/2 makes the sine level off at exactly ±1.
            return std::sin (std::clamp (x, -1.570796326794897, 1.570796326794897));
        case 1: // Drive
        {
            const double c = std::clamp (x, -1.0, 1.0);
            // f stays at 0.6 outside ±1, so the curve flattens there. At x = 0.5 the output is
            // (0.5 - 0.5·0.09)·1.5 = 0.6825, and at |x| ≥ 1 it is ±0.96.
            const double f = std::fabs (x) > 1.0 ? 0.6 : 0.6 * std::fabs (x);
            return (c - c * f * f) * 1.5;
        }
        case 2: // Spiral
        {
            // At this bound c·|c| is about π/2, so the sine peaks at the clamp. The zero test
            // below avoids 0/0 and returns 0 instead.
            const double c = std::clamp (x, -1.2533141373155, 1.2533141373155);
            const double b = std::fabs (c);
            return std::sin (c * b) / (c == 0.0 ? 1.0 : b);
        }
        case 3: // Mojo
        {
            const double k = std::pow (std::fabs (x), 0.25);
            // At x = 0, k is 0, so the input is returned as is instead of dividing by zero; Dyno
            // below does the same.
            return k > 0.0 ? std::sin (x * k * 3.141592653589793 * 0.5) / k * 0.987654321 : x;
        }
        case 4: // Dyno
        {
            const double k = std::pow (std::fabs (x), 4.0);
            return k > 0.0 ? std::sin (x * k) / k * 1.1654321 : x;
        }
        default:
            return x;
    }
}

void Distortion::processReplacing (float** inputs, float** outputs, int sampleFrames)
{
    run (inputs, outputs, sampleFrames);
}

void Distortion::processDoubleReplacing (double** inputs, double** outputs, int sampleFrames)
{
    run (inputs, outputs, sampleFrames);
}

template <typename Sample> void Distortion::run (Sample** inputs, Sample** outputs, int sampleFrames)
{
    const double inGain = std::pow (10.0, decibelsOfKnob (parameter[0]) / 20.0);
    const double outGain = std::pow (10.0, decibelsOfKnob (parameter[2]) / 20.0);

    // One stage per full 25 kHz of sample rate: 44.1 or 48 kHz gives 1, 96 kHz gives 3 and 192 kHz
    // gives 7.
    const int stages = (int) std::floor ((double) sampleRate / 25000.0);
    // Pre stages stop at 8, the size of preL and preR.
    const int preStages = std::min (stages, 8);
    // Post stages start at 4 total stages: 100 kHz gives 4/2-1 = 1, and 8 or more stages give 3,
    // the size of postL and postR.
    const int postStages = stages >= 4 ? std::min (stages, 8) / 2 - 1 : 0;

    const int curve = curveFor (parameter[1]);
    // At exactly 1.0 the blend is skipped, so the shaped signal passes on with no dry term added.
    const bool fullyWet = parameter[3] == 1.0f;
    const double mix = parameter[3];

    auto channel = [&] (double dry, double* pre, double* post)
    {
        double x = average (dry * inGain, pre, preStages);
        x = average (shape (x, curve), post, postStages);
        x *= outGain;
        return fullyWet ? x : dry * (1.0 - mix) + x * mix;
    };

    conventions::processFrames (inputs, outputs, sampleFrames, ditherL, ditherR,
                                [&] (int, double dryL, double dryR) {
                                    return std::pair { channel (dryL, preL, postL), channel (dryR, preR, postR) };
                                });
}
} // namespace orlensound::airwindows::fx_Distortion

void orlensound::airwindows::detail::register_Distortion() { registerUnit<fx_Distortion::Distortion>(); }
