#include "editor/window/OutputMotion.h"
#include "Presets.h"
#include "editor/window/PresetStepping.h"
#include "editor/window/UiTickRate.h"

#include <gtest/gtest.h>

using brisel::OutputMotion;

TEST (OutputMotion, StepIsAThirtiethFirstThenTheRealGapUpToAQuarterSecond)
{
    EXPECT_DOUBLE_EQ (OutputMotion::stepSeconds (5000.0, 0.0), 1.0 / 30.0);
    EXPECT_DOUBLE_EQ (OutputMotion::stepSeconds (5040.0, 5000.0), 0.04);
    EXPECT_DOUBLE_EQ (OutputMotion::stepSeconds (7000.0, 5000.0), 0.25); // a 2 s pause
    EXPECT_DOUBLE_EQ (OutputMotion::stepSeconds (4000.0, 5000.0), 0.0);  // a clock that went back
}

TEST (OutputMotion, AnOnsetAfterSilenceFlashesAndSwapsTheSidesButNotTwiceInAGap)
{
    OutputMotion m;
    auto r = m.advance (0.02f, 1.0 / 30.0);
    EXPECT_TRUE (r.onset);
    EXPECT_EQ (m.flash, 1.0f);
    EXPECT_EQ (m.onsetSide, 1);
    EXPECT_EQ (m.sparkleFrame(), 12);
    EXPECT_EQ (m.leftSparkleVariant(), 1);
    EXPECT_EQ (m.rightSparkleVariant(), 0);

    r = m.advance (0.02f, 1.0 / 30.0); // 0.033 s later: inside the 0.12 s gap
    EXPECT_FALSE (r.onset);
    EXPECT_LT (m.flash, 1.0f);

    // Once the average has caught up (about one 0.8 s time constant) a steady level is no onset.
    for (int i = 0; i < 60; ++i)
        m.advance (0.02f, 1.0 / 30.0);
    for (int i = 0; i < 30; ++i)
        EXPECT_FALSE (m.advance (0.02f, 1.0 / 30.0).onset) << i;

    // A jump well above the average is, and the sides swap.
    const int left = m.leftSparkleVariant();
    EXPECT_TRUE (m.advance (0.2f, 1.0 / 30.0).onset);
    EXPECT_EQ (m.leftSparkleVariant(), 1 - left);
    EXPECT_EQ (m.rightSparkleVariant(), left);
}

TEST (OutputMotion, ArtLevelCoversMinus42ToMinus6Dbfs)
{
    struct Case
    {
        float envelope;
        int glow, logo;
    };
    const Case cases[] = { { 0.0f, 0, 0 }, { 0.00794f, 0, 0 }, { 0.5f, 12, 8 }, { 1.0f, 12, 8 }, { 0.0631f, 6, 4 } };
    for (const auto& c : cases)
    {
        OutputMotion m;
        m.outEnvelope = c.envelope;
        EXPECT_EQ (m.glowFrame(), c.glow) << c.envelope;
        EXPECT_EQ (m.logoStep(), c.logo) << c.envelope;
    }
}

TEST (OutputMotion, IdlesAfterASecondOfQuietWithTheEnvelopeAndFlashDecayedAndWakesAtOnce)
{
    OutputMotion m;
    m.advance (0.5f, 1.0 / 30.0);
    int ticks = 0;
    while (!m.idle && ticks < 1000)
    {
        const auto r = m.advance (0.0f, 1.0 / 30.0);
        EXPECT_EQ (r.idleChanged, m.idle);
        ++ticks;
    }
    ASSERT_TRUE (m.idle);
    // The envelope falls from 0.5 below 3.16e-4 in 0.3 * ln(0.5 / 3.16e-4) = 2.2 s.
    EXPECT_NEAR (ticks / 30.0, 2.25, 0.1);
    EXPECT_LT (m.outEnvelope, OutputMotion::quietLevel);

    const auto r = m.advance (0.001f, 0.25);
    EXPECT_TRUE (r.idleChanged);
    EXPECT_FALSE (m.idle);
    EXPECT_EQ (m.quietSeconds, 0.0);
}

TEST (OutputMotion, SilenceFromTheStartIdlesAfterJustOverOneSecond)
{
    OutputMotion m;
    int ticks = 0;
    while (!m.advance (0.0f, 1.0 / 30.0).idleChanged)
        ++ticks;
    EXPECT_EQ (ticks + 1, 31); // more than 1.0 s: the 31st tick
}

TEST (UiTickRate, ThirtyHertzFifteenWhenPhysicallyLargeFourWhenIdle)
{
    struct Case
    {
        bool idle;
        int width;
        double scale;
        int interval;
    };
    const Case cases[] = { { false, 1920, 1.0, 66 }, { false, 720, 2.0, 33 },  { false, 960, 2.0, 66 },
                           { false, 960, 1.0, 33 },  { false, 1440, 1.0, 33 }, { false, 1441, 1.0, 66 },
                           { true, 1920, 2.0, 250 }, { true, 720, 1.0, 250 } };
    for (const auto& c : cases)
        EXPECT_EQ (brisel::uiTickIntervalMs (c.idle, c.width, c.scale), c.interval) << c.width << " x" << c.scale;
}

TEST (PresetStepping, WrapsAroundTheMenuOrder)
{
    const auto& order = TSLVPresets::menuOrder();
    ASSERT_GE (order.size(), (size_t) 3);
    const int first = order.front(), second = order[1], last = order.back();

    struct Case
    {
        int current;
        bool user;
        int delta, expected;
    };
    const Case cases[] = {
        { last, false, +1, first },   // Next on the last wraps to "Init"
        { first, false, -1, last },   // Previous on "Init" wraps to the last
        { first, false, +1, second }, //
        { 5, true, +1, first },       // a user preset loaded: Next is the first entry ...
        { 5, true, -1, last },        // ... and Previous the last
        { 99, false, +1, second },    // not in the order: from position 0
        { 99, false, -1, last },
    };
    for (const auto& c : cases)
        EXPECT_EQ (brisel::steppedProgram (order, c.current, c.user, c.delta), c.expected)
            << c.current << " " << c.user << " " << c.delta;

    EXPECT_EQ (brisel::steppedProgram ({}, 0, false, 1), -1);
    // Order 0, 5, 2: Next from 2 wraps to 0 in menu order, not in table order.
    EXPECT_EQ (brisel::steppedProgram ({ 0, 5, 2 }, 2, false, 1), 0);
    EXPECT_EQ (brisel::steppedProgram ({ 0, 5, 2 }, 5, false, 1), 2);
}
