/*
 * Generates band-limited tones on a 32-bit phase that advances by a per-sample increment and wraps
 * at 2^32, one cycle, by plain unsigned overflow. The state sits behind a pointer, so a moved-from
 * oscillator has none and every method checks for it. The sine reads an interpolated table, the
 * saw and pulse get polynomial step corrections at their jumps, and the triangle comes from the Q
 * library. Set the sample rate before the frequency, since setFrequency clamps against the current
 * rate.
 */
#include "Oscillator.h"

#include <q/detail/sin_table.hpp>
#include <q/synth/triangle_osc.hpp>

#include <algorithm>
#include <cmath>

namespace tslv
{
struct Oscillator::State
{
    std::uint32_t phase = 0;
    std::uint32_t increment = 0;
    std::uint32_t pulseWidth = 0x80000000u;
    Shape shape = saw;
    float sampleRate = 44100.0f;
    double frequency = 110.0;
};

namespace
{
    constexpr double cycle = 4294967296.0; // 2^32

    std::uint32_t incrementFor (double frequency, float sampleRate)
    {
        // At 110 Hz and 44100 Hz this gives about 10,713,070 phase units per sample.
        return (std::uint32_t) (frequency * cycle / sampleRate);
    }

    // Two-sample polynomial correction of a downward step of 2 at phase 0: non-zero only in
    // the sample just after the wrap and the sample just before it.
    float blep (std::uint32_t p, std::uint32_t d)
    {
        // Just past the wrap, t runs from 0 to 1 and the correction goes from -1 up to 0.
        if (p < d)
        {
            const float t = (float) p / (float) d;
            return 2.0f * t - t * t - 1.0f;
        }
        // This is the last sample before the wrap, where the correction rises from 0 towards 1.
        if (d > 0 && p > 0xFFFFFFFFu - d) // p + d wraps past 2^32
        {
            const float t = -(float) (0xFFFFFFFFu - p) / (float) d;
            return t * t + 2.0f * t + 1.0f;
        }
        return 0.0f;
    }

    float sineAt (std::uint32_t p)
    {
        const auto& table = cycfi::q::detail::sin_table; // 1024 segments and the first entry again
        // The top 10 bits choose one of 1024 segments, so index + 1 can reach 1024, the repeated
        // first entry.
        const std::uint32_t index = p >> 22;
        const float fraction = (float) (p & 0x3FFFFFu) / 4194304.0f; // low 22 bits
        const float a = table[index], b = table[index + 1];
        return a + (b - a) * fraction;
    }

    float pulseAt (std::uint32_t p, std::uint32_t d, std::uint32_t width)
    {
        const float naive = p < width ? 1.0f : -1.0f;
        // Naive is +1 below the width, so the step at phase 0 goes up and takes the correction
        // with the opposite sign to the saw's. Unsigned p - width places the downward step at the
        // width, whatever its value.
        return naive + blep (p, d) - blep (p - width, d);
    }
} // namespace

Oscillator::Oscillator() : state (std::make_unique<State>()) {}
Oscillator::~Oscillator() = default;
Oscillator::Oscillator (Oscillator&&) noexcept = default;
Oscillator& Oscillator::operator= (Oscillator&&) noexcept = default;

void Oscillator::setSampleRate (double rate)
{
    if (state == nullptr)
        return;
    state->sampleRate = rate > 0.0 ? (float) rate : 44100.0f;
    state->increment = incrementFor (state->frequency, state->sampleRate);
}

void Oscillator::setShape (Shape newShape)
{
    if (state != nullptr)
        state->shape = newShape;
}

void Oscillator::setFrequency (double hz)
{
    if (state == nullptr)
        return;
    // std::clamp would pass a NaN through; the lowest frequency stands in for it.
    const double highest = 0.45 * state->sampleRate;
    // The upper limit comes from the current sample rate, and setSampleRate does not clamp again.
    const double clamped = std::isnan (hz) ? 0.01 : std::clamp (hz, 0.01, highest);
    // An unchanged frequency keeps the increment it already has.
    if (clamped == state->frequency)
        return;
    state->frequency = clamped;
    state->increment = incrementFor (clamped, state->sampleRate);
}

void Oscillator::setPulseWidth (float width)
{
    if (state == nullptr)
        return;
    const float clamped = std::isnan (width) ? 0.5f : std::clamp (width, 0.02f, 0.98f);
    // A width of 0.5 gives 0x80000000, the same as the square.
    state->pulseWidth = (std::uint32_t) (cycle * clamped);
}

void Oscillator::setPhase01 (double position)
{
    if (state == nullptr || !std::isfinite (position))
        return;
    const double fraction = position - std::floor (position);
    // A fraction just below 1 can round up to a whole cycle; that is phase 0.
    state->phase = fraction * cycle >= cycle ? 0u : (std::uint32_t) (fraction * cycle);
}

void Oscillator::reset()
{
    if (state != nullptr)
        state->phase = 0;
}

float Oscillator::next()
{
    if (state == nullptr)
        return 0.0f;

    const std::uint32_t p = state->phase, d = state->increment;
    float out = 0.0f;
    switch (state->shape)
    {
        case sine:
            out = sineAt (p);
            break;
        case saw:
            // p / 2^31 - 1 maps the phase onto -1..1, and subtracting the correction smooths the
            // drop from +1 to -1.
            out = (float) (p * (1.0 / 2147483648.0) - 1.0) - blep (p, d);
            break;
        case pulse:
            out = pulseAt (p, d, state->pulseWidth);
            break;
        case square:
            out = pulseAt (p, d, 0x80000000u);
            break;
        case triangle:
            out = cycfi::q::triangle (cycfi::q::phase (p, cycfi::q::direct_unit),
                                      cycfi::q::phase (d, cycfi::q::direct_unit));
            break;
        default:
            break;
    }
    state->phase = p + d;
    return out;
}

void Oscillator::render (float* out, int count)
{
    for (int i = 0; i < count; ++i)
        out[i] = next();
}

double Oscillator::getFrequency() const { return state != nullptr ? state->frequency : 0.0; }
std::uint32_t Oscillator::getPulseWidth() const { return state != nullptr ? state->pulseWidth : 0u; }
} // namespace tslv
