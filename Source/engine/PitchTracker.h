#pragma once

#include <memory>

namespace tslv
{
/** Finds the pitch of the incoming voice, chunk by chunk, and how late its answers are.

    The Q library's signal conditioner cleans and gates the voice and its pitch detector
    estimates the fundamental. On top the tracker accepts only pitches in range with a clear period,
    forgets the estimate when the gate closes, and measures once per sample rate (cached
    for the whole process) how far its estimates lag a sung test phrase. */
class PitchTracker
{
public:
    PitchTracker();
    ~PitchTracker();
    PitchTracker (const PitchTracker&) = delete;
    PitchTracker& operator= (const PitchTracker&) = delete;

    /** Rebuilds the analysis for the rate (not positive: 44100) and looks up or measures
        the latency. Not real-time safe; the first call for a rate analyses 3 s of audio. */
    void prepare (double sampleRate);

    /** Forgets the current estimate; the analysis history stays. */
    void reset();

    /** Feeds samples and updates the pitch; true when at least one new estimate was made.
        Real-time safe. Does nothing before the first prepare. */
    bool push (const float* samples, int count);

    /** Pitch in Hz, 0 when unvoiced. */
    float getHz() const;
    float getClarity() const;
    int getLatencySamples() const;
    int getWindowCentreSamples() const;

    /** The pitch reported for a detector estimate: the frequency while the gate is open, the
        frequency lies within 30..2800 Hz and the clarity is at least 0.6; otherwise 0. */
    static float acceptedPitch (float frequency, float clarity, bool gateOpen);

    /** The latency measured afresh at a rate, past the cache: what a first prepare would measure. */
    static int measureLatency (double sampleRate);

    /** How many latency measurements this process has run; each rate is measured once. */
    static int latencyMeasurementsRun();

private:
    struct State;
    std::unique_ptr<State> state;
};
} // namespace tslv
