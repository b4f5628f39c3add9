#pragma once

#include <array>

namespace tslv
{
/** The pitch and formant shifter of the wet path.
    Pass-through until the shifter lands: it leaves the audio as it is and adds no delay. */
class RbVoice
{
public:
    void prepare (double, int, bool) {}
    void reset() {}
    void process (const float* const*, float* const*, int, bool) {}
    void setFormantScale (double) {}

    double requestedRatio = 1.0;
    int trackerLagBlocks = 0;
    int blockSize = 512;
    int delaySamples = 0;
};

/** Extra delay of the voice at each pitch choice relative to no shift. */
inline std::array<int, 6> measureStepDelays (double, bool) { return {}; }
} // namespace tslv
