#include "EffectTestSupport.h"

#include <gtest/gtest.h>

using namespace effects_test;
using aw::fx_StereoDoubler::StereoDoubler;

namespace
{
Stereo runRamp (aw::Effect& effect, int frames)
{
    Stereo s { std::vector<double> ((size_t) frames), std::vector<double> ((size_t) frames) };
    for (int i = 0; i < frames; ++i)
        s.left[(size_t) i] = s.right[(size_t) i] = (i + 1) / 1024.0;
    double* channels[2] { s.left.data(), s.right.data() };
    effect.process (channels, channels, frames);
    return s;
}

double x (int i) { return (i + 1) / 1024.0; }
} // namespace

TEST (StereoDoublerUnit, HighRatesComputeEveryFewFramesAndStepBetween)
{
    // Dry/Wet 0 makes each computed output the input itself, so the stepping shows plainly.
    struct Case
    {
        double rate;
        std::vector<double> expected;
    };
    const Case cases[] = {
        { 44100.0, { x (0), x (1), x (2), x (3), x (4), x (5), x (6), x (7) } },
        { 48000.0, { x (0), x (1), x (2), x (3), x (4), x (5), x (6), x (7) } },
        // Every second frame; the first frame plays step 1, still 0.
        { 96000.0, { 0.0, 0.0, x (1) / 2.0, x (1), (x (1) + x (3)) / 2.0, x (3), (x (3) + x (5)) / 2.0, x (5) } },
        // Every third: the previous value, then two thirds and one third of the way, in that order.
        { 140000.0,
          { 0.0, 0.0, 0.0, 2.0 * x (2) / 3.0, x (2) / 3.0, x (2), (x (5) + (x (2) + x (5))) / 3.0,
            (x (5) + (x (2) + x (2))) / 3.0 } },
        // Every fourth, in quarters.
        { 180000.0, { 0.0, 0.0, 0.0, 0.0, x (3) / 4.0, x (3) / 2.0, 3.0 * x (3) / 4.0, x (3) } },
    };
    for (const auto& c : cases)
    {
        auto effect = makeUnit ("StereoDoubler", c.rate, { 0.5f, 0.0f });
        const auto out = runRamp (*effect, 8);
        for (size_t i = 0; i < c.expected.size(); ++i)
            EXPECT_DOUBLE_EQ (out.left[i], c.expected[i]) << c.rate << " frame " << i;
    }
}

TEST (StereoDoublerUnit, CycleCarriesAcrossCallsAndShrinksWithTheRate)
{
    // The same ramp in calls of one frame gives the same output as one call.
    auto whole = makeUnit ("StereoDoubler", 180000.0, { 0.5f, 0.0f });
    auto pieces = makeUnit ("StereoDoubler", 180000.0, { 0.5f, 0.0f });
    const auto expected = runRamp (*whole, 12);
    for (int i = 0; i < 12; ++i)
        EXPECT_EQ (runConstant (*pieces, x (i), x (i), 1).left[0], expected.left[(size_t) i]) << i;

    // Half-way through a 4-frame cycle the rate drops to 44.1 kHz: the next frame is computed at once.
    auto switching = makeUnit ("StereoDoubler", 180000.0, { 0.5f, 0.0f });
    runRamp (*switching, 2);
    switching->setSampleRate (44100.0);
    EXPECT_EQ (runConstant (*switching, 0.5, 0.5, 1).left[0], 0.5);
}

TEST (StereoDoublerUnit, DetuneSetsOppositeHeadSpeeds)
{
    struct Case
    {
        float detune;
        double speedL, speedR;
    };
    for (const auto& c : { Case { 0.5f, 1.0, 1.0 }, Case { 1.0f, 1.025, 0.975 }, Case { 0.0f, 0.975, 1.025 },
                           Case { 0.75f, 1.00625, 0.99375 } })
    {
        auto effect = makeUnit ("StereoDoubler", 44100.0, { c.detune, 1.0f });
        runConstant (*effect, 0.1, 0.1, 100);
        const auto& unit = unitOf<StereoDoubler> (*effect);
        EXPECT_NEAR (unit.left.head[1], 766.0 + 100.0 * c.speedL, 1e-9) << c.detune;
        EXPECT_NEAR (unit.right.head[1], 766.0 + 100.0 * c.speedR, 1e-9) << c.detune;
        EXPECT_EQ (unit.left.write, 100);
    }
}

