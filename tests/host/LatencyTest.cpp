// Every path through the hosted plug-in arrives as late as the latency it reports: the bypassed
// and dry paths to the sample, the wet path within 2 ms for every pitch choice; and every pitch
// choice moves the pitch by its step.

#include "HostedPluginTest.h"
#include "LatencyProbe.h"

#include <gtest/gtest.h>

namespace
{
using HostedLatencyTest = hosted::PluginTest;

class HostedLatencyModes : public HostedLatencyTest, public ::testing::WithParamInterface<bool>
{
};
} // namespace

TEST_P (HostedLatencyModes, BypassAndDryArriveExactlyAtTheReportedLatency)
{
    for (const double rate : { 44100.0, 96000.0 })
    {
        latency::Alignment a;
        latency::measureExact (*plugin, rate, GetParam(), a);
        EXPECT_GT (a.reported, 0) << rate;
        EXPECT_EQ (a.bypass, a.reported) << rate;
        EXPECT_EQ (a.dry, a.reported) << rate;
    }
}

TEST_P (HostedLatencyModes, EveryPitchChoiceArrivesWithin2msOfTheReportedLatency)
{
    const bool lowLatency = GetParam();
    const double rate = 48000.0;
    latency::prepare (*plugin, rate, lowLatency);
    ASSERT_TRUE (latency::transposes (*plugin, rate)) << "the pitch choices do not move the pitch";

    latency::Alignment a;
    latency::measureWet (*plugin, rate, lowLatency, a);
    for (int choice = 0; choice < 6; ++choice)
        EXPECT_NEAR (a.wet[choice], a.reported, 0.002 * rate)
            << latency::pitchSemitones[choice] << " st, " << (lowLatency ? "low latency" : "normal");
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

INSTANTIATE_TEST_SUITE_P (Modes, HostedLatencyModes, ::testing::Values (false, true),
                          [] (const auto& info) { return info.param ? "LowLatency" : "Normal"; });
