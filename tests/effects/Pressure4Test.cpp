#include "EffectTestSupport.h"

#include <gtest/gtest.h>

using namespace effects_test;
using aw::fx_Pressure4::Pressure4;

TEST (Pressure4Unit, ThresholdMakeUpAndMewinessOnTheFirstFrame)
{
    // From rest (coefficient 1, speed 10000): at Pressure 1 the input 0.01 is made up by 20 to
    // 0.2, over the threshold 0.05, so the coefficient becomes (0.25 + 99) / 100 = 0.9925.
    // Mewiness bends it: squared at 1, as is at 0.5, square root at 0.
    struct Case
    {
        std::vector<float> parameters;
        double gain; // applied to the input after make-up
    };
    const double c = 0.9925;
    const Case cases[] = {
        { { 0.0f, 0.2f, 1.0f, 1.0f }, 1.0 }, // threshold 1, make-up 1, nothing to do
        { { 1.0f, 0.2f, 1.0f, 1.0f }, 20.0 * c * c },
        { { 1.0f, 0.2f, 0.5f, 1.0f }, 20.0 * c },
        { { 1.0f, 0.2f, 0.0f, 1.0f }, 20.0 * std::sqrt (c) },
        { { 1.0f, 0.2f, 0.5f, 0.5f }, 20.0 * c * 0.5 },
    };
    for (const auto& k : cases)
    {
        auto effect = makeUnit ("Pressure4", 44100.0, k.parameters);
        const auto out = runConstant (*effect, 0.01, -0.005, 1);
        EXPECT_NEAR (out.left[0], std::sin (0.01 * k.gain), 1e-12) << k.parameters[0] << " " << k.parameters[2];
        EXPECT_NEAR (out.right[0], std::sin (-0.005 * k.gain), 1e-12); // linked: the same gain on both
    }
}

TEST (Pressure4Unit, ReleaseFollowsSpeedAndRate)
{
    // One quiet frame from speed 10000 gives speed (9999 * 10000 + sqrt(release)) / 10000.
    struct Case
    {
        float speed;
        double rate, release;
    };
    for (const auto& c : { Case { 0.2f, 44100.0, 48147.0 }, Case { 1.0f, 44100.0, 56.4 },
                           Case { 0.0f, 44100.0, 112590.0 }, Case { 0.2f, 88200.0, 48147.0 / 2.0 } })
    {
        auto effect = makeUnit ("Pressure4", c.rate, { 0.0f, c.speed, 1.0f, 1.0f });
        runConstant (*effect, 0.0, 0.0, 1);
        const double root = unitOf<Pressure4> (*effect).speedState * 10000.0 - 9999.0 * 10000.0;
        EXPECT_NEAR (root * root, c.release, c.release * 1e-3) << c.speed << " " << c.rate;
    }
}

TEST (Pressure4Unit, SaturationBoundsAndSign)
{
    struct Case
    {
        float outputGain;
        double in, out;
    };
    for (const auto& c : { Case { 1.0f, 0.9, std::sin (0.9) }, Case { 1.0f, 1.6, 1.0 }, Case { 1.0f, -3.0, -1.0 },
                           Case { 1.0f, -0.5, std::sin (-0.5) } })
    {
        auto effect = makeUnit ("Pressure4", 44100.0, { 0.0f, 0.2f, 1.0f, c.outputGain });
        EXPECT_DOUBLE_EQ (runConstant (*effect, c.in, c.in, 1).left[0], c.out) << c.in;
    }

    // Output G 0 makes every value exactly 0, which leaves as -0.
    auto silent = makeUnit ("Pressure4", 44100.0, { 0.5f, 0.2f, 1.0f, 0.0f });
    const auto out = runConstant (*silent, 0.7, -0.7, 4);
    for (const double y : out.left)
    {
        EXPECT_EQ (y, 0.0);
        EXPECT_TRUE (std::signbit (y));
    }

    // Whatever the level, the 32-bit output stays within a dither step of -1..1.
    auto loud = makeUnit ("Pressure4", 44100.0, { 1.0f, 0.0f, 0.0f, 1.0f });
    auto signal = testSignal (2048);
    for (auto& x : signal.left)
        x *= 8.0;
    for (const double y : runPath<float> (*loud, signal).left)
        EXPECT_LE (std::fabs (y), 1.0 + floatUlp (1.0));
}

TEST (Pressure4Unit, CoefficientRecoversTowardOneBelowThreshold)
{
    auto effect = makeUnit ("Pressure4", 44100.0, { 1.0f, 0.2f, 1.0f, 1.0f });
    const auto& unit = unitOf<Pressure4> (*effect);
    runConstant (*effect, 0.5, 0.5, 2000);
    double previous = unit.coefficient;
    ASSERT_LT (previous, 0.5);

    for (int i = 0; i < 50; ++i)
    {
        runConstant (*effect, 0.001, 0.001, 1); // 0.02 after make-up: below 0.05
        EXPECT_GT (unit.coefficient, previous);
        EXPECT_LE (unit.coefficient, 1.0);
        previous = unit.coefficient;
    }
}
