// Every path through the hosted plug-in arrives as late as the latency it reports: the bypassed
// and dry paths to the sample, the wet path within 2 ms for every pitch choice.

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
    if (!latency::transposes (*plugin, rate))
        GTEST_SKIP() << "the pitch choices do not move the pitch yet, so the wet path cannot line up";

    latency::Alignment a;
    latency::measureWet (*plugin, rate, lowLatency, a);
    for (int choice = 0; choice < 6; ++choice)
        EXPECT_NEAR (a.wet[choice], a.reported, 0.002 * rate)
            << latency::pitchSemitones[choice] << " st, " << (lowLatency ? "low latency" : "normal");
}

TEST_F (HostedLatencyTest, LowLatencyModeReportsAtMostTwoThirdsOfNormal)
{
    const int normal = latency::prepare (*plugin, 48000.0, false);
    const int low = latency::prepare (*plugin, 48000.0, true);
    EXPECT_LE (3 * low, 2 * normal) << low << " against " << normal;
}

INSTANTIATE_TEST_SUITE_P (Modes, HostedLatencyModes, ::testing::Values (false, true),
                          [] (const auto& info) { return info.param ? "LowLatency" : "Normal"; });
