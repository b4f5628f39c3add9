#pragma once

namespace tslv::voicing
{
/** Wet level trim in dB over (crush, shine), a bilinear read of a 5 x 5 table. */
float levelTrimDb (float crush, float shine);

/** Drive of the crush stage in dB: 0 to 24 dB over the first 60 % of crush. */
float crushDriveDb (float crush);

/** Gain before and after the Distortion unit for the drive beyond 12 dB (linear). */
float driveTrimGain (float crush);
float makeupTrimGain (float crush);
} // namespace tslv::voicing
