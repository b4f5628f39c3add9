#include "EffectTestSupport.h"

#include <gtest/gtest.h>

#include <limits>

using namespace effects_test;
using aw::fx_DeRez3::DeRez3;

namespace
{
/** A unit whose ramps have settled on the given parameters (a one-frame call uses the new
    values alone, and every later call ramps from those same values). */
std::unique_ptr<aw::Effect> settled (double sampleRate, std::vector<float> parameters)
{
    auto effect = makeUnit ("DeRez3", sampleRate, parameters);
    runConstant (*effect, 0.0, 0.0, 1);
    return effect;
}

Stereo runFrames (aw::Effect& effect, const std::vector<double>& left)
{
    Stereo s { left, left };
    double* channels[2] { s.left.data(), s.right.data() };
    effect.process (channels, channels, s.frames());
    return s;
}
} // namespace

TEST (DeRez3Unit, FullRateAt44kHoldsEveryFrame)
{
    // Rate 1 at 44.1 kHz is a hold rate of exactly 1: phase stays at 1, every frame is held,
    // and the output is the mean of the newest two held samples.
    auto effect = settled (44100.0, { 1.0f, 1.0f, 1.0f });
    const std::vector<double> in { 0.25, 0.5, -0.125, 0.75 };
    const auto out = runFrames (*effect, in);
    EXPECT_EQ (unitOf<DeRez3> (*effect).phase, 1.0);
    for (size_t i = 1; i < in.size(); ++i)
        EXPECT_DOUBLE_EQ (out.left[i], (in[i] + in[i - 1]) * 0.5) << i;
}

TEST (DeRez3Unit, RateZeroHoldsAboutEveryTwoThousandFrames)
{
    auto effect = settled (44100.0, { 0.0f, 1.0f, 1.0f });
    auto& unit = unitOf<DeRez3> (*effect);

    std::vector<int> holds;
    double last = unit.heldL[0];
    for (int i = 0; i < 9000; ++i)
    {
        runConstant (*effect, 0.001 * (i + 1), 0.0, 1);
        if (unit.heldL[0] != last)
            holds.push_back (i);
        last = unit.heldL[0];
    }
    ASSERT_EQ (holds.size(), 4u);
    for (size_t k = 1; k < holds.size(); ++k)
        EXPECT_NEAR (holds[k] - holds[k - 1], 2000, 1);
}

TEST (DeRez3Unit, RezSetsPowerOfTwoLevels)
{
    // Held every frame (Rate 1 at 44.1 kHz), a constant input plays back as its quantised value:
    // floor(in * levels + 0.5 / levels) / levels.
    struct Case
    {
        float rez;
        double in, out;
    };
    for (const auto& c :
         { Case { 0.0f, 0.3, 0.0 }, Case { 0.0f, 0.4, 0.5 }, Case { 0.0f, -0.1, 0.0 }, Case { 0.0f, -0.3, -0.5 },
           Case { 1.0f, 0.3, 19660.0 / 65536.0 }, Case { 1.0f, -0.3, -19661.0 / 65536.0 },
           Case { 0.2f, 0.3, 4.0 / 16.0 }, Case { 0.2f, 0.34, 5.0 / 16.0 } })
    {
        // Rez 0.2 is an exponent of 4 only up to float rounding of 0.2 * 15.
        auto effect = settled (44100.0, { 1.0f, c.rez, 1.0f });
        EXPECT_NEAR (runConstant (*effect, c.in, c.in, 4).left[3], c.out, 1e-7) << c.rez << " " << c.in;
    }
}

TEST (DeRez3Unit, DryWetBlend)
{
    // 0.25 sits on every grid, so the processed signal equals the input here.
    struct Case
    {
        float dryWet;
        double out;
    };
    for (const auto& c : { Case { 1.0f, 0.25 }, Case { 0.5f, 0.5 }, Case { 0.0f, 0.25 }, Case { 0.75f, 0.375 } })
    {
        auto effect = settled (44100.0, { 1.0f, 1.0f, c.dryWet });
        EXPECT_DOUBLE_EQ (runConstant (*effect, 0.25, 0.25, 4).left[3], c.out) << c.dryWet;
    }

    // Dry/Wet 0 passes the guarded input even where the processed signal would differ.
    auto dry = settled (44100.0, { 0.0f, 0.0f, 0.0f });
    EXPECT_EQ (runConstant (*dry, 0.3, 0.3, 3).left[2], 0.3);
}

TEST (DeRez3Unit, ParametersRampAcrossEachCall)
{
    auto effect = settled (44100.0, { 1.0f, 1.0f, 0.0f });
    runConstant (*effect, 0.25, 0.25, 4); // fill the held samples

    // Dry/Wet 0 -> 1 is a blend value 0 -> 2 over the call's four frames: 0.5, 1, 1.5, 2.
    effect->setParameter (2, 1.0f);
    const auto out = runConstant (*effect, 0.25, 0.25, 4);
    const double expected[] = { 0.25 * 0.5 + 0.25, 0.5, 0.25 + 0.25 * 0.5, 0.25 };
    for (int i = 0; i < 4; ++i)
        EXPECT_DOUBLE_EQ (out.left[(size_t) i], expected[i]) << i;

    // An empty call still moves the ramp on.
    effect->setParameter (2, 0.25f);
    runConstant (*effect, 0.0, 0.0, 0);
    const auto& unit = unitOf<DeRez3> (*effect);
    EXPECT_EQ (unit.wetOld, 2.0);
    EXPECT_EQ (unit.wetNew, 0.5);
}

