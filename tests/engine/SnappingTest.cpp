#include "engine/TessixEngine.h"

#include <gtest/gtest.h>

#include <cmath>

namespace
{
constexpr double rate = 48000.0;
constexpr int chunk = 128;

float hzOf (float midi) { return 440.0f * std::pow (2.0f, (midi - 69.0f) / 12.0f); }

class SnappingTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        settings.pitch = 2; // as sung: the result is the correction alone
        settings.snap = 1.0f;
        settings.key = 0;
        settings.scale = 0;
        engine.prepare (rate, 512, false, settings);
    }

    /** Runs chunks of a sung note (a MIDI number; 0 Hz when below 0) and returns the last shift. */
    float sing (float midi, int chunks = 1)
    {
        float shift = 0.0f;
        for (int i = 0; i < chunks; ++i)
            shift = engine.computeShift (midi < 0.0f ? 0.0f : hzOf (midi), chunk, settings);
        return shift;
    }

    tslv::TessixEngine engine;
    tslv::TessixSettings settings;
};

TEST_F (SnappingTest, HardSnapPullsTheSungPitchOntoTheNearestNote)
{
    EXPECT_NEAR (sing (69.0f), 0.0f, 1.0e-4f);
    EXPECT_NEAR (engine.computeShift (452.0f, chunk, settings), -12.0f * std::log2 (452.0f / 440.0f), 1.0e-4f);
    EXPECT_EQ (engine.heldNote, 69);
}

TEST_F (SnappingTest, StaysOnTheHeldNoteUntilClearlyPastTheMidpoint)
{
    sing (69.0f);
    EXPECT_NEAR (sing (69.55f), -0.55f, 1.0e-3f) << "0.05 past the midpoint: still on 69";
    EXPECT_EQ (engine.heldNote, 69);
    EXPECT_NEAR (sing (69.65f), 0.35f, 1.0e-3f) << "0.15 past: on to 70";
    EXPECT_EQ (engine.heldNote, 70);
    EXPECT_NEAR (sing (69.4f), 0.6f, 1.0e-3f) << "and back down only 0.15 below the midpoint";
    EXPECT_NEAR (sing (69.3f), -0.3f, 1.0e-3f);
}

TEST_F (SnappingTest, ATieGoesToTheLowerNote)
{
    struct Case
    {
        int scale;
        float sung, expected;
    };
    const Case cases[] { { 0, 69.5f, -0.5f }, { 1, 61.0f, -1.0f } }; // chromatic; C major between C and D
    for (const auto& c : cases)
    {
        settings.scale = c.scale;
        engine.reset();
        EXPECT_NEAR (sing (c.sung), c.expected, 1.0e-3f) << c.sung;
    }
}

TEST_F (SnappingTest, AKeyChangeThatDropsTheHeldNoteMovesAtOnce)
{
    settings.scale = 1; // C major
    sing (64.45f);
    ASSERT_EQ (engine.heldNote, 64);

    settings.key = 1; // D flat major has no E: the nearest note wins without the hysteresis
    EXPECT_NEAR (sing (64.45f), 0.55f, 1.0e-3f);
    EXPECT_EQ (engine.heldNote, 65);
}

TEST_F (SnappingTest, ShortGapsHoldTheCorrectionAndLongOnesLetItGo)
{
    const float correction = sing (69.3f);
    ASSERT_NEAR (correction, -0.3f, 1.0e-3f);

    const int holdChunks = (int) (0.15 * rate) / chunk; // 56 chunks are still under 150 ms
    EXPECT_EQ (sing (-1.0f, (int) (0.1 * rate) / chunk), correction) << "100 ms unvoiced";
    EXPECT_EQ (sing (-1.0f, holdChunks - (int) (0.1 * rate) / chunk), correction) << "just under 150 ms";
    EXPECT_EQ (sing (-1.0f), 0.0f) << "past 150 ms the correction returns to 0";
    EXPECT_EQ (engine.heldNote, 69) << "the held note stays";
}

