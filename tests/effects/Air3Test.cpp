#include "EffectTestSupport.h"

#include <gtest/gtest.h>

using namespace effects_test;
using aw::fx_Air3::Air3;

TEST (Air3Unit, DefaultsPassTheInputAndTheTwoPartsAddUp)
{
    const auto input = testSignal (2048);
    auto whole = makeUnit ("Air3", 44100.0, { 0.5f, 0.5f });
    auto groundOnly = makeUnit ("Air3", 44100.0, { 0.0f, 0.5f });
    auto airOnly = makeUnit ("Air3", 44100.0, { 0.5f, 0.0f });

    const auto w = runPath<double> (*whole, input);
    const auto g = runPath<double> (*groundOnly, input);
    const auto a = runPath<double> (*airOnly, input);

    double airEnergy = 0.0, groundEnergy = 0.0;
    for (size_t i = 0; i < input.left.size(); ++i)
    {
        const double in = input.left[i] == 0.0 ? w.left[i] : input.left[i]; // silence is guarded
        EXPECT_NEAR (w.left[i], in, 1e-15);
        EXPECT_NEAR (g.left[i] + a.left[i], w.left[i], 1e-15);
        airEnergy += a.left[i] * a.left[i];
        groundEnergy += g.left[i] * g.left[i];
    }
    EXPECT_GT (airEnergy, 0.01 * groundEnergy); // both parts carry signal
    EXPECT_GT (groundEnergy, 0.01 * airEnergy);
}

TEST (Air3Unit, RateDependentConstants)
{
    // Air 1 scales the air part by 2^(3 + sqrt(rate / 44100)); the correction strength is
    // capped at 0.3 * sqrt(rate / 44100); the ground extrapolation weight k shows in the first
    // frame from rest: a constant c gives ground output c * (1.25 - k) / 2.
    struct Case
    {
        double rate, airGain, limit, k;
    };
    for (const auto& c : { Case { 44100.0, 16.0, 0.3, 0.44 }, Case { 48000.0, 16.49, 0.3130, 0.4385 },
                           Case { 96000.0, 22.25, 0.4426, 0.4200 } })
    {
        SCOPED_TRACE (c.rate);
        const auto input = testSignal (512);
        auto loud = makeUnit ("Air3", c.rate, { 1.0f, 0.0f });
        auto unity = makeUnit ("Air3", c.rate, { 0.5f, 0.0f });
        const auto l = runPath<double> (*loud, input);
        const auto u = runPath<double> (*unity, input);
        EXPECT_NEAR (l.left[10] / u.left[10], c.airGain, 0.01);

        auto ground = makeUnit ("Air3", c.rate, { 0.0f, 0.5f });
        const double first = runConstant (*ground, 1.0, 1.0, 1).left[0];
        EXPECT_NEAR (1.25 - 2.0 * first, c.k, 1e-4);
        EXPECT_NEAR (unitOf<Air3> (*ground).left.airGainState, c.limit, 1e-4); // |1 + 0.5| / 2 is over the cap
    }
    auto exact = makeUnit ("Air3", 44100.0, { 0.0f, 0.5f });
    EXPECT_DOUBLE_EQ (runConstant (*exact, 1.0, 1.0, 1).left[0], (1.25 - 0.44) / 2.0);
}

TEST (Air3Unit, ChannelsKeepTheirOwnHistory)
{
    auto effect = makeUnit ("Air3", 44100.0, { 0.8f, 0.3f });
    const auto out = runConstant (*effect, 0.5, -0.25, 8);
    const auto& unit = unitOf<Air3> (*effect);
    EXPECT_NE (unit.left.hist[0], unit.right.hist[0]);

    auto mono = makeUnit ("Air3", 44100.0, { 0.8f, 0.3f });
    const auto leftAlone = runConstant (*mono, 0.5, 0.5, 8);
    EXPECT_EQ (out.left, leftAlone.left);
}

TEST (Air3Unit, StaysBoundedAtEveryRateUpTo768kHz)
{
    // The air part alone (the input less its ground part, which weighs the top of the spectrum
    // where this signal's sweep ends) stays within a few times the input's peak. Above about
    // 218 kHz an uncapped correction strength let the history, and the ground part with it,
    // grow without bound.
    const auto input = testSignal (1 << 16);
    double inputPeak = 0.0;
    for (const double x : input.left)
        inputPeak = std::max (inputPeak, std::abs (x));

    for (const double rate : { 44100.0, 192000.0, 384000.0, 768000.0 })
    {
        SCOPED_TRACE (rate);
        auto unit = makeUnit ("Air3", rate, { 0.5f, 0.0f });
        const auto out = runPath<double> (*unit, input);
        double peak = 0.0;
        for (const double y : out.left)
            peak = std::max (peak, std::abs (y));
        EXPECT_TRUE (std::isfinite (peak));
        EXPECT_LT (peak, 10.0 * inputPeak); // 7.5 times at most with the cap; 1e307 times without
    }
    auto capped = makeUnit ("Air3", 768000.0, { 0.0f, 0.5f });
    runConstant (*capped, 1.0, 1.0, 1);
    EXPECT_NEAR (unitOf<Air3> (*capped).left.airGainState, 0.63, 1e-9);
}