TEST (DeRez3Unit, FirstCallRampsFromTheInitialValues)
{
    // From construction the ramp starts at hold rate 1, exponent 1 (two levels) and blend 1.
    auto effect = makeUnit ("DeRez3", 44100.0, { 1.0f, 1.0f, 1.0f });
    const auto& unit = unitOf<DeRez3> (*effect);
    EXPECT_EQ (unit.rezNew, 1.0);
    EXPECT_EQ (unit.wetNew, 1.0);
    runConstant (*effect, 0.3, 0.3, 2);
    EXPECT_EQ (unit.rezOld, 1.0);
    EXPECT_EQ (unit.rezNew, 16.0);
    EXPECT_EQ (unit.wetNew, 2.0);
}

TEST (DeRez3HoldRate, UnchangedFrom22kUpAndCappedBelow)
{
    // From 22.05 kHz up the capped value is exactly the single-precision formula.
    for (const double rate : { 22050.0, 44100.0, 48000.0, 96000.0 })
        for (float b = 0.0f; b <= 1.0f; b += 0.0625f)
        {
            const float uncapped = std::clamp (std::cbrt (std::pow (0.13605443f, b) * 22050.0f / 44100.0f), 0.0f, 1.0f);
            EXPECT_EQ (aw::fx_DeRez3::holdRateParameter (b, rate), uncapped) << rate << " " << b;
        }
    EXPECT_NEAR (aw::fx_DeRez3::holdRateParameter (1.0f, 44100.0), std::cbrt (3000.0 / 44100.0), 1e-6);

    // Below it the hold frequency never passes the sample rate: the unit's rate stays at or under 1,
    // and as close under it as a float allows, down to the odd rates a validator tries.
    for (const double rate : { 1.0, 3.0, 1234.5678, 8000.0, 11025.0, 16000.0, 22049.0, 22049.99 })
        for (const float b : { 0.0f, 0.25f, 1.0f })
        {
            const float p = aw::fx_DeRez3::holdRateParameter (b, rate);
            const double scale = (double) (float) rate * 2.2675736961451248e-05;
            const double perFrame = std::pow ((double) p, 3.0) / scale;
            if (std::pow (0.13605443f, b) * 22050.0f <= (float) rate)
                continue; // not capped at this rate
            EXPECT_LE (perFrame, 1.0) << rate << " " << b;
            EXPECT_GT (std::pow ((double) std::nextafter (p, 2.0f), 3.0) / scale, 1.0) << rate << " " << b;
        }

    // Rates no host should send still give a value the unit can use.
    for (const double rate :
         { 0.0, -48000.0, 1.0e-30, std::numeric_limits<double>::quiet_NaN(), std::numeric_limits<double>::infinity() })
    {
        const float p = aw::fx_DeRez3::holdRateParameter (0.5f, rate);
        EXPECT_TRUE (p >= 0.0f && p <= 1.0f) << rate << " " << p;
    }
}

TEST (DeRez3HoldRate, CrushSweepAt16kStaysBounded)
{
    // The crush stage's settings at 16 kHz, crush swept from 0.3 to 1 over two seconds in
    // 128-frame chunks: hold rate and bit depth follow the stage's mapping. With the capped
    // rate the phase stays in 0..1 and the output within the input's range; with the plain
    // formula the phase runs away and the output is a full-scale buzz.
    const double rate = 16000.0;
    auto sweep = [rate] (bool capped)
    {
        auto effect = makeUnit ("DeRez3", rate, { 1.0f, 1.0f, 1.0f });
        const auto& unit = unitOf<DeRez3> (*effect);
        double peak = 0.0, maxPhase = 0.0;
        const int chunks = (int) (2.0 * rate / 128.0);
        float left[128], right[128];
        int frame = 0;
        for (int chunk = 0; chunk < chunks; ++chunk)
        {
            const float crush = 0.3f + 0.7f * (float) chunk / (float) (chunks - 1);
            const float p = (crush - 0.6f) / 0.39999998f;
            const float b = std::clamp (p, 0.0f, 1.0f);
            const float rateParameter =
                capped ? aw::fx_DeRez3::holdRateParameter (b, rate)
                       : std::clamp (std::cbrt (std::pow (0.13605443f, b) * 22050.0f / 44100.0f), 0.0f, 1.0f);
            effect->setParameter (0, rateParameter);
            effect->setParameter (1, p < 0.0f
                                         ? 0.73333335f
                                         : std::clamp ((12.0f - 8.0f * std::min (p, 1.0f) - 1.0f) / 15.0f, 0.0f, 1.0f));

            for (int i = 0; i < 128; ++i, ++frame)
                left[i] = right[i] = 0.5f * (float) std::sin (2.0 * std::numbers::pi * 440.0 * frame / rate);
            float* channels[2] { left, right };
            effect->process (channels, channels, 128);

            // The first call still ramps from the unit's initial blend, where dry and wet sum.
            for (int i = 0; i < 128 && chunk > 0; ++i)
                peak = std::max (peak, (double) std::fabs (left[i]));
            maxPhase = std::max (maxPhase, unit.phase);
        }
        return std::pair { peak, maxPhase };
    };

    const auto [cappedPeak, cappedPhase] = sweep (true);
    EXPECT_LE (cappedPhase, 1.0);
    EXPECT_LT (cappedPeak, 0.5 + 1.0 / 16.0 + 1e-9); // at most one 4-bit step past the input's peak

    const auto [plainPeak, plainPhase] = sweep (false);
    EXPECT_GT (plainPhase, 100.0);
    EXPECT_GT (plainPeak, 10.0);
}
