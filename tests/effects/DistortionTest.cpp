#include "EffectTestSupport.h"

#include <gtest/gtest.h>

using namespace effects_test;

namespace
{
/** First output for a constant input at unity gains: below 25 kHz no averaging runs, so
    this is the curve itself. */
double shaped (float mode, double x, double sampleRate = 22050.0)
{
    auto effect = makeUnit ("Distortion", sampleRate, { 0.5f, mode, 0.5f, 1.0f });
    return runConstant (*effect, x, x, 1).left[0];
}
} // namespace

TEST (DistortionUnit, CurvesShapeAsSpecified)
{
    struct Case
    {
        float mode;
        double in, out;
    };
    const double spiralPeak = std::sin (1.2533141373155 * 1.2533141373155) / 1.2533141373155;
    const Case cases[] = {
        // Density: sine of the input clamped to a quarter turn.
        { 0.0f, 0.5, std::sin (0.5) },
        { 0.0f, 2.0, 1.0 },
        { 0.0f, -2.0, -1.0 },
        // Drive (Mode 0.2001 is the first value that selects it; 0.2 still gives Density).
        { 0.2001f, 0.5, (0.5 - 0.5 * 0.3 * 0.3) * 1.5 },
        { 0.2001f, 1.0, 0.96 },
        { 0.2001f, 7.0, 0.96 },
        { 0.2001f, -1.0, -0.96 },
        { 0.2001f, -3.0, -0.96 },
        { 0.2f, 2.0, 1.0 },
        // Spiral: largest magnitude at the clamp, and exact 0 stays 0 (divisor 1).
        { 0.5f, 0.5, std::sin (0.25) / 0.5 },
        { 0.5f, 9.0, spiralPeak },
        { 0.5f, -9.0, -spiralPeak },
        // Mojo and Dyno.
        { 0.7f, 1.0, 0.987654321 },
        { 0.7f, 0.0625, std::sin (0.0625 * 0.5 * 3.141592653589793 * 0.5) / 0.5 * 0.987654321 },
        { 1.0f, 1.0, std::sin (1.0) * 1.1654321 },
        { 1.0f, 0.5, std::sin (0.5 * 0.0625) / 0.0625 * 1.1654321 },
        // Curve numbers outside 0..4 leave the signal unshaped.
        { -0.3f, 0.3, 0.3 },
        { 1.5f, 3.0, 3.0 },
    };
    for (const auto& c : cases)
        EXPECT_DOUBLE_EQ (shaped (c.mode, c.in), c.out) << "mode " << c.mode << " in " << c.in;

    EXPECT_NEAR (spiralPeak, 0.7979, 1e-4);
    EXPECT_EQ (aw::fx_Distortion::Distortion::shape (0.0, 2), 0.0);
    EXPECT_EQ (aw::fx_Distortion::Distortion::shape (0.0, 3), 0.0);
    EXPECT_EQ (aw::fx_Distortion::Distortion::shape (0.0, 4), 0.0);
}

TEST (DistortionUnit, AveragingStagesFollowTheSampleRate)
{
    // A constant 1 from rest: each stage before the curve halves the first frame (its memory
    // is 0), each stage after it halves the shaped value again.
    struct Case
    {
        double rate;
        int before, after;
    };
    for (const auto& c :
         { Case { 22050.0, 0, 0 }, Case { 24999.0, 0, 0 }, Case { 44100.0, 1, 0 }, Case { 48000.0, 1, 0 },
           Case { 96000.0, 3, 0 }, Case { 100000.0, 4, 1 }, Case { 192000.0, 7, 2 }, Case { 250000.0, 8, 3 } })
    {
        auto effect = makeUnit ("Distortion", c.rate, { 0.5f, 0.0f, 0.5f, 1.0f });
        const auto out = runConstant (*effect, 1.0, 1.0, 1);
        EXPECT_DOUBLE_EQ (out.left[0], std::sin (std::ldexp (1.0, -c.before)) * std::ldexp (1.0, -c.after)) << c.rate;
    }
}

TEST (DistortionUnit, GainsAndBlend)
{
    struct Case
    {
        std::vector<float> parameters;
        double in, out;
    };
    const double up12 = std::pow (10.0, 12.0 / 20.0);
    const Case cases[] = {
        // Input and Output span -12..+12 dB; the curve sits between them (curve 9 = none, 22.05 kHz).
        { { 1.0f, 2.0f, 0.5f, 1.0f }, 0.1, 0.1 * up12 },
        { { 0.0f, 2.0f, 0.5f, 1.0f }, 0.1, 0.1 / up12 },
        { { 0.5f, 2.0f, 1.0f, 1.0f }, 0.1, 0.1 * up12 },
        // Dry/Wet blends the shaped signal with the input before the input gain.
        { { 1.0f, 0.0f, 0.5f, 0.25f }, 0.1, 0.1 * 0.75 + std::sin (0.1 * up12) * 0.25 },
        { { 1.0f, 0.0f, 0.5f, 0.0f }, 0.1, 0.1 },
    };
    for (const auto& c : cases)
    {
        auto effect = makeUnit ("Distortion", 22050.0, c.parameters);
        EXPECT_NEAR (runConstant (*effect, c.in, c.in, 1).left[0], c.out, 1e-15);
    }
}

TEST (DistortionUnit, DryOnlyStillRunsTheMemories)
{
    // At Dry/Wet 0 the output is the input alone, but the averaging memory keeps following it,
    // so turning the blend up afterwards continues from the recent input, not from silence.
    auto effect = makeUnit ("Distortion", 44100.0, { 0.5f, 0.0f, 0.5f, 0.0f });
    const auto dry = runConstant (*effect, 0.4, -0.2, 16);
    EXPECT_EQ (dry.left[15], 0.4);
    EXPECT_EQ (dry.right[15], -0.2);
    EXPECT_EQ (unitOf<aw::fx_Distortion::Distortion> (*effect).preL[0], 0.4);

    effect->setParameter (3, 1.0f);
    EXPECT_DOUBLE_EQ (runConstant (*effect, 0.4, -0.2, 1).left[0], std::sin (0.4));
}

TEST (DistortionUnit, SilenceBecomesTinyNoiseNotZero)
{
    auto effect = makeUnit ("Distortion", 44100.0, { 0.5f, 0.5f, 0.5f, 1.0f });
    const auto out = runConstant (*effect, 0.0, 0.0, 64);
    for (const double y : out.left)
    {
        EXPECT_NE (y, 0.0);
        EXPECT_LT (std::fabs (y), 1e-7);
    }
}
