#include "engine/PitchTracker.h"
#include "TestTones.h"
#include "engine/pitchdsp/SignalConditioner.h"
#include "support/AllocationGuard.h"

#include <gtest/gtest.h>

namespace
{
using tslv::PitchTracker;

/** Pushes in chunks and returns the pitch after each chunk. */
std::vector<float> track (PitchTracker& tracker, const std::vector<float>& samples, int chunk = 128)
{
    std::vector<float> readings;
    for (size_t start = 0; start < samples.size(); start += (size_t) chunk)
    {
        tracker.push (samples.data() + start, (int) std::min (samples.size() - start, (size_t) chunk));
        readings.push_back (tracker.getHz());
    }
    return readings;
}

TEST (PitchTrackerTest, DoesNothingBeforeItIsPrepared)
{
    PitchTracker tracker;
    const auto tone = test_tones::saw (220.0, 48000.0, 0.2);
    EXPECT_FALSE (tracker.push (tone.data(), (int) tone.size()));
    EXPECT_EQ (tracker.getHz(), 0.0f);
    EXPECT_EQ (tracker.getLatencySamples(), 0);
}

TEST (PitchTrackerTest, SilenceGivesNoPitch)
{
    PitchTracker tracker;
    tracker.prepare (48000.0);
    for (float hz : track (tracker, std::vector<float> (48000, 0.0f)))
        EXPECT_EQ (hz, 0.0f);
}

struct SungCase
{
    double hz, rate;
};

class PitchTrackerSungTest : public ::testing::TestWithParam<SungCase>
{
};

TEST_P (PitchTrackerSungTest, FollowsASteadyNote)
{
    const auto [hz, rate] = GetParam();
    PitchTracker tracker;
    tracker.prepare (rate);
    const auto readings = track (tracker, test_tones::saw (hz, rate, 0.5));
    EXPECT_NEAR (test_tones::cents (readings.back(), hz), 0.0, 3.0);
    EXPECT_GE (tracker.getClarity(), 0.9f);
}

INSTANTIATE_TEST_SUITE_P (Notes, PitchTrackerSungTest,
                          ::testing::Values (SungCase { 82.4, 44100.0 }, SungCase { 196.0, 48000.0 },
                                             SungCase { 440.0, 44100.0 }, SungCase { 880.0, 48000.0 }));

TEST (PitchTrackerTest, AcceptsOnlyClearPitchesInRangeWhileTheGateIsOpen)
{
    struct Case
    {
        float frequency, clarity;
        bool gate;
        float expected;
    };
    const Case cases[] {
        { 220.0f, 0.9f, true, 220.0f }, { 30.0f, 0.9f, true, 30.0f },  { 2800.0f, 0.9f, true, 2800.0f },
        { 29.99f, 0.9f, true, 0.0f },   { 2800.1f, 0.9f, true, 0.0f }, { 220.0f, 0.6f, true, 220.0f },
        { 220.0f, 0.59f, true, 0.0f },  { 220.0f, 0.9f, false, 0.0f }, { 0.0f, 1.0f, true, 0.0f },
    };
    for (const auto& c : cases)
        EXPECT_EQ (PitchTracker::acceptedPitch (c.frequency, c.clarity, c.gate), c.expected)
            << c.frequency << " Hz, clarity " << c.clarity << ", gate " << c.gate;
}

TEST (PitchTrackerTest, ClosingGateClearsTheEstimateSoTheNextNoteStartsClean)
{
    constexpr double rate = 48000.0;
    constexpr int chunk = 16;

    // A note that dies away slowly keeps a periodic tail until the gate closes.
    auto fading = test_tones::saw (220.0, rate, 1.0);
    for (size_t i = 0; i < fading.size(); ++i)
        fading[i] *= (float) std::exp (-(double) i / (0.05 * rate));

    // Find the chunk in which the conditioner's gate closes on that note.
    pitchdsp::signal_conditioner oracle ({}, 60.0f, 1400.0f, (float) rate);
    size_t closing = 0;
    bool wasOpen = false;
    for (size_t i = 0; i < fading.size() && closing == 0; ++i)
    {
        oracle (fading[i]);
        if (wasOpen && !oracle.gate())
            closing = i;
        wasOpen = oracle.gate();
    }
    ASSERT_GT (closing, 0u);
    fading.resize ((closing / chunk + 1) * chunk);

    PitchTracker tracker;
    tracker.prepare (rate);
    const auto before = track (tracker, fading, chunk);
    EXPECT_NEAR (test_tones::cents (before[before.size() / 4], 220.0), 0.0, 5.0) << "the old note was tracked";
    EXPECT_EQ (before.back(), 0.0f) << "no pitch at the end of the push in which the gate closed";

    const auto after = track (tracker, test_tones::saw (330.0, rate, 0.3), chunk);
    for (float hz : after)
    {
        if (hz > 0.0f)
        {
            EXPECT_NEAR (test_tones::cents (hz, 330.0), 0.0, 50.0) << "the old 220 Hz estimate came back";
        }
    }
    EXPECT_NEAR (test_tones::cents (after.back(), 330.0), 0.0, 3.0);
}

TEST (PitchTrackerTest, ResetForgetsThePitch)
{
    PitchTracker tracker;
    tracker.prepare (48000.0);
    const auto tone = test_tones::saw (220.0, 48000.0, 0.32); // ends on an analysis
    track (tracker, tone);
    ASSERT_GT (tracker.getHz(), 0.0f);
    tracker.reset();
    EXPECT_EQ (tracker.getHz(), 0.0f);
    EXPECT_EQ (tracker.getClarity(), 0.0f);

    // The detector's estimate is gone too: a few more samples, too few for a new analysis,
    // do not bring the old pitch back.
    tracker.push (tone.data(), 16);
    EXPECT_EQ (tracker.getHz(), 0.0f);
}

TEST (PitchTrackerTest, LatencyIsWholeFramesBelowASixthOfASecond)
{
    for (double rate : { 44100.0, 48000.0 })
    {
        PitchTracker tracker;
        tracker.prepare (rate);
        EXPECT_GT (tracker.getLatencySamples(), 0) << rate;
        EXPECT_EQ (tracker.getLatencySamples() % 16, 0) << rate;
        EXPECT_LT (tracker.getLatencySamples(), 0.15 * rate) << rate;
        EXPECT_GT (tracker.getWindowCentreSamples(), 0);
    }
}

TEST (PitchTrackerTest, LatencyIsMeasuredOncePerRoundedRate)
{
    PitchTracker first, second, third;
    first.prepare (44100.4);
    const int afterFirst = PitchTracker::latencyMeasurementsRun();
    second.prepare (44099.6);
    first.prepare (44100.4);
    third.prepare (44100.0);
    EXPECT_EQ (PitchTracker::latencyMeasurementsRun(), afterFirst) << "44100.4, 44099.6 and 44100 share one entry";
    EXPECT_EQ (second.getLatencySamples(), first.getLatencySamples());
    EXPECT_EQ (third.getLatencySamples(), first.getLatencySamples());

    PitchTracker fallback;
    fallback.prepare (0.0);
    EXPECT_EQ (PitchTracker::latencyMeasurementsRun(), afterFirst) << "a rate of 0 is analysed as 44100";
    EXPECT_EQ (fallback.getLatencySamples(), first.getLatencySamples());
}

TEST (PitchTrackerTest, PushAllocatesNothing)
{
    PitchTracker tracker;
    tracker.prepare (48000.0);
    const auto tone = test_tones::saw (180.0, 48000.0, 0.3);
    auto pushAll = [&]
    {
        for (size_t start = 0; start < tone.size(); start += 128)
            tracker.push (tone.data() + start, (int) std::min<size_t> (128, tone.size() - start));
    };
    EXPECT_NO_ALLOCATION (pushAll());
    EXPECT_GT (tracker.getHz(), 0.0f);
}
} // namespace
