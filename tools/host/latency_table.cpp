// Prints how late each path of the hosted plug-in arrives against the latency it reports, for
// every pitch choice, in both modes, at every standard rate from 44.1 to 192 kHz or at the rates
// given.
//
//   latency_table [--rates 47952.048,123456.78]
//
// Wet: noise bursts through a clean wet path (mix 100 %, no crush, shine or double), lag from
// their envelopes (+-16 samples). Bypass and dry (mix 0 %): lag to the sample.

#include "LatencyProbe.h"

#include <cstdio>
#include <vector>

int main (int argc, char** argv)
{
    juce::ScopedJuceInitialiser_GUI juce;
    std::vector<double> rates { 44100.0, 48000.0, 88200.0, 96000.0, 176400.0, 192000.0 };
    if (argc == 3 && juce::String (argv[1]) == "--rates")
    {
        rates.clear();
        for (const auto& token : juce::StringArray::fromTokens (argv[2], ",", ""))
            if (token.getDoubleValue() > 0.0)
                rates.push_back (token.getDoubleValue());
    }

    auto plugin = hosted::load();
    if (plugin == nullptr)
    {
        std::fprintf (stderr, "Could not load %s\n", hosted::bundle().getFullPathName().toRawUTF8());
        return 1;
    }

    std::printf ("Alignment with the dry input at the reported latency (error = measured - reported)\n\n");
    std::printf ("%9s %-11s %8s %9s | %s | %7s %7s | %s\n", "rate", "mode", "latency", "ms",
                 "wet error per pitch choice, ms (-12 -5 0 +5 +7 +12)", "bypass", "dry", "pitch moves");
    for (const double rate : rates)
    {
        for (const bool lowLatency : { false, true })
        {
            const auto a = latency::measure (*plugin, rate, lowLatency);
            latency::prepare (*plugin, rate, lowLatency);
            const bool moves = latency::transposes (*plugin, rate);

            std::printf ("%9.1f %-11s %8d %9.2f |", rate, lowLatency ? "low latency" : "normal", a.reported,
                         1000.0 * a.reported / rate);
            double worst = 0.0;
            for (const int lag : a.wet)
            {
                const double error = 1000.0 * (lag - a.reported) / rate;
                worst = std::max (worst, std::abs (error));
                std::printf (" %+6.2f", error);
            }
            std::printf ("  (worst %5.2f) | %7s %7s | %s\n", worst, a.bypass == a.reported ? "exact" : "OFF",
                         a.dry == a.reported ? "exact" : "OFF", moves ? "yes" : "no");
        }
    }
    return 0;
}
