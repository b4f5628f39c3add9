// Every path through the hosted plug-in arrives as late as the latency it reports: the bypassed
// and dry paths to the sample, the wet path's noise bursts within 2 ms for every pitch choice
// (the fifth and octave up later, where the step delays follow sung notes' attacks), at the common
// rates, at the high ones, where the voice runs at half or a quarter of the rate, and at rates
// the fractional step takes to a built-in one; and every pitch choice moves the pitch by its
// step.

#include "HostedPluginTest.h"
#include "LatencyProbe.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <tuple>

namespace
{
using HostedLatencyTest = hosted::PluginTest;

class HostedLatencyModes : public HostedLatencyTest, public ::testing::WithParamInterface<bool>
{
};

class HostedWetAlignment : public HostedLatencyTest, public ::testing::WithParamInterface<std::tuple<double, bool>>
{
};
} // namespace

TEST_P (HostedLatencyModes, BypassAndDryArriveExactlyAtTheReportedLatency)
{
    for (const double rate : { 44100.0, 96000.0, 192000.0 })
    {
        latency::Alignment a;
        latency::measureExact (*plugin, rate, GetParam(), a);
        EXPECT_GT (a.reported, 0) << rate;
        EXPECT_EQ (a.bypass, a.reported) << rate;
        EXPECT_EQ (a.dry, a.reported) << rate;
    }
}

TEST_P (HostedWetAlignment, EveryPitchChoicesNoiseBurstsArriveWithinItsToleranceOfTheReportedLatency)
{
    const auto [rate, lowLatency] = GetParam();
    latency::prepare (*plugin, rate, lowLatency);
    ASSERT_TRUE (latency::transposes (*plugin, rate)) << "the pitch choices do not move the pitch";

    latency::Alignment a;
    latency::measureWet (*plugin, rate, lowLatency, a);
    // The lag is read in whole 16-sample envelope frames, so each tolerance holds to within one.
    for (int choice = 0; choice < 6; ++choice)
        EXPECT_TRUE (
            latency::noiseBurstsInPlace (choice, 1000.0 * (a.wet[choice] - a.reported) / rate, 1000.0 * 16.0 / rate))
            << latency::pitchSemitones[choice] << " st, " << (lowLatency ? "low latency" : "normal") << ": "
            << 1000.0 * (a.wet[choice] - a.reported) / rate << " ms";
}

TEST_P (HostedLatencyModes, EveryPitchChoiceMovesThePitchByItsStep)
{
    const double rate = 48000.0;
    latency::prepare (*plugin, rate, GetParam());
    for (int choice = 0; choice < 6; ++choice)
    {
        const double expected = 220.0 * std::pow (2.0, latency::pitchSemitones[choice] / 12.0);
        EXPECT_NEAR (1200.0 * std::log2 (latency::toneThrough (*plugin, rate, choice) / expected), 0.0, 10.0)
            << latency::pitchSemitones[choice] << " st, " << (GetParam() ? "low latency" : "normal");
    }
}

TEST_F (HostedLatencyTest, LowLatencyModeReportsAtMostTwoThirdsOfNormal)
{
    const int normal = latency::prepare (*plugin, 48000.0, false);
    const int low = latency::prepare (*plugin, 48000.0, true);
    EXPECT_LE (3 * low, 2 * normal) << low << " against " << normal;
}

TEST_F (HostedLatencyTest, At384kHzTheVoiceRunsAt48kHzAndStillShifts)
{
    // Eight times the latency at 48 kHz, plus what the resampling and its band limits add: under
    // 5 ms. A voice at 384 kHz would be late by something else altogether. Host blocks of the
    // same duration at both rates, so that the voice runs in the same place.
    for (const bool lowLatency : { false, true })
    {
        const int at48k = latency::prepare (*plugin, 48000.0, lowLatency, 512);
        const int at384k = latency::prepare (*plugin, 384000.0, lowLatency, 8 * 512);
        EXPECT_GT (at384k, 8 * at48k);
        EXPECT_LT (at384k - 8 * at48k, 0.005 * 384000.0);
    }
    EXPECT_TRUE (latency::transposes (*plugin, 384000.0));
}

TEST_F (HostedLatencyTest, AtUnusualRatesTheOutputStaysFiniteAndShifts)
{
    // A validator activates at rates no session uses; the voice then runs at a built-in rate,
    // directly, divided or through the fractional step, and must still shift and stay finite.
    for (const double rate : { 1234.5678, 8000.0, 32000.0, 64000.0, 768000.0, 1234567.8 })
        for (const bool lowLatency : { false, true })
        {
            SCOPED_TRACE (testing::Message() << rate << " Hz, " << (lowLatency ? "low latency" : "normal"));
            // Under a quarter of a second, and a little more where the fractional step's filters
            // take 149 samples of a very low rate (120 ms at 1,234.5678 Hz).
            const int reported = latency::prepare (*plugin, rate, lowLatency);
            EXPECT_GT (reported, 0);
            EXPECT_LT (reported, 0.25 * rate + 149);

            latency::cleanWet (*plugin, 5);
            const auto out = latency::render (*plugin, latency::burstTrain (rate, 1.0));
            EXPECT_TRUE (std::all_of (out.begin(), out.end(), [] (float x) { return std::isfinite (x); }));
            EXPECT_GT (*std::max_element (out.begin(), out.end()), 0.0f);
            if (!lowLatency && rate >= 8000.0) // below, 440 Hz is too near the host's Nyquist frequency to count
                EXPECT_TRUE (latency::transposes (*plugin, rate));
        }
}

INSTANTIATE_TEST_SUITE_P (Modes, HostedLatencyModes, ::testing::Values (false, true),
                          [] (const auto& info) { return info.param ? "LowLatency" : "Normal"; });

INSTANTIATE_TEST_SUITE_P (
    RatesAndModes, HostedWetAlignment,
    ::testing::Combine (::testing::Values (48000.0, 88200.0, 96000.0, 192000.0, 47952.048, 123456.78),
                        ::testing::Values (false, true)),
    [] (const auto& info)
    { return std::to_string ((int) std::get<0> (info.param)) + (std::get<1> (info.param) ? "LowLatency" : "Normal"); });
