#pragma once

namespace tools
{
/** The voice's six pitch choices in semitones, in the order its step delays list them, and
    their pitch ratios. */
inline constexpr int choiceSemitones[6] { -12, -5, 0, 5, 7, 12 };
inline constexpr double choiceRatios[6] { 0.5, 0.7491535384383408, 1.0, 1.3348398541700344, 1.4983070768766815, 2.0 };
} // namespace tools
