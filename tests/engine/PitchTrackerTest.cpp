/*
 * Tests for PitchTracker that feed it synthetic notes through the `track` helper and check its
 * reading after each push, its acceptance rule, how it forgets a note, its latency figures and how
 * they are cached, and that pushing allocates nothing. Every test except the first calls prepare
 * before pushing, because an unprepared tracker ignores input.
 */
#include "engine/PitchTracker.h"
#include "TestTones.h"
#include "support/AllocationGuard.h"
#include "support/DetunedPhrase.h"

#include <q/fx/signal_conditioner.hpp>
#include <q/support/literals.hpp>

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <utility>
#include <vector>

namespace
{
using tslv::PitchTracker;

/** Pushes in chunks and returns the pitch after each chunk. */
std::vector<float> track (PitchTracker& tracker, const std::vector<float>& samples, int chunk = 128)
{
    // Holds one reading per chunk. The last chunk may be short: 0.5 s at 44100 Hz is 22050
    // samples, which makes 172 full chunks and one of 34.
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
    // Without prepare, push reports false and leaves the pitch and the latency at zero.
    EXPECT_FALSE (tracker.push (tone.data(), (int) tone.size()));
    EXPECT_EQ (tracker.getHz(), 0.0f);
    EXPECT_EQ (tracker.getLatencySamples(), 0);
}

TEST (PitchTrackerTest, SilenceGivesNoPitch)
{
    PitchTracker tracker;
    tracker.prepare (48000.0);
    // One second of zeros at 48 kHz gives 375 readings, and every one of them must be zero.
    for (float hz : track (tracker, std::vector<float> (48000, 0.0f)))
        EXPECT_EQ (hz, 0.0f);
}

struct SungCase
{
    // The note's frequency in Hz and the sample rate it is rendered at.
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
    // Only the last reading is judged, after half a second, so the readings taken while the
    // tracker settles do not count.
    EXPECT_NEAR (test_tones::cents (readings.back(), hz), 0.0, 3.0);
    EXPECT_GE (tracker.getClarity(), 0.9f);
}

INSTANTIATE_TEST_SUITE_P (Notes, PitchTrackerSungTest,
                          ::testing::Values (SungCase { 82.4, 44100.0 }, SungCase { 196.0, 48000.0 },
                                             SungCase { 440.0, 44100.0 }, SungCase { 880.0, 48000.0 }));

TEST (PitchTrackerTest, NotesThatSwellInOrAreSungQuietlyAreTracked)
{
    // A gate that only opens on a sharp rise in level never opens on these: the detector then
    // hears nothing for the whole note.
    struct Case
    {
        double peakDbfs, attackSeconds, hz;
    };
    const Case cases[] { { -6.0, 0.2, 220.0 }, { -20.0, 0.1, 220.0 }, { -30.0, 0.05, 220.0 }, { -30.0, 0.0, 110.0 } };
    constexpr double rate = 48000.0;
    for (const auto& c : cases)
    {
        auto note = test_tones::saw (c.hz, rate, 0.6, 1.0f);
        // The note is first normalised by its own peak, so the scaling on the next lines sets its
        // loudest sample exactly.
        const float peak = *std::max_element (note.begin(), note.end());
        for (size_t i = 0; i < note.size(); ++i)
        {
            // The gain rises linearly to full over the attack. A 0.1 s attack at 48 kHz spans 4800
            // samples, so sample 2400 gets half the level. A zero attack starts at full level and
            // avoids dividing by zero.
            const double rise = c.attackSeconds > 0.0 ? std::min (1.0, (double) i / (c.attackSeconds * rate)) : 1.0;
            // The peak becomes 10^(dBFS/20). For example, -20 dBFS scales it to 0.1.
            note[i] *= (float) (rise * std::pow (10.0, c.peakDbfs / 20.0)) / peak;
        }
        PitchTracker tracker;
        tracker.prepare (rate);
        const auto readings = track (tracker, note);
        EXPECT_NEAR (test_tones::cents (readings.back(), c.hz), 0.0, 5.0)
            << c.peakDbfs << " dBFS, " << 1000.0 * c.attackSeconds << " ms attack";
    }
}

TEST (PitchTrackerTest, AcceptsOnlyClearPitchesInRangeWhileTheGateIsOpen)
{
    struct Case
    {
        float frequency, clarity;
        bool gate;
        float expected;
    };
    // The bounds are inclusive: 30 Hz, 2800 Hz and a clarity of 0.6 pass, while 29.99 Hz, 2800.1
    // Hz and 0.59 fail. A closed gate or a frequency of 0 gives 0, and an accepted pitch comes
    // back unchanged.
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
    // The decay has a time constant of 0.05 s, which is 2400 samples at 48 kHz.
    for (size_t i = 0; i < fading.size(); ++i)
        fading[i] *= (float) std::exp (-(double) i / (0.05 * rate));

    // Find the chunk in which the gate closes on that note, with a conditioner set up as the
    // tracker's.
    using namespace cycfi::q::literals;
    const cycfi::q::signal_conditioner::config settings { -10_dB, -27_dB, 1.0f / 6.0f, 10.0f,
                                                          0.05_s, -45_dB, -55_dB,      0.01_s };
    cycfi::q::signal_conditioner oracle (settings, 60_Hz, 1400_Hz, (float) rate);
    size_t closing = 0;
    bool wasOpen = false;
    // The search stops at the first sample where the gate goes from open to closed. A result of 0
    // means it never closed, and the ASSERT below rejects that case.
    for (size_t i = 0; i < fading.size() && closing == 0; ++i)
    {
        oracle (fading[i]);
        if (wasOpen && !oracle.gate())
            closing = i;
        wasOpen = oracle.gate();
    }
    ASSERT_GT (closing, 0u);
    // The note is cut at the end of the chunk that holds the closing sample. If the gate closes at
    // sample 5000, then 5000 / 16 = 312, plus one gives 313 chunks or 5008 samples, so the last
    // push covers samples 4992 to 5007.
    fading.resize ((closing / chunk + 1) * chunk);

    PitchTracker tracker;
    tracker.prepare (rate);
    const auto before = track (tracker, fading, chunk);
    EXPECT_NEAR (test_tones::cents (before[before.size() / 4], 220.0), 0.0, 5.0) << "the old note was tracked";
    // The pitch is still there one push before the gate closes and gone in the push where it
    // closes.
    EXPECT_GT (before[before.size() - 2], 0.0f) << "the old note lasted until the gate closed";
    EXPECT_EQ (before.back(), 0.0f) << "no pitch at the end of the push in which the gate closed";

    const auto after = track (tracker, test_tones::saw (330.0, rate, 0.3), chunk);
    for (float hz : after)
    {
        // Zero readings taken before the new note is found are skipped. Any nonzero reading must
        // be near 330 Hz, and 220 Hz lies about 702 cents below it.
        if (hz > 0.0f)
        {
            EXPECT_NEAR (test_tones::cents (hz, 330.0), 0.0, 50.0) << "the old 220 Hz estimate came back";
        }
    }
    EXPECT_NEAR (test_tones::cents (after.back(), 330.0), 0.0, 3.0);
}

TEST (PitchTrackerTest, ResetForgetsThePitch)
{
    constexpr double rate = 48000.0;
    constexpr int chunk = 16;
    PitchTracker tracker;
    tracker.prepare (rate);
    // The 16-sample chunks match the multiple that the latency test requires.
    track (tracker, test_tones::saw (220.0, rate, 0.4), chunk);
    ASSERT_GT (tracker.getHz(), 0.0f);

    tracker.reset();
    EXPECT_EQ (tracker.getHz(), 0.0f);
    EXPECT_EQ (tracker.getClarity(), 0.0f);

    // The detector's estimate is gone too. Kept, it would hold on to a note an octave up as the
    // old note's second harmonic.
    const auto after = track (tracker, test_tones::saw (440.0, rate, 0.3), chunk);
    EXPECT_NEAR (test_tones::cents (after.back(), 440.0), 0.0, 3.0);
}

TEST (PitchTrackerTest, LatencyIsWholeFramesBelowASixthOfASecond)
{
    for (double rate : { 44100.0, 48000.0 })
    {
        PitchTracker tracker;
        tracker.prepare (rate);
        EXPECT_GT (tracker.getLatencySamples(), 0) << rate;
        // The latency is a whole number of 16-sample chunks.
        EXPECT_EQ (tracker.getLatencySamples() % 16, 0) << rate;
        EXPECT_LT (tracker.getLatencySamples(), 0.15 * rate) << rate;
        // The analysis window spans two periods of the lowest pitch, 60 Hz, rounded up to whole
        // words of its bit buffer; its centre lies half-way.
        EXPECT_GE (tracker.getWindowCentreSamples(), (int) (rate / 60.0) - 1) << rate;
        EXPECT_LE (tracker.getWindowCentreSamples(), (int) (rate / 60.0) + 32) << rate;
    }
}

TEST (PitchTrackerTest, LatencyLinesTheReadingsUpWithASungPhrase)
{
    // The latency is measured on a synthetic phrase; on another sung line, the lag that best lines
    // the readings up with the sung pitch must be close to it.
    constexpr double rate = 48000.0;
    const auto phrase = test_signals::detunedPhrase (rate);
    PitchTracker tracker;
    tracker.prepare (rate);
    // Each reading is paired with the last sample of its chunk, start + 15. The loop drops a tail
    // shorter than 16 samples.
    std::vector<std::pair<long, float>> readings; // last sample heard, pitch
    for (size_t start = 0; start + 16 <= phrase.samples.size(); start += 16)
    {
        tracker.push (phrase.samples.data() + start, 16);
        readings.emplace_back ((long) start + 15, tracker.getHz());
    }

    int bestLag = 0;
    double bestMean = 1.0e30;
    // Lags are tried in 16-sample steps up to 0.15 s, which is 7200 samples at 48 kHz.
    for (int lag = 0; lag < (int) (0.15 * rate); lag += 16)
    {
        double sum = 0.0;
        int count = 0;
        for (const auto& [heard, hz] : readings)
        {
            const long sung = heard - lag;
            // The loop skips readings that would map before the phrase starts, unvoiced readings,
            // and samples with no sung note.
            if (sung < 0 || hz <= 0.0f || phrase.sungMidi[(size_t) sung] <= 0.0f)
                continue;
            // This converts Hz to a MIDI note number, so 220 Hz gives 57 and the error is in
            // semitones.
            const double error = 12.0 * std::log2 (hz / 440.0) + 69.0 - phrase.sungMidi[(size_t) sung];
            // The squared error is capped at 1, so an octave slip weighs no more than a
            // one-semitone miss.
            sum += std::min (1.0, error * error);
            ++count;
        }
        // The strict comparison keeps the earliest lag when two lags tie.
        if (count > 0 && sum / count < bestMean)
        {
            bestMean = sum / count;
            bestLag = lag;
        }
    }
    // The allowed tolerance is 0.005 s, which is 240 samples at 48 kHz.
    EXPECT_NEAR (tracker.getLatencySamples(), bestLag, 0.005 * rate);
}

TEST (PitchTrackerTest, LatencyIsMeasuredOncePerRoundedRate)
{
    PitchTracker first, second, third;
    first.prepare (44100.4);
    // The counter is static and shared, so it is read after the first prepare, and only the later
    // calls must leave it unchanged.
    const int afterFirst = PitchTracker::latencyMeasurementsRun();
    second.prepare (44099.6);
    // Preparing the same tracker again at a rate already seen does not measure again.
    first.prepare (44100.4);
    third.prepare (44100.0);
    EXPECT_EQ (PitchTracker::latencyMeasurementsRun(), afterFirst) << "44100.4, 44099.6 and 44100 share one entry";
    EXPECT_EQ (second.getLatencySamples(), first.getLatencySamples());
    EXPECT_EQ (third.getLatencySamples(), first.getLatencySamples());

    PitchTracker fallback;
    // A rate of 0 is analysed as 44100 and reuses that entry.
    fallback.prepare (0.0);
    EXPECT_EQ (PitchTracker::latencyMeasurementsRun(), afterFirst) << "a rate of 0 is analysed as 44100";
    EXPECT_EQ (fallback.getLatencySamples(), first.getLatencySamples());
}

TEST (PitchTrackerTest, PushAllocatesNothing)
{
    PitchTracker tracker;
    tracker.prepare (48000.0);
    const auto tone = test_tones::saw (180.0, 48000.0, 0.3);
    // At 48 kHz, 0.3 s is 14400 samples, which makes 112 chunks of 128 and a last one of 64.
    auto pushAll = [&]
    {
        for (size_t start = 0; start < tone.size(); start += 128)
            tracker.push (tone.data() + start, (int) std::min<size_t> (128, tone.size() - start));
    };
    // prepare ran before the guard, so only the pushes are checked for allocation.
    EXPECT_NO_ALLOCATION (pushAll());
    // This confirms the pushes actually tracked the note instead of returning early.
    EXPECT_GT (tracker.getHz(), 0.0f);
}
} // namespace