TEST_F (SnappingTest, ThePitchChoiceAddsItsStep)
{
    struct Case
    {
        int pitch;
        float sung, expected;
    };
    const Case cases[] {
        { 5, 69.0f, 12.0f }, { 1, 68.7f, -4.7f }, { 0, 69.0f, -12.0f }, { 9, 69.0f, 12.0f }, { -2, 69.0f, -12.0f }
    };
    for (const auto& c : cases)
    {
        settings.pitch = c.pitch;
        engine.reset();
        EXPECT_NEAR (sing (c.sung), c.expected, 1.0e-3f) << "pitch " << c.pitch;
    }
}

TEST_F (SnappingTest, SnapSetsTheGlideLength)
{
    struct Case
    {
        float snap;
        int lengthSamples; // floor((600 (1 - snap)^2 + 0.5) ms × 48 kHz)
    };
    const Case cases[] { { 0.0f, 28824 }, { 0.5f, 7224 }, { 1.0f, 24 }, { -1.0f, 28824 }, { 2.0f, 24 } };
    for (const auto& c : cases)
    {
        settings.snap = c.snap;
        engine.reset();
        const float target = 0.3f;
        const int chunksBefore = (c.lengthSamples - 1) / chunk; // the last chunk that ends short of the target
        const float ramping = chunksBefore > 0 ? sing (68.7f, chunksBefore) : 0.0f;
        EXPECT_NEAR (ramping, target * (float) (chunksBefore * chunk) / (float) c.lengthSamples, 1.0e-4f)
            << "snap " << c.snap;
        EXPECT_NEAR (sing (68.7f), target, 1.0e-5f) << "snap " << c.snap << " lands one chunk later";
    }
}

TEST_F (SnappingTest, ChangingSnapStopsTheGlideWhereItIs)
{
    settings.snap = 0.0f;
    const float halfway = sing (68.7f, 50); // 6400 of 28824 samples into a glide to +0.3
    ASSERT_NEAR (halfway, 0.3f * 6400.0f / 28824.0f, 1.0e-4f);

    // The glide restarts from where it stood, over the new length (7224 samples), instead of
    // jumping to its target.
    settings.snap = 0.5f;
    const float next = sing (68.7f);
    EXPECT_NEAR (next, halfway + (0.3f - halfway) * (float) chunk / 7224.0f, 1.0e-4f);
    EXPECT_NEAR (sing (68.7f, 7224 / chunk), 0.3f, 1.0e-5f);
}

TEST_F (SnappingTest, ARunningGlideKeepsItsTargetOnlyForAHundredthOfASemitone)
{
    // Snap 0: a 600.5 ms glide. Each case starts a glide to the first correction, lets `before`
    // chunks pass and asks for the second. A new correction within 0.01 st of a running glide's
    // target keeps that target; anything further away, or any change once the glide has
    // arrived, is a new target.
    struct Case
    {
        float first, second;
        int before;
        float target;
    };
    const int glideChunks = 28824 / chunk + 1;
    const Case cases[] {
        { 0.3f, 0.305f, 20, 0.3f },                // jitter while gliding: the target stays
        { 0.3f, 0.25f, 20, 0.25f },                // 5 cents away while gliding: a new target
        { 0.3f, 0.305f, glideChunks + 5, 0.305f }, // arrived: even half a cent is followed
    };
    for (const auto& c : cases)
    {
        settings.snap = 0.0f;
        engine.reset();
        sing (69.0f - c.first, c.before);
        sing (69.0f - c.second);
        EXPECT_NEAR (engine.glide.getTargetValue(), c.target, 1.0e-4f)
            << c.first << " then " << c.second << " after " << c.before << " chunks";
    }
}

TEST_F (SnappingTest, TheEngineSnapsWhatItHears)
{
    settings.mix = 1.0f;
    juce::AudioBuffer<float> buffer (2, 24000);
    for (int i = 0; i < buffer.getNumSamples(); ++i)
    {
        const float s = 0.2f * std::sin (6.2831853f * 452.0f * (float) i / (float) rate);
        buffer.setSample (0, i, s);
        buffer.setSample (1, i, s);
    }
    engine.process (buffer, settings);
    EXPECT_EQ (engine.heldNote, 69);
    EXPECT_NEAR (engine.glide.getTargetValue(), -12.0f * std::log2 (452.0f / 440.0f), 0.01f);
    EXPECT_EQ (engine.trackerLatency, engine.tracker.getLatencySamples());
    EXPECT_GE (engine.latencySamples, engine.trackerLatency);
}
} // namespace
