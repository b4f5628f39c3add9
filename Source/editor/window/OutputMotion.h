#pragma once

namespace brisel
{
/** What the editor's art makes of the output level, tick by tick: a peak envelope, a slow
    average, onsets with a decaying flash, and whether the output has gone quiet long
    enough for the UI timer to slow down. Message thread only. */
struct OutputMotion
{
    float outEnvelope = 0.0f; // jumps to each peak, falls with a 0.3 s time constant
    float outAverage = 0.0f;  // follows the peak with a 0.8 s time constant
    float flash = 0.0f;       // 1 at an onset, falls with a 0.18 s time constant
    double quietSeconds = 0.0;
    double sinceOnset = 1.0;
    int onsetSide = 0; // flips at every onset, so the side sprites swap
    bool idle = false;

    static constexpr double firstStepSeconds = 1.0 / 30.0;
    static constexpr double longestStepSeconds = 0.25;
    static constexpr float quietLevel = 3.16e-4f;

    struct Result
    {
        bool onset = false;
        bool idleChanged = false;
    };

    /** Seconds since the last tick (lastTickMs 0: none yet), clamped to 0..0.25. */
    static double stepSeconds (double nowMs, double lastTickMs);

    /** One tick with the output peak since the previous one. */
    Result advance (float peak, double dt);

    /** Something changed that the editor has yet to show: the quiet time starts again and
        idling ends. True when the editor was idle. */
    bool wake();

    /** Glow and side-sprite frames (0..12) and the logo step (0..8) for this state. */
    int glowFrame() const;
    int logoStep() const;
    int sparkleFrame() const;
    /** Variant of the left side sprite; the right one shows the other. */
    int leftSparkleVariant() const { return onsetSide > 0 ? 1 : 0; }
    int rightSparkleVariant() const { return onsetSide <= 0 ? 1 : 0; }

    /** The art level of the envelope, 0 at -42 dBFS and below, 1 at -6 dBFS and above. */
    float artLevel() const;
};
} // namespace brisel
