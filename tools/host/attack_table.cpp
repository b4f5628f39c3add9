// Prints how far note attacks land from the hosted plug-in's reported latency, for every pitch
// choice, on sung-like tone bursts, noise bursts and the sung phrase's note attacks.
//
//   attack_table [--rates 44100,48000,96000] [--modes normal,low] [--bundle OTHER.vst3]
//
// --bundle measures another build of the plug-in (an earlier one, for a before-and-after).
// A clean wet path (mix 100 %, no crush, shine or double) with no snap, output compensated by
// the reported latency. Attack: where the 5 ms RMS envelope first passes 10 % and 30 % of each
// burst's own peak, the mean of the two, output against input (AttackTiming.h); ms, mean over
// the bursts. Tones: ten harmonics on every semitone from 150 to 400 Hz, peaks at -6, -15 and
// -30 dBFS, starting at eight places in the shifter's block in turn; "by Hz" and "by dB" give the
// spread of their means per fundamental and per level. Noise: the latency checks' 40 ms bursts at about -51 dBFS RMS
// (attack, and the envelope correlation those checks read), and 20 ms bursts at -6 dBFS. Phrase:
// the attacks of the sung phrase's notes that start from quiet, eight entries.

#include "AttackProbe.h"

#include <algorithm>
#include <cstdio>
#include <vector>

namespace
{
double ms (double samples, double rate) { return 1000.0 * samples / rate; }

/** The smallest and largest of the tone bursts' means per fundamental (byLevel false) or per
    level: the bursts come level by level, every fundamental at each. */
std::pair<double, double> groupMeans (const std::vector<double>& values, int fundamentals, bool byLevel)
{
    const int groups = byLevel ? (int) values.size() / fundamentals : fundamentals;
    std::vector<double> sums ((size_t) groups, 0.0);
    std::vector<int> counts ((size_t) groups, 0);
    for (int i = 0; i < (int) values.size(); ++i)
    {
        const int g = byLevel ? i / fundamentals : i % fundamentals;
        if (g < groups)
        {
            sums[(size_t) g] += values[(size_t) i];
            ++counts[(size_t) g];
        }
    }
    double lo = 1.0e30, hi = -1.0e30;
    for (int g = 0; g < groups; ++g)
        if (counts[(size_t) g] > 0)
        {
            lo = std::min (lo, sums[(size_t) g] / counts[(size_t) g]);
            hi = std::max (hi, sums[(size_t) g] / counts[(size_t) g]);
        }
    return { lo, hi };
}
} // namespace

int main (int argc, char** argv)
{
    juce::ScopedJuceInitialiser_GUI juce;
    std::vector<double> rates { 44100.0, 48000.0, 96000.0 };
    std::vector<bool> modes { false, true };
    juce::File bundle = hosted::bundle();
    for (int i = 1; i + 1 < argc; i += 2)
    {
        const juce::String option (argv[i]);
        const auto tokens = juce::StringArray::fromTokens (argv[i + 1], ",", "");
        if (option == "--rates")
        {
            rates.clear();
            for (const auto& token : tokens)
                if (token.getDoubleValue() > 0.0)
                    rates.push_back (token.getDoubleValue());
        }
        else if (option == "--bundle")
            bundle = juce::File::getCurrentWorkingDirectory().getChildFile (argv[i + 1]);
        else if (option == "--modes")
        {
            modes.clear();
            for (const auto& token : tokens)
                modes.push_back (token == "low");
        }
    }

    auto plugin = hosted::load (48000.0, 512, bundle);
    if (plugin == nullptr)
    {
        std::fprintf (stderr, "Could not load %s\n", bundle.getFullPathName().toRawUTF8());
        return 1;
    }

    std::printf ("Attacks against the reported latency, ms (output - input - reported), mean over the bursts\n\n");
    std::printf ("%6s %-11s %7s %5s | %-29s %7s | %-15s | %10s | %6s\n", "kHz", "mode", "latency", "st",
                 "tones: attack [by Hz] [by dB]", "centre", "noise -51: att/env", "noise -6 dB", "phrase");
    for (const double rate : rates)
    {
        const auto tones = attack::material (attack::Material::tones, rate);
        const auto quiet = attack::material (attack::Material::quietNoise, rate);
        const auto loud = attack::material (attack::Material::loudNoise, rate);
        const auto phrase = attack::material (attack::Material::phraseNotes, rate);
        for (const bool lowLatency : modes)
            for (int choice = 0; choice < 6; ++choice)
            {
                int reported = 0;
                const auto t = attack::hostedOffsets (*plugin, tones, rate, lowLatency, choice, &reported);
                const auto q = attack::hostedOffsets (*plugin, quiet, rate, lowLatency, choice);
                const auto l = attack::hostedOffsets (*plugin, loud, rate, lowLatency, choice);
                const auto p = attack::hostedOffsets (*plugin, phrase, rate, lowLatency, choice);

                // The latency checks' own reading of the quiet bursts: their envelopes' correlation.
                latency::cleanWet (*plugin, choice);
                latency::prepare (*plugin, rate, lowLatency);
                const int window = (int) (0.05 * rate);
                const int envelopeLag =
                    testing_support::envelopeLag (quiet.signal, latency::render (*plugin, quiet.signal), rate,
                                                  std::max (0, reported - window), reported + window);

                const int fundamentals = (int) attack::sungFundamentals.size();
                const auto [hzLo, hzHi] = groupMeans (t.attack, fundamentals, false);
                const auto [dbLo, dbHi] = groupMeans (t.attack, fundamentals, true);
                std::printf ("%6.1f %-11s %7d %+5d | %+6.2f [%+6.2f %+6.2f] [%+6.2f %+6.2f] %+7.2f | %+6.2f / %+6.2f | "
                             "%+10.2f | %+6.2f (%zu)\n",
                             rate / 1000.0, lowLatency ? "low latency" : "normal", reported,
                             latency::pitchSemitones[choice], ms (attack::mean (t.attack), rate), ms (hzLo, rate),
                             ms (hzHi, rate), ms (dbLo, rate), ms (dbHi, rate), ms (attack::mean (t.centre), rate),
                             ms (attack::mean (q.attack), rate), ms (envelopeLag - reported, rate),
                             ms (attack::mean (l.attack), rate), ms (attack::mean (p.attack), rate), p.attack.size());
                std::fflush (stdout);
            }
    }
    return 0;
}
