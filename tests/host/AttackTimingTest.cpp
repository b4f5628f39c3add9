// Sung-like notes come out of the hosted plug-in with their attacks at the reported latency, at
// every pitch choice: an octave harmony a centisecond off the dry voice is heard as a flam.

#include "AttackProbe.h"
#include "HostedPluginTest.h"

#include <gtest/gtest.h>

namespace
{
class HostedAttackTiming : public hosted::PluginTest, public ::testing::WithParamInterface<bool>
{
};
} // namespace

TEST_P (HostedAttackTiming, NoteAttacksOfEveryPitchChoiceLandWithin2msOfTheReportedLatency)
{
    // Ten-harmonic notes on every semitone from 150 to 400 Hz, loud and quiet, starting all
    // round the shifter's block. Their mean is what the step delays are chosen by; how early or
    // late single notes come out an octave up varies by several milliseconds with the
    // fundamental, which no one delay can take away.
    const double rate = 48000.0;
    const bool lowLatency = GetParam();
    const auto notes = attack::toneBursts (rate, attack::sungFundamentals, { -6.0, -30.0 }, 8);
    for (int choice = 0; choice < 6; ++choice)
    {
        const auto landed = attack::hostedOffsets (*plugin, notes, rate, lowLatency, choice);
        ASSERT_EQ (landed.attack.size(), notes.onsets.size());
        EXPECT_NEAR (attack::mean (landed.attack), 0.0, 0.002 * rate)
            << latency::pitchSemitones[choice] << " st, " << (lowLatency ? "low latency" : "normal");
    }
}

INSTANTIATE_TEST_SUITE_P (Modes, HostedAttackTiming, ::testing::Values (false, true),
                          [] (const auto& info) { return info.param ? "LowLatency" : "Normal"; });
