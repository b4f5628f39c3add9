#include "engine/pitchdsp/SignalConditioner.h"
#include "engine/TestTones.h"

#include <gtest/gtest.h>

namespace
{
using pitchdsp::signal_conditioner;

constexpr float rate = 48000.0f;

signal_conditioner makeConditioner() { return signal_conditioner ({}, 60.0f, 1400.0f, rate); }

/** Runs the samples through and returns the gate state after each one. */
std::vector<bool> gateTrace (signal_conditioner& conditioner, const std::vector<float>& samples)
{
    std::vector<bool> trace;
    for (float s : samples)
    {
        conditioner (s);
        trace.push_back (conditioner.gate());
    }
    return trace;
}

TEST (SignalConditionerTest, DefaultsAreTheTrackerSettingsInDeclarationOrder)
{
    const signal_conditioner::config defaults;
    const signal_conditioner::config ordered { -10.0f, -27.0f, 1.0f / 6.0f, 10.0f, 0.0005f, -33.0f, -55.0f, 0.01f };
    EXPECT_EQ (defaults.pre_clip_level, ordered.pre_clip_level);
    EXPECT_EQ (defaults.comp_threshold, ordered.comp_threshold);
    EXPECT_EQ (defaults.comp_slope, ordered.comp_slope);
    EXPECT_EQ (defaults.comp_gain, ordered.comp_gain);
    EXPECT_EQ (defaults.attack_width, ordered.attack_width);
    EXPECT_EQ (defaults.gate_on_threshold, ordered.gate_on_threshold);
    EXPECT_EQ (defaults.gate_off_threshold, ordered.gate_off_threshold);
    EXPECT_EQ (defaults.gate_release, ordered.gate_release);
}

TEST (SignalConditionerTest, SilenceKeepsTheGateClosedAndTheOutputAtZero)
{
    auto conditioner = makeConditioner();
    for (int i = 0; i < 4800; ++i)
    {
        EXPECT_EQ (conditioner (0.0f), 0.0f);
        EXPECT_FALSE (conditioner.gate());
    }
}

TEST (SignalConditionerTest, GateHasHysteresisBetweenItsThresholds)
{
    // -50 dBFS lies between the two thresholds (after the make-up gain): it cannot open a
    // closed gate but keeps an open one open.
    const auto quiet = test_tones::sine (220.0, rate, 0.5, 0.0032f);
    const auto loud = test_tones::sine (220.0, rate, 0.2, 0.25f);

    auto fromClosed = makeConditioner();
    const auto closedTrace = gateTrace (fromClosed, quiet);
    EXPECT_EQ (std::count (closedTrace.begin(), closedTrace.end(), true), 0);

    auto fromOpen = makeConditioner();
    const auto opening = gateTrace (fromOpen, loud);
    EXPECT_TRUE (opening.back());
    EXPECT_LT (std::find (opening.begin(), opening.end(), true) - opening.begin(), 48) << "opens within 1 ms";
    const auto held = gateTrace (fromOpen, quiet);
    EXPECT_EQ (std::count (held.begin(), held.end(), false), 0);
}

TEST (SignalConditionerTest, GateClosesOnlyAfterTheReleaseTimeBelowTheOffThreshold)
{
    auto conditioner = makeConditioner();
    gateTrace (conditioner, test_tones::sine (220.0, rate, 0.2, 0.25f));

    // A 5 ms dropout is shorter than the 10 ms release: the gate stays open through it.
    const auto dropout = gateTrace (conditioner, std::vector<float> (240, 0.0f));
    EXPECT_EQ (std::count (dropout.begin(), dropout.end(), false), 0);

    // Real silence closes it once the level has fallen and stayed down for the release time;
    // the output is silent from then on.
    gateTrace (conditioner, test_tones::sine (220.0, rate, 0.1, 0.25f));
    const auto silence = gateTrace (conditioner, std::vector<float> ((size_t) rate, 0.0f));
    const auto closed = std::find (silence.begin(), silence.end(), false) - silence.begin();
    EXPECT_GT (closed, (long) (0.01f * rate));
    EXPECT_LT (closed, (long) (0.5f * rate));
    EXPECT_EQ (std::count (silence.begin() + closed, silence.end(), true), 0) << "stays closed";
}

TEST (SignalConditionerTest, EvensOutTheLevelAndIgnoresNonFiniteInput)
{
    // 20 dB of input difference above the threshold comes out as far less.
    auto peakOf = [] (float amplitude)
    {
        auto conditioner = makeConditioner();
        float peak = 0.0f;
        const auto tone = test_tones::sine (220.0, rate, 0.3, amplitude);
        for (size_t i = 0; i < tone.size(); ++i)
        {
            const float y = conditioner (tone[i]);
            if (i > tone.size() / 2)
                peak = std::max (peak, std::abs (y));
        }
        return peak;
    };
    const float ratioDb = 20.0f * std::log10 (peakOf (0.3f) / peakOf (0.03f));
    EXPECT_GT (ratioDb, 0.0f);
    EXPECT_LT (ratioDb, 8.0f);

    auto conditioner = makeConditioner();
    for (float bad : { NAN, INFINITY, -INFINITY })
        EXPECT_TRUE (std::isfinite (conditioner (bad)));
}
} // namespace
