#pragma once

namespace pitchdsp::detail
{
/** A second-order Butterworth section (RBJ cookbook form), one sample at a time. */
class biquad
{
public:
    static biquad lowpass (double cutoffHz, double sps);
    static biquad highpass (double cutoffHz, double sps);

    float operator() (float x)
    {
        const double y = b0 * x + z1;
        z1 = b1 * x - a1 * y + z2;
        z2 = b2 * x - a2 * y;
        return (float) y;
    }

private:
    double b0 = 1.0, b1 = 0.0, b2 = 0.0, a1 = 0.0, a2 = 0.0;
    double z1 = 0.0, z2 = 0.0;
};
} // namespace pitchdsp::detail
