/*
 * Scores the tracker alone on sung phrases whose true pitch is known sample by sample, and sets
 * each figure beside a saved earlier run. comparePhrases makes each phrase at two gains and two
 * rates and hands it to runOurTracker as a TestSignal. It scores the readings with score, stores
 * the figures in now under prefixed keys and prints them beside before, then counts the figures
 * that grew by more than 10 %. The measures table fixes both the printed columns and the key
 * suffixes, so printRow and the comparison stay in step with what is stored.
 */
#include "SungPhrases.h"

#include "Scoring.h"
#include "Trackers.h"

#include "support/LowPhrase.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <string>
#include <vector>

namespace bench
{
namespace
{
    /** Around every change between sung and not sung, this much is not scored: no tracker can
        say within a few milliseconds where a note starts or ends. */
    constexpr double voicingGuardSeconds = 0.03;

    struct PhraseScore
    {
        std::vector<double> errorsCents; // |error| of every voiced frame with a pitch
        int octaveErrors = 0;            // of those, off by 600 cents or more
        int voicedFrames = 0, missed = 0;
        int unvoicedFrames = 0, falselyVoiced = 0;
    };

    // The truth function is a constant 0, because score below compares against the phrase's own
    // sungMidi track. A gain of -20 dB scales each sample by 10^(-20/20) = 0.1.
    TestSignal asTestSignal (const test_signals::DetunedPhrase& phrase, const char* name, double gainDb)
    {
        TestSignal signal { name, phrase.rate, phrase.samples, [] (double) { return 0.0; } };
        const float gain = (float) std::pow (10.0, gainDb / 20.0);
        for (float& s : signal.samples)
            s *= gain;
        return signal;
    }

    /** Scores each reading against the sung pitch one reported latency before it. */
    PhraseScore score (const test_signals::DetunedPhrase& phrase, const TrackerRun& run)
    {
        const auto& sung = phrase.sungMidi;
        const long length = (long) sung.size();
        // Entry i holds the number of sung samples in [0, i), so the count over any span [a, b] is
        // voicedBefore[b + 1] - voicedBefore[a] and costs two lookups per reading.
        std::vector<int> voicedBefore ((size_t) length + 1, 0); // prefix counts of sung samples
        for (long i = 0; i < length; ++i)
            voicedBefore[(size_t) i + 1] = voicedBefore[(size_t) i] + (sung[(size_t) i] > 0.0f ? 1 : 0);

        const long guard = std::lround (voicingGuardSeconds * phrase.rate);
        PhraseScore result;
        for (const auto& reading : run.readings)
        {
            // Maps a reading to the sample it describes: minus one for the last sample of the
            // chunk that ended at that time, minus the reported latency. For example, 0.5 s at 48
            // kHz with a latency of 1024 gives 24000 - 1 - 1024 = 22975. Readings whose guard
            // window would leave the phrase are dropped.
            const long heard = std::lround (reading.time * phrase.rate) - 1 - run.latencySamples;
            if (heard - guard < 0 || heard + guard >= length)
                continue;
            const int voicedAround =
                voicedBefore[(size_t) (heard + guard + 1)] - voicedBefore[(size_t) (heard - guard)];
            // At 48 kHz the guard is lround(0.03 * 48000) = 1440 samples, so the window spans 2881
            // samples. A reading counts as voiced only if all of them are sung, and as unvoiced
            // only if none is.
            const bool voiced = voicedAround == 2 * guard + 1;
            if (!voiced && voicedAround != 0)
                continue; // near a voicing change
            const bool pitched = reading.hz > 0.0f;
            if (!voiced)
            {
                ++result.unvoicedFrames;
                result.falselyVoiced += pitched ? 1 : 0;
                continue;
            }
            ++result.voicedFrames;
            if (!pitched)
            {
                ++result.missed;
                continue;
            }
            const double cents = std::abs (100.0 * (hzToMidi (reading.hz) - sung[(size_t) heard]));
            result.errorsCents.push_back (cents);
            result.octaveErrors += cents >= 600.0 ? 1 : 0;
        }
        return result;
    }

    double percentileOf (std::vector<double> values, double fraction)
    {
        if (values.empty())
            return NAN;
        std::sort (values.begin(), values.end());
        // Unlike the rounded rank in Scoring.cpp, this one sorts a copy and takes floor(fraction *
        // n): with 10 values, 0.9 gives index 9 and 0.5 gives index 5.
        return values[std::min (values.size() - 1, (size_t) (fraction * (double) values.size()))];
    }

    struct Measure
    {
        const char* key;
        const char* format;
    };

