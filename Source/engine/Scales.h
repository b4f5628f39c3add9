#pragma once

namespace tslv::scales
{
constexpr int numScales = 13;

/** Semitone steps of scale `index` (the "scale" parameter's choice, clamped to 0..12) above
    its key note: the first is 0 and the list ends with -1. */
const int* scaleSteps (int index);

/** Bit p (p = 0 for C .. 11 for B) is set when pitch class p belongs to the scale on the key
    (key clamped to 0..11, scale to 0..12). */
unsigned short noteMask (int key, int scale);

/** The allowed note nearest to `note` (MIDI numbers), the lower one of two equally near;
    -1 when the mask allows nothing or the note is not a number. */
int nearest (unsigned short mask, float note);
} // namespace tslv::scales
