#pragma once

#include "TestSignals.h"

#include <string>
#include <vector>

namespace bench
{
/** One pitch reading: the time of the last sample the tracker had seen, and its pitch (0 = none). */
struct Reading
{
    double time;
    float hz;
};

struct TrackerRun
{
    std::vector<Reading> readings;
    int latencySamples = -1; // what the tracker reports about itself; -1 when it does not
};

/** Our tracker, fed in chunks of 128 samples as the engine feeds it. */
TrackerRun runOurTracker (const TestSignal& signal);

bool haveReference();
std::string referenceName();

/** aubio's YIN-FFT tracker (window 2048, hop 256); empty when the tool was built without aubio. */
TrackerRun runReference (const TestSignal& signal);
} // namespace bench
