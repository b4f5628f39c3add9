/*
 * Tests the scale tables and the helpers built on them. scaleSteps gives each scale's rising
 * semitone offsets, ending in -1. noteMask turns a key and scale into a 12-bit pitch-class mask.
 * nearest snaps a fractional MIDI note to the closest note a mask allows. maskOf builds the
 * expected masks by hand, and the local Scale enum gives scale indices in the order the engine's
 * table is expected to use.
 */
#include "engine/Scales.h"

#include <gtest/gtest.h>

#include <cmath>

namespace
{
using namespace tslv::scales;

// Sets bit p for each pitch class, so C is bit 0 and B is bit 11; for example, {0, 2} gives 0x5.
unsigned short maskOf (std::initializer_list<int> pitchClasses)
{
    unsigned mask = 0;
    for (int p : pitchClasses)
        mask |= 1u << p;
    return (unsigned short) mask;
}

// Only the positions matter, since the tests pass these values as plain ints into the engine's
// functions.
enum Scale
{
    chromatic,
    major,
    minor,
    harmonicMinor,
    melodicMinor,
    dorian,
    phrygian,
    lydian,
    mixolydian,
    locrian,
    majorPentatonic,
    minorPentatonic,
    blues
};

TEST (ScalesTest, EveryScaleStartsOnItsKeyRisesAndEndsWithMinusOne)
{
    for (int index = 0; index < numScales; ++index)
    {
        const int* steps = scaleSteps (index);
        EXPECT_EQ (steps[0], 0) << index;
        // Counting starts at 1 because entry 0 must be the key itself, offset 0.
        int count = 1;
        while (steps[count] >= 0)
        {
            EXPECT_GT (steps[count], steps[count - 1]) << index;
            EXPECT_LE (steps[count], 11) << index;
            ++count;
        }
        EXPECT_EQ (steps[count], -1) << index;
    }
    // Out-of-range scale indices are expected to clamp to the first and last scale.
    EXPECT_EQ (scaleSteps (-4), scaleSteps (chromatic));
    EXPECT_EQ (scaleSteps (99), scaleSteps (blues));
}

TEST (ScalesTest, ModesAndRelativeKeysShareTheirNotes)
{
    const auto cMajor = maskOf ({ 0, 2, 4, 5, 7, 9, 11 });
    struct Case
    {
        int key, scale;
        unsigned short expected;
    };
    const Case cases[] {
        { 0, chromatic, 0x0FFF },
        { 0, major, cMajor },
        { 9, minor, cMajor },      // A minor
        { 2, dorian, cMajor },     // D dorian
        { 4, phrygian, cMajor },   // E phrygian
        { 5, lydian, cMajor },     // F lydian
        { 7, mixolydian, cMajor }, // G mixolydian
        { 11, locrian, cMajor },   // B locrian
        { 9, harmonicMinor, maskOf ({ 9, 11, 0, 2, 4, 5, 8 }) },
        { 9, melodicMinor, maskOf ({ 9, 11, 0, 2, 4, 6, 8 }) },
        { 0, majorPentatonic, maskOf ({ 0, 2, 4, 7, 9 }) },
        { 9, minorPentatonic, maskOf ({ 0, 2, 4, 7, 9 }) }, // A minor pentatonic = C major pentatonic
        { 9, blues, maskOf ({ 9, 0, 2, 3, 4, 7 }) },
        { 14, major, maskOf ({ 11, 1, 3, 4, 6, 8, 10 }) }, // key clamped to B
        { -3, 20, maskOf ({ 0, 3, 5, 6, 7, 10 }) },        // C blues after clamping
    };
    for (const auto& c : cases)
        EXPECT_EQ (noteMask (c.key, c.scale), c.expected) << "key " << c.key << ", scale " << c.scale;
}

TEST (ScalesTest, NearestPicksTheClosestAllowedNoteAndTheLowerOnATie)
{
    const auto all = noteMask (0, chromatic);
    const auto cMajor = noteMask (0, major);
    const auto onlyC = maskOf ({ 0 });
    struct Case
    {
        unsigned short mask;
        float note;
        int expected;
    };
    // A tie goes to the lower note: 69.5 gives 69, and with only C allowed 66.0 gives 60. With
    // only C, -7.0 lies 5 from -12 and 7 from 0, so it gives -12. An empty mask or a NaN note
    // gives -1.
    const Case cases[] {
        { all, 69.4f, 69 },    { all, 69.5f, 69 },    { all, 69.51f, 70 },   { all, 68.6f, 69 },
        { cMajor, 61.0f, 60 }, { cMajor, 61.2f, 62 }, { cMajor, 65.4f, 65 }, { cMajor, 70.0f, 69 },
        { onlyC, 66.0f, 60 },  { onlyC, 66.5f, 72 },  { onlyC, -3.0f, 0 },   { onlyC, -7.0f, -12 },
        { 0, 60.0f, -1 },      { all, NAN, -1 },
    };
    for (const auto& c : cases)
        EXPECT_EQ (nearest (c.mask, c.note), c.expected) << "mask " << c.mask << ", note " << c.note;
}
} // namespace