    // What each row shows, in order; the keys name the saved figures.
    const Measure measures[] { { "median", "%6.2f" },          { "p90", "%6.2f" },
                               { "octave", "%4.0f" },          { "missed", "%6.2f%%" },
                               { "falselyVoiced", "%6.2f%%" }, { "latencyMs", "%6.1f" } };

    void printRow (const tools::Figures& figures, const std::string& prefix, const char* label)
    {
        std::printf ("  %-22s |", label);
        for (const auto& measure : measures)
            std::printf (" %9s", figures.text (prefix + measure.key, measure.format).c_str());
        std::printf ("\n");
    }
} // namespace

int comparePhrases (tools::Figures& now, const tools::Figures& before, const char* beforeName)
{
    std::printf ("\nThe tracker alone on the sung phrases with a true pitch track, in chunks of 128 as the engine\n"
                 "feeds it. Each reading is compared with the sung pitch one reported latency earlier; %.0f ms\n"
                 "around each change between sung and not sung are not scored. Cents: |error| over voiced frames\n"
                 "with a pitch (median, p90); octave: frames off by 600 cents or more; missed: voiced frames\n"
                 "without a pitch; falsely voiced: frames of rests and breaths with one. Before: %s.\n\n",
                 1000.0 * voicingGuardSeconds, beforeName);
    std::printf ("  %-22s | %9s %9s %9s %9s %9s %9s\n", "", "median c", "p90 c", "octave", "missed", "false",
                 "latency");

    int worse = 0;
    const struct
    {
        const char* name;
        test_signals::DetunedPhrase (*make) (double);
    } phrases[] { { "detuned", test_signals::detunedPhrase }, { "low", test_signals::lowPhrase } };
    for (const auto& phrase : phrases)
        for (const double gainDb : { 0.0, -20.0 }) // peaks at -6 dBFS, and a quiet singer's -26 dBFS
            for (const double rate : { 44100.0, 48000.0 })
            {
                const auto sung = phrase.make (rate);
                const auto run = runOurTracker (asTestSignal (sung, phrase.name, gainDb));
                const auto result = score (sung, run);

                const std::string name = phrase.name + std::string (gainDb < 0.0 ? "-20dB" : "");
                // Keys look like "phrase.low-20dB.44100.median", and the measure names are
                // appended to this prefix.
                const std::string prefix = "phrase." + name + "." + std::to_string ((long) rate) + ".";
                now.values[prefix + "median"] = percentileOf (result.errorsCents, 0.5);
                now.values[prefix + "p90"] = percentileOf (result.errorsCents, 0.9);
                now.values[prefix + "octave"] = result.octaveErrors;
                // The denominator is floored at 1, so a phrase with no scored voiced frames
                // reports 0 % instead of dividing by zero.
                now.values[prefix + "missed"] = 100.0 * result.missed / std::max (1, result.voicedFrames);
                now.values[prefix + "falselyVoiced"] =
                    100.0 * result.falselyVoiced / std::max (1, result.unvoicedFrames);
                now.values[prefix + "latencyMs"] = 1000.0 * run.latencySamples / rate;

                // Both phrases peak at -6 dBFS, so the printed peak is the gain less 6 dB.
                std::printf ("%s phrase, peak %.0f dBFS, %.1f kHz (%d voiced and %d unvoiced frames scored)\n",
                             phrase.name, gainDb - 6.0, rate / 1000.0, result.voicedFrames, result.unvoicedFrames);
                printRow (now, prefix, "this build");
                printRow (before, prefix, "before");

                // Worse by more than 10 %: a figure that was 0 may not grow at all.
                std::string flagged;
                for (const auto& measure : measures)
                {
                    const std::string key = prefix + measure.key;
                    const auto old = before.values.find (key);
                    // Figures absent from the saved run cannot be compared and are skipped.
                    // Latency is shown but never counted as worse.
                    if (old == before.values.end() || std::string (measure.key) == "latencyMs")
                        continue;
                    // The small epsilon keeps equal figures from being flagged through rounding.
                    // When the old figure is 0, the threshold becomes 1e-9, so any growth at all
                    // is flagged.
                    if (now.values[key] > 1.1 * old->second + 1.0e-9)
                    {
                        flagged += std::string (" ") + measure.key;
                        ++worse;
                    }
                }
                if (!flagged.empty())
                    std::printf ("  worse than before by more than 10 %%:%s\n", flagged.c_str());
            }
    // The sum over all eight rows (two phrases, two gains, two rates), counting each flagged
    // figure once.
    return worse;
}
} // namespace bench
