#pragma once

namespace tslv
{
/** Finds the pitch of the incoming voice and how late its answers are.
    Pass-through until the detector lands: it never reports a pitch and adds no latency. */
class PitchTracker
{
public:
    void prepare (double) {}
    void reset() { hz = 0.0f; }
    bool push (const float*, int) { return false; }

    float getHz() const { return hz; }
    float getClarity() const { return 0.0f; }
    int getLatencySamples() const { return 0; }
    int getWindowCentreSamples() const { return 0; }

private:
    float hz = 0.0f;
};
} // namespace tslv
