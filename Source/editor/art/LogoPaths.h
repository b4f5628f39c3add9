#pragma once

// The header logo's outlines as SVG path data, generated from the DM Sans Bold
// outlines by tools/art/logo_paths.py (LogoPaths.cpp is its output). Path units are
// base-layout pixels with the origin at base point (300, 52).

namespace motion::logopaths
{
/** "CORVANTH" without its round letter: ink from x 11.38 to 348.81, y 16.55 to the baseline 51.45. */
extern const char* const letters;
/** The round letter: outer contour 33.4 x 34.9 centred at y 34, counter 20.2 x 23.2 wound opposite. */
extern const char* const ring;
/** Four-pointed star in the ring's counter, points 8.73 from the ring's centre. */
extern const char* const star;
/** Small four-pointed star (points 5.2 from its centre) up and right of the ring. */
extern const char* const twinkle;
/** Eleven slanted hairline cuts, 1.6 wide, from y 15.12 to 52.88. */
extern const char* const cuts;
} // namespace motion::logopaths
