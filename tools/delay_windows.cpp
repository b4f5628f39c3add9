// Checks that the voice's delay measurements find their answers well inside the lags they search,
// at every common rate, in both modes.
//
//   delay_windows
//
// measureDelay searches lags 0..min(len / 2, limit) for the voice's delay; measureStepDelays
// searches each choice's burst lag from 0 to the voice's delay plus a margin ("used" is the share
// of that margin the latest choice takes). Both limits grow with the rate above 48 kHz; the
// columns "at 48k limits" show how the fixed limits (16384 lags, a margin of 8192) would fare.

#include "engine/MeasurementNoise.h"
#include "engine/RbVoice.h"
#include "support/EnvelopeLag.h"
#include "support/PitchChoices.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <vector>

namespace
{
/** How late a voice at this pitch choice is, against what its delay and step delay promise, in
    ms: noise bursts of the given length every 230 ms, other noise than the measurement's. */
double alignmentError (double rate, bool lowLatency, int choice, int stepDelay, double burstSeconds)
{
    std::vector<float> x ((size_t) (2.5 * rate));
    tslv::MeasurementNoise noise (4242u);
    for (size_t i = 0; i < x.size(); ++i)
    {
        const float value = noise.next (0.5);
        x[i] = std::fmod ((double) i / rate, 0.23) < burstSeconds ? value : 0.0f;
    }

    tslv::RbVoice voice;
    voice.prepare (rate, 1, lowLatency);
    voice.requestedRatio = tslv::RbVoice::quantise (tools::choiceRatios[choice]);
    voice.setFormantScale (1.0 / tools::choiceRatios[choice]);
    std::vector<float> y (x.size());
    for (size_t start = 0; start < x.size(); start += 128)
    {
        const int n = (int) std::min<size_t> (128, x.size() - start);
        const float* in[1] { x.data() + start };
        float* out[1] { y.data() + start };
        voice.process (in, out, n, true);
    }
    const int expected = voice.delaySamples + stepDelay;
    const int window = (int) (0.04 * rate);
    return 1000.0 * (testing_support::envelopeLag (x, y, rate, expected - window, expected + window) - expected) / rate;
}
} // namespace

int main()
{
    std::printf ("%7s %-12s | %7s %7s %6s %13s | %28s %8s %6s %13s\n", "rate", "mode", "delay", "search", "used",
                 "at 48k limits", "step delays (-12 .. +12)", "search", "used", "at 48k limits");
    for (const double rate : { 22050.0, 44100.0, 48000.0, 96000.0, 192000.0 })
    {
        for (const bool lowLatency : { false, true })
        {
            tslv::RbVoice voice;
            voice.prepare (rate, 2, lowLatency);
            const int delay = voice.delaySamples;
            const int length = std::max (8 * voice.blockSize, (int) (0.6 * rate));
            const int searched = std::min (length / 2, tslv::RbVoice::delaySearchLimit (rate));
            const int searchedFixed = std::min (length / 2, 16384);

            const auto steps = tslv::measureStepDelays (rate, lowLatency);
            const int latest = delay + *std::max_element (steps.begin(), steps.end());
            const int stepSearched = tslv::stepDelaySearchLimit (delay, rate);

            // The bursts repeat every 230 ms: a search reaching a period past the earliest choice
            // finds the next burst's echo of it.
            const int earliest = *std::min_element (steps.begin(), steps.end());
            const char* fixedStepVerdict = latest - delay >= 8192 * 3 / 4          ? "AT THE EDGE"
                                           : 8192 > earliest + (int) (0.23 * rate) ? "REACHES ECHO"
                                                                                   : "inside";

            char stepText[64];
            std::snprintf (stepText, sizeof (stepText), "%+d %+d %+d %+d %+d %+d", steps[0], steps[1], steps[2],
                           steps[3], steps[4], steps[5]);
            std::printf ("%7.0f %-12s | %7d %7d %5.0f%% %13s | %28s %8d %5.0f%% %13s\n", rate,
                         lowLatency ? "low latency" : "normal", delay, searched, 100.0 * delay / searched,
                         delay < searchedFixed * 3 / 4 ? "inside" : "AT THE EDGE", stepText, stepSearched,
                         100.0 * (latest - delay) / (stepSearched - delay), fixedStepVerdict);
        }
    }
    std::printf ("(at the edge: within the last quarter of what is searched, or beyond it; reaches echo: the search\n"
                 " reaches the next burst, 230 ms on, of the earliest choice)\n");

    std::printf ("\nVoice plus step delay against the measured lag of each pitch choice, in ms (what a step pad that\n"
                 "holds each choice back by the largest step delay less its own gives end to end)\n");
    std::printf ("%7s %-12s %6s | %s\n", "rate", "mode", "bursts", "-12     -5      0     +5     +7    +12   worst");
    for (const double rate : { 44100.0, 48000.0, 96000.0 })
        for (const bool lowLatency : { false, true })
        {
            const auto steps = tslv::measureStepDelays (rate, lowLatency);
            for (const double burst : { 0.04, 0.025 })
            {
                std::printf ("%7.0f %-12s %4.0fms |", rate, lowLatency ? "low latency" : "normal", 1000.0 * burst);
                double worst = 0.0;
                for (int c = 0; c < 6; ++c)
                {
                    const double error = alignmentError (rate, lowLatency, c, steps[(size_t) c], burst);
                    worst = std::max (worst, std::abs (error));
                    std::printf (" %+6.2f", error);
                }
                std::printf ("  %5.2f\n", worst);
            }
        }
    return 0;
}
