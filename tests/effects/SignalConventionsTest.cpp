#include "effects/SignalConventions.h"

#include <gtest/gtest.h>

#include <cmath>

namespace aw = orlensound::airwindows;
namespace conv = orlensound::airwindows::conventions;

TEST (SignalConventions, DitherStateSkipsAZeroDraw)
{
    // Seed 7314 makes the generator's first 15-bit value 0 and its second 17656.
    aw::detail::Random random (7314);
    const aw::detail::RandomScope scope (random);
    EXPECT_EQ (conv::drawDitherState(), 4294967296u - 17656u);
}

TEST (SignalConventions, DenormalGuardReplacesOnlyNearSilence)
{
    const std::uint32_t state = 4000000000u;
    const double noise = 4000000000.0 * 1.18e-17;
    struct Case
    {
        double in, out;
    };
    for (const auto& c : { Case { 0.0, noise }, Case { -0.0, noise }, Case { 1e-23, noise }, Case { -1.1e-23, noise },
                           Case { 1.18e-23, 1.18e-23 }, Case { -2e-23, -2e-23 }, Case { 0.5, 0.5 } })
        EXPECT_EQ (conv::guardDenormal (c.in, state), c.out) << c.in;
}

TEST (SignalConventions, DitherStateAdvancesByXorShift)
{
    std::uint32_t s = 1;
    conv::advanceDither (s);
    EXPECT_EQ (s, 270369u); // 1 ^ 1<<13 = 8193; >>17 adds nothing; 8193 ^ 8193<<5
    conv::advanceDither (s);
    EXPECT_EQ (s, 67634689u); // the left shifts drop bits past 32
}

TEST (SignalConventions, FloatDitherMovesBySubUlpNoiseAtEveryScale)
{
    // The noise spans about +-0.91 of a float step at the sample's own exponent: a value half-way
    // between two floats lands on either one about equally often, a float never moves by more
    // than one step, and the 64-bit path only advances the state.
    for (const double scale : { 1.0, 0x1p-20, 0x1p+6, -1.0 })
    {
        SCOPED_TRACE (scale);
        const float below = (float) (0.75 * scale);
        const double step = (double) std::nextafter (below, below > 0 ? INFINITY : -INFINITY) - (double) below;
        const double halfway = (double) below + 0.5 * step;

        std::uint32_t state = 123456789u;
        int above = 0;
        int moved = 0;
        const int draws = 4000;
        for (int i = 0; i < draws; ++i)
        {
            const float h = conv::ditherToFloat (halfway, state);
            ASSERT_TRUE (h == below || (double) h == (double) below + step);
            above += h != below ? 1 : 0;

            const float exact = conv::ditherToFloat ((double) below, state);
            ASSERT_LE (std::fabs ((double) exact - (double) below), std::fabs (step));
            moved += exact != below ? 1 : 0;
        }
        EXPECT_NEAR ((double) above / draws, 0.5, 0.05);
        EXPECT_NEAR ((double) moved / draws, 0.45, 0.05); // |noise| > half a step: 1 - 0.5 / 0.91

        std::uint32_t plain = 99u, expected = 99u;
        EXPECT_EQ (conv::finishSample<double> (halfway, plain), halfway);
        conv::advanceDither (expected);
        EXPECT_EQ (plain, expected);
    }
}

TEST (SignalConventions, FloatDitherMatchesTheLongDoubleFormulaAtTheEdgesOfTheFloatRange)
{
    // The exponent is read from the float's bits and the scale built as a double; both must
    // agree with frexp and a long double ldexp, including zeros, denormals and overflow.
    auto reference = [] (double x, std::uint32_t& state)
    {
        int exponent = 0;
        std::frexp ((float) x, &exponent);
        conv::advanceDither (state);
        const double centred = (double) state - 2147483647.0;
        const conv::Wide noise = (conv::Wide) centred * 5.5e-36L * std::ldexp ((conv::Wide) 1, exponent + 62);
        return (float) (double) ((conv::Wide) x + noise);
    };
    const double values[] { 0.0,    -0.0,   0x1p-149, -0x1p-149, 0x1.fffffcp-127, 0x1p-126,       0x1p-127,
                            1e-30,  0.3,    -0.75,    1.0,       3.0e38,          0x1.fffffep127, 3.5e38,
                            -1e300, 1e-300, INFINITY, -INFINITY };
    for (double x : values)
    {
        std::uint32_t a = 2463534242u, b = 2463534242u;
        for (int i = 0; i < 64; ++i)
        {
            const float got = conv::ditherToFloat (x, a), want = reference (x, b);
            ASSERT_TRUE (got == want || (std::isnan (got) && std::isnan (want))) << x << " draw " << i;
        }
    }
}
