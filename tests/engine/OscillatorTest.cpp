/*
 * Drives the oscillator in blocks through a small render helper and checks it against references
 * built from the same truncated 32-bit phase increment, floor(hz × 2^32 / rate), so reference and
 * output stay in phase over thousands of samples. Level, frequency and clamping checks read the
 * output or getters directly. The aliasing check compares single-bin spectral power between the
 * smoothed and naive waveforms. The move test relies on a moved-from oscillator staying usable and
 * silent.
 */
#include "engine/Oscillator.h"

#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <vector>

namespace
{
using tslv::Oscillator;

// One full turn of the 32-bit phase accumulator, 2^32, so a phase, increment or pulse width is a
// fraction of a cycle times this value.
constexpr double cycle = 4294967296.0;

std::vector<float> render (Oscillator& oscillator, int count)
{
    std::vector<float> out ((size_t) count);
    oscillator.render (out.data(), count);
    return out;
}

/** Power at one frequency, through a Hann window so the strong harmonics do not leak. */
double powerAt (const std::vector<float>& x, double hz, double rate)
{
    const double w = 2.0 * M_PI * hz / rate;
    double re = 0.0, im = 0.0;
    const double n = (double) x.size();
    for (size_t i = 0; i < x.size(); ++i)
    {
        const double window = 0.5 - 0.5 * std::cos (2.0 * M_PI * (double) i / n);
        re += window * x[i] * std::cos (w * (double) i);
        im += window * x[i] * std::sin (w * (double) i);
    }
    return re * re + im * im;
}

// With no sample rate set, a new oscillator outputs a constant -1 and reports 110 Hz.
TEST (OscillatorTest, ANewOscillatorIsASawStandingStill)
{
    Oscillator oscillator;
    for (float s : render (oscillator, 256))
        EXPECT_EQ (s, -1.0f);
    EXPECT_EQ (oscillator.getFrequency(), 110.0);
}

TEST (OscillatorTest, FrequencyAndPulseWidthAreClamped)
{
    Oscillator oscillator;
    oscillator.setSampleRate (48000.0);
    struct Case
    {
        double requested, expected;
    };
    // At 48 kHz the frequency is held to between 0.01 Hz and 21600 Hz, which is 0.45 of the rate.
    // NaN falls to the low bound and infinity to the high one.
    for (const auto& c : { Case { 0.0, 0.01 }, Case { 30000.0, 21600.0 }, Case { -5.0, 0.01 }, Case { 440.0, 440.0 },
                           Case { NAN, 0.01 }, Case { INFINITY, 21600.0 } })
    {
        oscillator.setFrequency (c.requested);
        EXPECT_DOUBLE_EQ (oscillator.getFrequency(), c.expected) << c.requested;
    }

    struct WidthCase
    {
        float requested, expected;
    };
    // Width is held to between 0.02 and 0.98 and stored as a fraction of the cycle, so 0.25 reads
    // back as 1073741824.
    for (const auto& c : { WidthCase { 1.0f, 0.98f }, WidthCase { 0.0f, 0.02f }, WidthCase { 0.25f, 0.25f } })
    {
        oscillator.setPulseWidth (c.requested);
        EXPECT_EQ (oscillator.getPulseWidth(), (std::uint32_t) (cycle * c.expected)) << c.requested;
    }
}

TEST (OscillatorTest, RunsAtTheRateItIsGiven)
{
    // 441 Hz is one cycle per 100 samples at 44.1 kHz (the rate used for anything not positive)
    // and one per 200 at 88.2 kHz: count the sine's upward zero crossings.
    struct Case
    {
        double rate;
        int samplesPerCycle;
    };
    // A tolerance of one crossing allows for a crossing that lands on the very first or last
    // sample.
    for (const auto& c : { Case { 0.0, 100 }, Case { -48000.0, 100 }, Case { 88200.0, 200 } })
    {
        Oscillator oscillator;
        oscillator.setShape (Oscillator::sine);
        oscillator.setSampleRate (c.rate);
        oscillator.setFrequency (441.0);
        const auto out = render (oscillator, 100 * c.samplesPerCycle);
        int cycles = 0;
        for (size_t i = 1; i < out.size(); ++i)
            cycles += out[i - 1] < 0.0f && out[i] >= 0.0f ? 1 : 0;
        EXPECT_NEAR (cycles, 100, 1) << c.rate;
    }
}

TEST (OscillatorTest, SineFollowsTheTableClosely)
{
    Oscillator oscillator;
    oscillator.setSampleRate (48000.0);
    oscillator.setShape (Oscillator::sine);
    oscillator.setFrequency (1000.0);
    const auto out = render (oscillator, 4800);
    // This is floor(1000 × 2^32 / 48000) = 89478485, the increment the oscillator itself uses, so
    // the 1e-5 bound measures table error only, not phase drift.
    const double increment = std::floor (1000.0 * cycle / 48000.0);
    for (size_t i = 0; i < out.size(); ++i)
    {
        const double phase = std::fmod ((double) i * increment, cycle) / cycle;
        ASSERT_NEAR (out[i], std::sin (2.0 * M_PI * phase), 1.0e-5) << i;
    }
}

TEST (OscillatorTest, PhaseIsSetAsAFractionOfACycle)
{
    Oscillator oscillator;
    oscillator.setShape (Oscillator::sine);
    struct Case
    {
        double position;
        float expected;
    };
    // Positions wrap to one cycle: -0.75 and 0.25 both give the peak, 1.5 gives the half-cycle
    // zero, and 2.75 gives the trough. The first next() returns the value at the set phase.
    for (const auto& c : { Case { 0.25, 1.0f }, Case { -0.75, 1.0f }, Case { 1.5, 0.0f }, Case { 2.75, -1.0f } })
    {
        oscillator.setPhase01 (c.position);
        EXPECT_NEAR (oscillator.next(), c.expected, 1.0e-6f) << c.position;
    }
    oscillator.setPhase01 (0.25);
    // reset() returns the phase to zero even after an explicit setPhase01.
    oscillator.reset();
    EXPECT_NEAR (oscillator.next(), 0.0f, 1.0e-6f);
}

TEST (OscillatorTest, ShapesHaveTheirLevelsAndAnUnknownShapeIsSilent)
{
    struct Case
    {
        int shape;
        float pulseWidth;
        double mean, peak;
    };
    // Pulse at width 0.25 is high for a quarter of the cycle and low for three quarters, so its
    // mean is 0.25 - 0.75 = -0.5. Square ignores the width and averages 0. Shape 7 is outside the
    // enum and renders silence.
    const Case cases[] {
        { Oscillator::sine, 0.5f, 0.0, 1.0 },     { Oscillator::saw, 0.5f, 0.0, 1.0 },
        { Oscillator::pulse, 0.25f, -0.5, 1.0 },  { Oscillator::square, 0.25f, 0.0, 1.0 },
        { Oscillator::triangle, 0.5f, 0.0, 1.0 }, { 7, 0.5f, 0.0, 0.0 },
    };
    for (const auto& c : cases)
    {
        Oscillator oscillator;
        oscillator.setSampleRate (48000.0);
        oscillator.setShape ((Oscillator::Shape) c.shape);
        oscillator.setPulseWidth (c.pulseWidth);
        oscillator.setFrequency (100.0); // 480 samples a cycle
        const auto out = render (oscillator, 48000);
        double sum = 0.0, peak = 0.0;
        for (float s : out)
        {
            sum += s;
            peak = std::max (peak, (double) std::abs (s));
        }
        EXPECT_NEAR (sum / (double) out.size(), c.mean, 0.01) << "shape " << c.shape;
        EXPECT_NEAR (peak, c.peak, 0.02) << "shape " << c.shape;
    }
}

TEST (OscillatorTest, EdgesAreSmoothedSoLittleAliasesBackDown)
{
    // At 1234.5 Hz and 48 kHz the 39th harmonic (48145.5 Hz) folds back to 145.5 Hz, far from
    // every true harmonic. The naive waves put it there at full strength.
    constexpr double rate = 48000.0, hz = 1234.5, alias = 39 * hz - rate;
    // These are the unsmoothed waveforms at phase fraction t. Saw ramps from -1 to 1, square is +1
    // for the first half, and triangle starts at 0 and peaks at t = 0.25.
    auto naive = [] (int shape, double t)
    {
        switch (shape)
        {
            case Oscillator::saw:
                return 2.0 * t - 1.0;
            case Oscillator::square:
                return t < 0.5 ? 1.0 : -1.0;
            default:
                return t < 0.25 ? 4.0 * t : (t < 0.75 ? 2.0 - 4.0 * t : 4.0 * t - 4.0);
        }
    };
    for (int shape : { (int) Oscillator::saw, (int) Oscillator::square, (int) Oscillator::triangle })
    {
        Oscillator oscillator;
        oscillator.setSampleRate (rate);
        oscillator.setShape ((Oscillator::Shape) shape);
        oscillator.setFrequency (hz);
        const auto smoothed = render (oscillator, 48000);

        const double increment = std::floor (hz * cycle / rate);
        std::vector<float> reference (smoothed.size());
        for (size_t i = 0; i < reference.size(); ++i)
            reference[i] = (float) naive (shape, std::fmod ((double) i * increment, cycle) / cycle);

        // Both signals are 48000 samples through the same window, so the raw power ratio at 145.5
        // Hz gives the reduction directly.
        const double reductionDb =
            10.0 * std::log10 (powerAt (reference, alias, rate) / powerAt (smoothed, alias, rate));
        EXPECT_GT (reductionDb, 20.0) << "shape " << shape;
    }
}

TEST (OscillatorTest, AMovedFromOscillatorIsSilentAndTheNewOneCarriesOn)
{
    Oscillator original;
    original.setShape (Oscillator::square);
    original.setFrequency (441.0);
    Oscillator moved (std::move (original));
    EXPECT_EQ (moved.getFrequency(), 441.0);
    moved.next();
    EXPECT_EQ (moved.next(), 1.0f) << "past the rounded edge at phase 0";

    // The moved-from object accepts calls but keeps outputting 0.
    original.setFrequency (200.0); // ignored, and nothing breaks
    EXPECT_EQ (original.next(), 0.0f);

    // Move assignment carries the state back, frequency included.
    original = std::move (moved);
    EXPECT_EQ (original.getFrequency(), 441.0);
}
} // namespace
