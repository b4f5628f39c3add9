/*
 * Tests the pitch detector alone and behind a signal conditioner set up as the tracker sets it up,
 * with a 60 to 1400 Hz range and a -45 dB trigger. The detect helper runs samples through both,
 * counting how many analyses finished and keeping the frequency and periodicity left at the end.
 * The tests check that tones land within 3 cents, that silence, noise and too-quiet tones give no
 * clear pitch, how window and hop scale with rate, what clearing forgets, empty ranges, and that
 * analysing allocates nothing.
 */
#include "engine/TestTones.h"
#include "engine/pitchdsp/PitchDsp.h"
#include "support/AllocationGuard.h"

#include <gtest/gtest.h>

#include <random>

namespace
{
using pitchdsp::pitch_detector;

// ready counts the samples on which the detector returned true, that is, finished an analysis.
struct Estimate
{
    float hz = 0.0f, periodicity = 0.0f;
    int ready = 0;
};

/** Feeds the samples through a conditioner and a detector set up as the tracker sets them up. */
Estimate detect (const std::vector<float>& samples, float rate)
{
    pitchdsp::signal_conditioner conditioner ({}, 60.0f, 1400.0f, rate);
    pitch_detector detector (60.0f, 1400.0f, rate, -45.0f);
    Estimate estimate;
    for (float s : samples)
        estimate.ready += detector (conditioner (s)) ? 1 : 0;
    // Read after the last sample, so hz and periodicity come from the last analysis.
    estimate.hz = detector.get_frequency();
    estimate.periodicity = detector.periodicity();
    return estimate;
}

struct ToneCase
{
    const char* shape;
    double hz, rate;
};

class PitchDetectorToneTest : public ::testing::TestWithParam<ToneCase>
{
};

TEST_P (PitchDetectorToneTest, FindsTheFundamentalWithinAFewCents)
{
    const auto& c = GetParam();
    // Any shape other than "sine" gives a saw.
    const auto tone =
        std::string (c.shape) == "sine" ? test_tones::sine (c.hz, c.rate, 0.4) : test_tones::saw (c.hz, c.rate, 0.4);
    const auto estimate = detect (tone, (float) c.rate);
    EXPECT_NEAR (test_tones::cents (estimate.hz, c.hz), 0.0, 3.0) << estimate.hz;
    EXPECT_GT (estimate.periodicity, 0.95f);
}

INSTANTIATE_TEST_SUITE_P (Tones, PitchDetectorToneTest,
                          ::testing::Values (ToneCase { "sine", 65.0, 44100.0 }, ToneCase { "saw", 65.0, 48000.0 },
                                             ToneCase { "saw", 98.0, 44100.0 }, ToneCase { "saw", 233.1, 48000.0 },
                                             ToneCase { "sine", 440.0, 96000.0 }, ToneCase { "saw", 587.3, 44100.0 },
                                             ToneCase { "saw", 1046.5, 48000.0 },
                                             ToneCase { "sine", 1350.0, 44100.0 }));

TEST (PitchDetectorTest, SilenceAndNoiseGiveNoClearPitch)
{
    // One second of zeros must give exactly zero for both, not merely a low value.
    const auto silence = detect (std::vector<float> (48000, 0.0f), 48000.0f);
    EXPECT_EQ (silence.hz, 0.0f);
    EXPECT_EQ (silence.periodicity, 0.0f);

    // A fixed seed makes the noise the same on every run.
    std::mt19937 generator (3);
    std::normal_distribution<float> gaussian (0.0f, 0.05f);
    std::vector<float> noise (48000);
    for (float& s : noise)
        s = gaussian (generator);
    EXPECT_LT (detect (noise, 48000.0f).periodicity, 0.6f);

    // A tone that never crosses the trigger's hysteresis (-45 dB) has no crossing pattern.
    pitch_detector detector (60.0f, 1400.0f, 48000.0f, -45.0f);
    // Fed straight to the detector, with no conditioner whose make-up gain could lift it; 0.004 is
    // about -48 dBFS.
    for (float s : test_tones::sine (220.0, 48000.0, 0.3, 0.004f))
        detector (s);
    EXPECT_EQ (detector.get_frequency(), 0.0f);
}

TEST (PitchDetectorTest, ReportsAnEstimateEveryHopAndSpansTwoPeriodsOfTheLowestPitch)
{
    for (float rate : { 44100.0f, 48000.0f, 96000.0f, 192000.0f })
    {
        const pitch_detector detector (60.0f, 1400.0f, rate, -45.0f);
        // At 48 kHz two periods of 60 Hz are 1600 samples, so the window must be between 1600 and
        // 1680 + 512.
        EXPECT_GE (detector.window_size(), 2.0f * rate / 60.0f);
        EXPECT_LT (detector.window_size(), 2.1f * rate / 60.0f + 512.0f);
        // At 48 kHz that is at most 144 samples.
        EXPECT_LE (detector.hop_size(), rate * 0.003f) << "an estimate at least every 3 ms";

        const int seconds = 1;
        const auto estimate = detect (test_tones::saw (220.0, rate, seconds), rate);
        // One report per hop, counted with integer division: a hop of 128 at 48000 would give 375.
        EXPECT_EQ (estimate.ready, (int) rate * seconds / detector.hop_size());
    }
}

TEST (PitchDetectorTest, ClearingForgetsOnlyTheCurrentEstimate)
{
    pitch_detector detector (60.0f, 1400.0f, 48000.0f, -45.0f);
    const auto tone = test_tones::saw (330.0, 48000.0, 0.3);
    for (float s : tone)
        detector (s);
    ASSERT_GT (detector.get_frequency(), 0.0f);

    detector.clear_frequency();
    EXPECT_EQ (detector.get_frequency(), 0.0f);

    // The history is still there: the very next analysis finds the pitch again.
    size_t i = 0;
    // Cycles through the tone with the modulo until the detector's next report.
    while (!detector (tone[i % tone.size()]))
        ++i;
    EXPECT_NEAR (test_tones::cents (detector.get_frequency(), 330.0), 0.0, 3.0);
}

TEST (PitchDetectorTest, AnEmptyRangeGivesADetectorThatNeverReports)
{
    // A top equal to the bottom (60) and one below it (30) both leave no range.
    for (float highest : { 60.0f, 30.0f })
    {
        pitch_detector detector (60.0f, highest, 48000.0f, -45.0f);
        EXPECT_FALSE (detector.is_valid());
        bool anyReady = false;
        for (float s : test_tones::saw (220.0, 48000.0, 0.1))
            anyReady = detector (s) || anyReady;
        EXPECT_FALSE (anyReady);
        EXPECT_EQ (detector.get_frequency(), 0.0f);
    }
}

TEST (PitchDetectorTest, AnalysingAllocatesNothing)
{
    pitchdsp::signal_conditioner conditioner ({}, 60.0f, 1400.0f, 48000.0f);
    pitch_detector detector (60.0f, 1400.0f, 48000.0f, -45.0f);
    const auto tone = test_tones::saw (150.0, 48000.0, 0.2);
    // Both are built outside the guard, so only the per-sample work is checked.
    EXPECT_NO_ALLOCATION (for (float s : tone) detector (conditioner (s)));
}
} // namespace
