#include "TessixEngine.h"

#include "Voicing.h"
#include "effects/DeRez3.h"

#include <algorithm>
#include <cmath>

namespace tslv
{
namespace
{
    constexpr float quietAmount = 0.0005f;

    /** Loudness the automatic gain aims for, as a mean-square level in dB. */
    constexpr double followerTargetDb = -19.75;
    constexpr double followerRangeDb = 15.0;

    void processInPlace (AwEffect& slot, float* left, float* right, int numSamples)
    {
        if (slot.effect == nullptr || numSamples <= 0)
            return;
        float* channels[2] { left, right };
        slot.effect->process (channels, channels, numSamples);
    }
} // namespace

void TessixEngine::followLevel (int numSamples)
{
    double sum = 0.0;
    for (int i = 0; i < numSamples; ++i)
    {
        const double y = followerFilter.processSample (0, mono[(size_t) i]);
        sum += y * y;
    }
    followerFilter.snapToZero();

    const double n = (double) numSamples;
    const double meanSquare = sum / std::max (1.0, n);

    // Only blocks within 20 dB of the long-term level count, so breaths and pauses between
    // phrases do not drag the level down; the long-term level takes the short average only
    // while that is within 10 dB of it.
    if (meanSquare > 1.0e-6 && (longSamples <= 0.0 || meanSquare > 0.01 * longMeanSquare))
    {
        shortSamples = std::min (0.4 * sampleRate, shortSamples + n);
        shortMeanSquare += (n / shortSamples) * (meanSquare - shortMeanSquare);

        if (shortSamples >= 0.1 * sampleRate && shortMeanSquare > 1.0e-6 &&
            (longSamples <= 0.0 || shortMeanSquare > 0.1 * longMeanSquare))
        {
            longSamples = std::min (3.0 * sampleRate, longSamples + n);
            longMeanSquare += (n / longSamples) * (shortMeanSquare - longMeanSquare);
        }
    }

    double gainDb = 0.0;
    if (longSamples > 0.0)
    {
        const double levelDb = 10.0 * std::log10 (std::max (longMeanSquare, 1.0e-12));
        gainDb = std::clamp (followerTargetDb - levelDb, -followerRangeDb, followerRangeDb);
    }
    autoGain.setTargetValue ((float) std::pow (10.0, gainDb / 20.0));
}

void TessixEngine::runCrush (float* left, float* right, int numSamples)
{
    crushAmount.skip (numSamples);
    const float c = crushAmount.getCurrentValue();
    if (!crushAmount.isSmoothing() && c <= quietAmount)
        return;

    // Drive: the first 12 dB go into the Distortion unit's own input gain (taken back by its
    // output gain); the drive beyond that is a trim before the unit, three quarters of which
    // come off after it.
    const float drive = voicing::crushDriveDb (c);
    const float u = std::min (drive, 12.0f) / 24.0f;
    const float extraDrive = std::max (0.0f, drive - 12.0f);

    driveSlot.send (0, std::clamp (0.5f + u, 0.0f, 1.0f));
    driveSlot.send (2, std::clamp (0.5f - u, 0.0f, 1.0f));
    driveSlot.send (3, std::clamp (c / 0.05f, 0.0f, 1.0f));

    driveTrim.apply (left, right, numSamples, extraDrive);
    processInPlace (driveSlot, left, right, numSamples);
    makeupTrim.apply (left, right, numSamples, -0.75f * extraDrive);

    // Bits: over the last 40 % the driven voice crossfades into its rate- and bit-reduced copy.
    const float p = (c - 0.6f) / 0.39999998f;
    const float blend = std::clamp (p, 0.0f, 1.0f);

    std::copy_n (left, numSamples, auxL.data());
    std::copy_n (right, numSamples, auxR.data());

    bitsSlot.send (0, orlensound::airwindows::fx_DeRez3::holdRateParameter (blend, sampleRate));
    bitsSlot.send (1, p < 0.0f ? 0.73333335f
                               : std::clamp ((12.0f - 8.0f * std::min (p, 1.0f) - 1.0f) / 15.0f, 0.0f, 1.0f));
    processInPlace (bitsSlot, auxL.data(), auxR.data(), numSamples);

    if (blend > 0.0f)
        for (int i = 0; i < numSamples; ++i)
        {
            left[i] += (auxL[(size_t) i] - left[i]) * blend;
            right[i] += (auxR[(size_t) i] - right[i]) * blend;
        }
}

void TessixEngine::runShine (float* left, float* right, int numSamples)
{
    shineAmount.skip (numSamples);
    const float s = shineAmount.getCurrentValue();

    airSlot.send (0, s < 0.0f ? 0.5f : std::clamp (0.5f + 80.0f * std::min (s, 1.0f) / 200.0f, 0.0f, 1.0f));
    processInPlace (airSlot, left, right, numSamples);

    squashSlot.send (0, s < 0.0f ? 0.0f : std::clamp (0.5f * std::min (s, 1.0f), 0.0f, 1.0f));
    if (s > quietAmount)
        processInPlace (squashSlot, left, right, numSamples);
}
} // namespace tslv
