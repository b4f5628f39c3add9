#pragma once

#include "TestSignals.h"
#include "Trackers.h"

namespace bench
{
/** Accuracy of one tracker on one or more signals, over the frames after each signal settles. */
struct Score
{
    int voicedFrames = 0, detectedFrames = 0, octaveErrors = 0, grossErrors = 0;
    std::vector<double> errorsCents; // |error| of every detected frame

    void add (const TestSignal& signal, const TrackerRun& run, int lagSamples);

    double detectedShare() const;
    double medianCents() const;
    double percentile95Cents() const;
};

/** The lag (a multiple of 16 samples, below 0.2 s) that best lines the readings up with the truth. */
int bestLag (const TestSignal& signal, const TrackerRun& run);
} // namespace bench
