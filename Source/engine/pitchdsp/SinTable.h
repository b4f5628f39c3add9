#pragma once

#include <array>

namespace pitchdsp::detail
{
/** One cycle of a sine in 1024 segments: entry k is sin(2πk / 1024); entry 1024 repeats
    entry 0 so that interpolating past the last segment needs no wrap. */
extern const std::array<float, 1025> sin_table;
} // namespace pitchdsp::detail
