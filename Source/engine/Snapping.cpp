#include "Parameters.h"
#include "Scales.h"
#include "TessixEngine.h"

#include <algorithm>
#include <cmath>

namespace tslv
{
namespace
{
    constexpr int foreverUnvoiced = 1073741824;   // 2^30
    constexpr float glideTargetTolerance = 0.01f; // semitones

    // The ramp's own test for "same target", spelled out so a new target that differs only by
    // rounding never restarts a running glide, whichever JUCE version is underneath.
    bool sameTarget (float v, float target)
    {
        const float difference = std::abs (v - target);
        return difference <= 1.17549435e-38f ||
               difference <= 1.1920929e-7f * std::max (std::abs (v), std::abs (target));
    }

    float glideMillisecondsFor (float snap)
    {
        const float g = snap < 0.0f ? 1.0f : 1.0f - std::min (snap, 1.0f);
        return 600.0f * g * g + 0.5f;
    }
} // namespace

float TessixEngine::computeShift (float hz, int numSamples, const TessixSettings& settings)
{
    const float step = TSLVParams::pitchSteps[std::clamp (settings.pitch, 0, 5)];

    const bool voiced = hz > 0.0f && std::isfinite (hz);
    if (voiced)
    {
        detectedMidi = 12.0f * std::log2 (hz / 440.0f) + 69.0f;
        unvoicedSamples = 0;
    }
    else
    {
        unvoicedSamples =
            (int) std::min ((long long) unvoicedSamples + std::max (0, numSamples), (long long) foreverUnvoiced);
    }

    const float glideTime = glideMillisecondsFor (settings.snap);
    if (std::abs (glideTime - glideMs) > 0.01f)
    {
        glideMs = glideTime;
        // A new glide length must not finish the running glide: SmoothedValue::reset jumps to
        // the target, so the glide is put back where it was, with nothing left to ramp.
        const float here = glide.getCurrentValue();
        glide.reset (sampleRate, glideTime * 0.001);
        glide.setCurrentAndTargetValue (here);
    }

    const unsigned short mask = scales::noteMask (settings.key, settings.scale);

    float desired = 0.0f;
    if (voiced)
    {
        const float m = detectedMidi;
        const int n = scales::nearest (mask, m);
        const bool heldInScale = heldNote >= 0 && (mask & (1u << (heldNote % 12))) != 0;

        if (n < 0)
        {
            desired = heldNote >= 0 ? (float) heldNote - m : 0.0f;
        }
        else if (!heldInScale)
        {
            // Nothing held yet, or the key or scale has just dropped the held note.
            heldNote = n;
            desired = (float) n - m;
        }
        else if (n == heldNote)
        {
            desired = (float) heldNote - m;
        }
        else
        {
            // Moving towards another note: change only once clearly past the halfway point.
            const float mid = 0.5f * (float) (heldNote + n);
            const float pastMid = n > heldNote ? m - mid : mid - m;
            if (pastMid >= hysteresis)
                heldNote = n;
            desired = (float) heldNote - m;
        }
    }
    else if (unvoicedSamples < (int) (sampleRate * 0.15))
    {
        desired = glide.getTargetValue(); // hold the correction over short gaps such as consonants
    }

    // A glide on its way keeps its target while the wanted correction stays within a hundredth
    // of a semitone of it. The tracker's reading of a steady note moves by a few thousandths of a
    // cent from chunk to chunk; restarting the glide over its whole length for each of those
    // turned the straight glide into a curve that took twice the glide time to come within
    // 5 cents and never quite arrived.
    const bool glideKeepsItsTarget =
        glide.isSmoothing() && std::abs (desired - glide.getTargetValue()) <= glideTargetTolerance;
    if (!glideKeepsItsTarget && !sameTarget (desired, glide.getTargetValue()))
        glide.setTargetValue (desired);
    const float correction = glide.skip (numSamples);

    return std::clamp (step + correction, -36.0f, 36.0f);
}
} // namespace tslv
