#pragma once

#include <cstdint>

namespace pitchdsp
{
/** A band-limited triangle wave read at a 32-bit phase (2^32 = one cycle). It starts at 0
    rising, peaks at +1 a quarter cycle in and bottoms at -1 three quarters in; each corner
    is rounded by a two-sample polynomial (integrated band-limited step) so the wave does
    not alias. */
struct triangle_synth
{
    float operator() (std::uint32_t phase, std::uint32_t increment) const;
};
} // namespace pitchdsp