TEST (StereoDoublerUnit, DryOnlyPassesTheInputWhileTheRingRuns)
{
    auto effect = makeUnit ("StereoDoubler", 44100.0, { 1.0f, 0.0f });
    const auto input = testSignal (3000);
    const auto out = runPath<double> (*effect, input);
    for (size_t i = 0; i < input.left.size(); ++i)
    {
        if (input.left[i] != 0.0)
        {
            ASSERT_EQ (out.left[i], input.left[i]) << i;
        }
    }

    const auto& unit = unitOf<StereoDoubler> (*effect);
    EXPECT_EQ (unit.left.write, 3000 - StereoDoubler::ringLength);
    EXPECT_EQ (unit.left.ring[unit.left.write], unit.left.ring[unit.left.write + StereoDoubler::ringLength]);
}

TEST (StereoDoublerUnit, SilenceFillsTheRingWithTinyNoise)
{
    auto effect = makeUnit ("StereoDoubler", 44100.0, { 0.8f, 1.0f });
    runConstant (*effect, 0.0, 0.0, StereoDoubler::ringLength);
    const auto& unit = unitOf<StereoDoubler> (*effect);
    // Entry 0 is never written; the very first frame stores exactly 0 (the input filter's
    // first output is minus its input); from then on only noise.
    EXPECT_EQ (unit.left.ring[0], 0.0);
    EXPECT_EQ (unit.left.ring[1], 0.0);
    for (int i = 2; i <= 2 * StereoDoubler::ringLength; ++i)
    {
        if (i == StereoDoubler::ringLength + 1)
            continue;
        ASSERT_NE (unit.left.ring[i], 0.0) << i;
        ASSERT_LT (std::fabs (unit.left.ring[i]), 1e-6) << i; // noise of at most ~5e-8 per frame, filtered
    }
}

TEST (StereoDoublerUnit, HeadSwitchesJumpFirstThenCrossfade)
{
    // Over a long detuned run the playing head must change several times. At the first
    // crossing every other head's fade is still 0, so the switch happens on the same frame;
    // later switches fade the candidate in by at most 0.5 / 1100 per computed frame.
    auto effect = makeUnit ("StereoDoubler", 44100.0, { 1.0f, 1.0f });
    const auto& unit = unitOf<StereoDoubler> (*effect);
    const auto& ch = unit.left;

    int switches = 0, crossingFrame = -1, longestFade = 0;
    double previousFades[StereoDoubler::heads] {};
    for (int frame = 0; frame < 200000; ++frame)
    {
        const double in = 0.2 * std::sin (frame * 0.031);
        const int before = ch.playing;
        const bool wasFading = ch.fade[ch.playing] > 0.0;
        std::copy (std::begin (ch.fade), std::end (ch.fade), previousFades);
        runConstant (*effect, in, in, 1);

        if (!wasFading && ch.playing == before && ch.fade[before] > 0.0)
            crossingFrame = frame;

        if (wasFading && ch.playing == before)
        {
            for (int k = 0; k < StereoDoubler::heads; ++k)
            {
                if (k != before)
                {
                    ASSERT_GE (ch.fade[k], previousFades[k] - 0.5 / 1100.0 - 1e-15) << frame;
                }
            }
        }

        if (ch.playing != before)
        {
            if (switches == 0)
                EXPECT_EQ (crossingFrame, -1) << "first switch must not wait for a crossfade";
            else
                longestFade = std::max (longestFade, frame - crossingFrame);
            ++switches;
            crossingFrame = -1;
        }
    }
    EXPECT_GE (switches, 3);
    EXPECT_GT (longestFade, 1000); // a real crossfade: 1 / (0.5 / 1100) = 2200 frames at the fastest
}
