#pragma once

#include <cstdint>
#include <memory>

namespace tslv
{
/** A small band-limited tone oscillator: sine, saw, pulse, square and triangle, on a
    32-bit phase (2^32 = one cycle). The vocal chain does not use it. */
class Oscillator
{
public:
    enum Shape : int
    {
        sine = 0,
        saw = 1,
        pulse = 2,
        square = 3,
        triangle = 4
    };

    Oscillator();
    ~Oscillator();
    // Moving hands the state over; a moved-from oscillator is silent and ignores its setters.
    Oscillator (Oscillator&&) noexcept;
    Oscillator& operator= (Oscillator&&) noexcept;
    Oscillator (const Oscillator&) = delete;
    Oscillator& operator= (const Oscillator&) = delete;

    void setSampleRate (double rate);
    void setShape (Shape newShape);
    void setFrequency (double hz);
    void setPulseWidth (float width);
    void setPhase01 (double position);
    void reset();

    /** One sample; then the phase advances. Any shape outside the list gives 0. */
    float next();
    void render (float* out, int count);

    /** The frequency in Hz and the pulse width as a phase, as the setters left them. */
    double getFrequency() const;
    std::uint32_t getPulseWidth() const;

private:
    struct State;
    std::unique_ptr<State> state;
};
} // namespace tslv
