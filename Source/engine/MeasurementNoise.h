#pragma once

#include <cstdint>

namespace tslv
{
/** The noise the delay measurements play through the voice: a 32-bit linear congruential
    generator, uniform in -scale/2..scale/2. */
class MeasurementNoise
{
public:
    explicit MeasurementNoise (std::uint32_t seed) : state (seed) {}

    float next (double scale)
    {
        state = 1664525u * state + 1013904223u;
        return (float) (((double) (state >> 8) * (1.0 / 16777216.0) - 0.5) * scale);
    }

private:
    std::uint32_t state;
};
} // namespace tslv
