/*
 * Maps the crush and shine amounts to the wet path's level trim and crush drive. The trim is a
 * bilinear read of a fixed 5 x 5 dB grid. Any drive beyond 12 dB is applied before the Distortion
 * unit, and three quarters of it is taken back after.
 */
#include "Voicing.h"

#include <algorithm>
#include <cmath>

namespace tslv::voicing
{
namespace
{
    // Row i is crush = i / 4, column j is shine = j / 4.
    constexpr float trimTable[5][5] {
        { 1.36f, -4.24f, -9.55f, -12.68f, -14.08f }, { -0.71f, -6.12f, -11.35f, -13.53f, -14.38f },
        { 1.2f, -4.53f, -11.29f, -13.29f, -13.95f }, { 4.78f, -0.52f, -7.24f, -13.05f, -13.67f },
        { 6.11f, 1.98f, -2.71f, -8.48f, -13.3f },
    };

    float gridPosition (float amount) { return amount < 0.0f ? 0.0f : 4.0f * std::min (amount, 1.0f); }

    float extraDriveDb (float crush) { return std::max (0.0f, crushDriveDb (crush) - 12.0f); }
} // namespace

float levelTrimDb (float crush, float shine)
{
    const float x = gridPosition (crush);
    // Capping the cell at 3 lets an amount of 1 (x = 4) read row 4 exactly, with fx = 1. For
    // example, crush 0.6 gives x = 2.4, cell 2 and fx = 0.4.
    const int i = std::min ((int) x, 3);
    const float fx = x - (float) i;
    const float y = gridPosition (shine);
    const int j = std::min ((int) y, 3);
    const float fy = y - (float) j;

    const float a0 = trimTable[i][j] + fy * (trimTable[i][j + 1] - trimTable[i][j]);
    const float a1 = trimTable[i + 1][j] + fy * (trimTable[i + 1][j + 1] - trimTable[i + 1][j]);
    return a0 + fx * (a1 - a0);
}

float crushDriveDb (float crush)
{
    const float x = crush / 0.6f;
    return x < 0.0f ? 0.0f : 24.0f * std::min (x, 1.0f);
}

float driveTrimGain (float crush) { return std::pow (10.0f, extraDriveDb (crush) / 20.0f); }

// For example, crush 0.45 gives 18 dB of drive and 6 dB extra, so about x2.0 before the unit and
// x0.60 after it.
float makeupTrimGain (float crush) { return std::pow (10.0f, -0.75f * extraDriveDb (crush) / 20.0f); }
} // namespace tslv::voicing
