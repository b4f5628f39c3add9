#include "engine/Voicing.h"
#include "engine/Level.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <vector>

TEST (Voicing, LevelTrimReadsTheTableBilinearly)
{
    struct Row
    {
        float crush, shine, trimDb;
    };
    const Row rows[] {
        { 0.0f, 0.0f, 1.36f },                        // first cell
        { 1.0f, 1.0f, -13.3f },                       // last cell, fx = fy = 1
        { 0.5f, 0.25f, -4.53f },                      // a grid point
        { 0.125f, 0.375f, -7.815f },                  // between four cells
        { 0.25f, 0.875f, (-13.53f - 14.38f) / 2.0f }, // along a row
        { 0.875f, 0.0f, (4.78f + 6.11f) / 2.0f },     // along a column
        { -0.5f, 2.0f, -14.08f },                     // clamped to the table
        { 0.35f, 0.6f, -12.1692f },                   // the defaults
    };
    for (const auto& row : rows)
        EXPECT_NEAR (tslv::voicing::levelTrimDb (row.crush, row.shine), row.trimDb, 0.02f)
            << row.crush << ", " << row.shine;
}

TEST (Voicing, CrushDriveAndItsTrims)
{
    struct Row
    {
        float crush, driveDb, preDb, postDb;
    };
    for (const auto& row :
         { Row { -0.1f, 0.0f, 0.0f, 0.0f }, Row { 0.0f, 0.0f, 0.0f, 0.0f }, Row { 0.3f, 12.0f, 0.0f, 0.0f },
           Row { 0.45f, 18.0f, 6.0f, -4.5f }, Row { 0.6f, 24.0f, 12.0f, -9.0f }, Row { 1.0f, 24.0f, 12.0f, -9.0f } })
    {
        EXPECT_NEAR (tslv::voicing::crushDriveDb (row.crush), row.driveDb, 1e-4f) << row.crush;
        EXPECT_NEAR (20.0f * std::log10 (tslv::voicing::driveTrimGain (row.crush)), row.preDb, 1e-4f) << row.crush;
        EXPECT_NEAR (20.0f * std::log10 (tslv::voicing::makeupTrimGain (row.crush)), row.postDb, 1e-4f) << row.crush;
    }
}

TEST (Level, RampsLinearlyToEachNewGainAndLeavesUnityAlone)
{
    tslv::Level level;
    level.gain.reset (48000.0, 0.02); // 960 steps

    // At unity with no ramp the samples are not touched at all, not even multiplied by 1.
    std::vector<float> left { 0.5f, std::numeric_limits<float>::quiet_NaN(), -0.25f }, right (left);
    level.apply (left.data(), right.data(), 3, 0.0f);
    EXPECT_EQ (left[0], 0.5f);
    EXPECT_TRUE (std::isnan (left[1]));

    // +6 dB: 960 linear steps, the first one applied to the first sample.
    const float target = std::pow (10.0f, 6.0f / 20.0f);
    std::vector<float> ones (1200, 1.0f), alsoOnes (1200, 1.0f);
    level.apply (ones.data(), alsoOnes.data(), 1200, 6.0f);
    for (int i = 0; i < 960; ++i)
        ASSERT_NEAR (ones[(size_t) i], 1.0f + (target - 1.0f) * (float) (i + 1) / 960.0f, 1e-4f) << i;
    for (int i = 960; i < 1200; ++i)
        ASSERT_EQ (ones[(size_t) i], target);
    EXPECT_EQ (ones, alsoOnes);

    // -100 dB and below is silence.
    std::vector<float> more (1000, 1.0f), moreRight (1000, 1.0f);
    level.apply (more.data(), moreRight.data(), 1000, -120.0f);
    EXPECT_EQ (more.back(), 0.0f);
}
