/*
 * Turns a key and scale into a 12-bit mask of allowed pitch classes, and snaps a fractional MIDI
 * note to the nearest allowed one. Each table row ends at -1, which is where noteMask's loop
 * stops; nearest tests nearby whole notes against the mask.
 */
#include "Scales.h"

#include <algorithm>
#include <cmath>

namespace tslv::scales
{
namespace
{
    // Each row: the steps, then -1, then zeros.
    const int steps[numScales][13] {
        { 0, 1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, -1 }, // Chromatic
        { 0, 2, 4, 5, 7, 9, 11, -1 },                 // Major
        { 0, 2, 3, 5, 7, 8, 10, -1 },                 // Minor
        { 0, 2, 3, 5, 7, 8, 11, -1 },                 // Harm minor
        { 0, 2, 3, 5, 7, 9, 11, -1 },                 // Mel minor
        { 0, 2, 3, 5, 7, 9, 10, -1 },                 // Dorian
        { 0, 1, 3, 5, 7, 8, 10, -1 },                 // Phrygian
        { 0, 2, 4, 6, 7, 9, 11, -1 },                 // Lydian
        { 0, 2, 4, 5, 7, 9, 10, -1 },                 // Mixolydian
        { 0, 1, 3, 5, 6, 8, 10, -1 },                 // Locrian
        { 0, 2, 4, 7, 9, -1 },                        // Maj penta
        { 0, 3, 5, 7, 10, -1 },                       // Min penta
        { 0, 3, 5, 6, 7, 10, -1 },                    // Blues
    };

    // Adding 12 after the remainder keeps negative notes in 0..11: -1 gives 11.
    int pitchClass (int note) { return ((note % 12) + 12) % 12; }
} // namespace

const int* scaleSteps (int index) { return steps[std::clamp (index, 0, numScales - 1)]; }

unsigned short noteMask (int key, int scale)
{
    const int root = std::clamp (key, 0, 11);
    unsigned mask = 0;
    // (root + step) wraps by 12, so key 9 with step 4 sets bit 1.
    for (const int* step = scaleSteps (scale); *step >= 0; ++step)
        mask |= 1u << ((root + *step) % 12);
    return (unsigned short) mask;
}

int nearest (unsigned short mask, float note)
{
    if (mask == 0 || !std::isfinite (note))
        return -1;

    // The window c-6..c+7 spans 14 notes and so covers every pitch class, which means any
    // non-empty mask yields a note; for 60.5 it tests 54..67.
    const int c = (int) std::floor (note);
    int found = -1;
    float bestDistance = 1.0e9f;
    for (int k = c - 6; k <= c + 7; ++k)
    {
        if ((mask & (1u << pitchClass (k))) == 0)
            continue;
        const float distance = std::abs ((float) k - note);
        if (distance < bestDistance) // strictly: of two equally near notes the lower stays
        {
            bestDistance = distance;
            found = k;
        }
    }
    return found;
}
} // namespace tslv::scales
