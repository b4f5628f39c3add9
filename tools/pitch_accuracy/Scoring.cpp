/*
 * Scores pitch-tracker readings against a signal's true MIDI pitch. bestLag first finds the delay
 * that best lines the readings up with the truth. Score::add then gathers frame counts and
 * absolute cents errors for the readings after the signal settles, shifted by that delay. One
 * Score can take several signals before its median and 95th percentile are read.
 */
#include "Scoring.h"

#include <algorithm>
#include <cmath>

namespace bench
{
namespace
{
    double percentile (std::vector<double> values, double fraction)
    {
        if (values.empty())
            return NAN;
        // Nearest rank rounded to the closer index, clamped to the last element: with 10 values
        // and 0.95, 0.95 * 9 + 0.5 = 9.05 gives index 9, the largest. Values arrive by value, so
        // nth_element reorders only this copy.
        const size_t index = std::min (values.size() - 1, (size_t) (fraction * (double) (values.size() - 1) + 0.5));
        std::nth_element (values.begin(), values.begin() + (long) index, values.end());
        return values[index];
    }
} // namespace

void Score::add (const TestSignal& signal, const TrackerRun& run, int lagSamples)
{
    const double lag = lagSamples / signal.rate;
    for (const auto& reading : run.readings)
    {
        if (reading.time < signal.settleSeconds)
            continue;
        // Every settled reading counts as voiced, whether or not it carries a pitch, so
        // detectedShare is the share of settled readings with a pitch.
        ++voicedFrames;
        if (!(reading.hz > 0.0f))
            continue;
        ++detectedFrames;
        const double cents = 100.0 * (hzToMidi (reading.hz) - signal.truthMidi (reading.time - lag));
        const double size = std::abs (cents);
        errorsCents.push_back (size);
        if (size >= 600.0) // nearer another octave (or a fifth above one) than the note itself
            ++octaveErrors;
        else if (size > 50.0)
            ++grossErrors;
    }
}

double Score::detectedShare() const { return voicedFrames > 0 ? (double) detectedFrames / voicedFrames : 0.0; }
double Score::medianCents() const { return percentile (errorsCents, 0.5); }
double Score::percentile95Cents() const { return percentile (errorsCents, 0.95); }

int bestLag (const TestSignal& signal, const TrackerRun& run)
{
    int best = 0;
    double bestMean = 1.0e30;
    // Tries 0, 16, 32 and so on below 0.2 s; at 48 kHz that is 600 lags below 9600 samples.
    for (int lag = 0; lag < (int) (0.2 * signal.rate); lag += 16)
    {
        double sum = 0.0;
        int count = 0;
        for (const auto& reading : run.readings)
        {
            if (reading.time < signal.settleSeconds || !(reading.hz > 0.0f))
                continue;
            const double e = hzToMidi (reading.hz) - signal.truthMidi (reading.time - lag / signal.rate);
            // The error is in semitones, and its square is capped at 1, so an octave error weighs
            // no more than a one-semitone miss and cannot drag the mean. The strict < below keeps
            // the earliest lag on ties, and 0 is returned when no reading qualifies.
            sum += std::min (1.0, e * e);
            ++count;
        }
        if (count > 0 && sum / count < bestMean)
        {
            bestMean = sum / count;
            best = lag;
        }
    }
    return best;
}
} // namespace bench
