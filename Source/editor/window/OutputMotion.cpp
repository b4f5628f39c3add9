/*
 * Advances the art's level-following state once per UI tick from the output peak and turns that
 * state into sprite frames. The time constants are in seconds, so advance needs dt as real elapsed
 * time, which stepSeconds derives from tick timestamps.
 */
#include "editor/window/OutputMotion.h"

#include <juce_core/juce_core.h>

#include <cmath>

namespace brisel
{
namespace
{
    constexpr float onsetFloor = 0.0158f;
    constexpr float onsetRatio = 1.58f;
    constexpr double onsetGapSeconds = 0.12;
    constexpr double idleDelaySeconds = 1.0;
    constexpr float flashSettled = 0.01f;
    constexpr float flashFloor = 0.02f;
} // namespace

double OutputMotion::stepSeconds (double nowMs, double lastTickMs)
{
    if (lastTickMs <= 0.0)
        return firstStepSeconds;

    // A step from 1000 ms to 1033 ms is 0.033 s. A stalled timer is held to 0.25 s, and a clock
    // going back gives 0.
    return juce::jlimit (0.0, longestStepSeconds, (nowMs - lastTickMs) / 1000.0);
}

OutputMotion::Result OutputMotion::advance (float peak, double dt)
{
    Result result;
    outEnvelope = std::max ((float) std::exp (-dt / 0.3) * outEnvelope, peak);
    sinceOnset += dt;

    bool quiet = false;
    // The average is updated only after this test, so an onset compares the peak with the average
    // from before it. Peaks less than 0.12 s after an onset are not onsets.
    if (peak > onsetFloor && peak > onsetRatio * outAverage && sinceOnset > onsetGapSeconds)
    {
        flash = 1.0f;
        sinceOnset = 0.0;
        onsetSide = 1 - onsetSide;
        result.onset = true;
    }
    else
    {
        flash = (float) std::exp (-dt / 0.18) * flash;
        quiet = flash < flashSettled;
    }

    outAverage += (float) std::min (dt / 0.8, 1.0) * (peak - outAverage);

    bool newIdle = false;
    if (peak > quietLevel)
    {
        quietSeconds = 0.0;
    }
    else
    {
        quietSeconds += dt;
        // Idle needs no onset this tick, a faded flash, an envelope under the quiet level and more
        // than a second of quiet peaks.
        newIdle = quiet && outEnvelope < quietLevel && quietSeconds > idleDelaySeconds;
    }

    if (newIdle != idle)
    {
        idle = newIdle;
        result.idleChanged = true;
    }

    return result;
}

bool OutputMotion::wake()
{
    quietSeconds = 0.0;
    const bool wasIdle = idle;
    idle = false;
    return wasIdle;
}

float OutputMotion::artLevel() const
{
    // An envelope of 0.1 gives -20 dB, plus 42 is 22, so a level of about 0.61. Silence gives -58
    // and thus 0.
    const float level = outEnvelope > 0.0f ? std::max (20.0f * std::log10 (outEnvelope), -100.0f) + 42.0f : -58.0f;
    return juce::jlimit (0.0f, 1.0f, level / 36.0f);
}

int OutputMotion::glowFrame() const { return juce::roundToInt (artLevel() * 12.0f); }

int OutputMotion::logoStep() const { return juce::roundToInt (artLevel() * 8.0f); }

int OutputMotion::sparkleFrame() const
{
    const float s = flash < flashFloor ? 0.0f : std::min (flash, 1.0f);
    return juce::roundToInt (s * 12.0f);
}
} // namespace brisel
