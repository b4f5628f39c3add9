// Pitch tracker accuracy benchmark: our tracker against aubio's YIN-FFT on the latency
// test phrase and on steady saw and vowel-like tones from 70 Hz to 1300 Hz, clean and
// with noise 30 dB down, at 44.1 and 48 kHz; then our tracker alone on the two sung phrases
// (the detuned phrase and the low phrase) beside a saved run of an earlier tracker.
//
//   pitch_accuracy                  summary table, then the sung phrases
//   pitch_accuracy --detail         also one line per tone
//   pitch_accuracy --phrases        the sung phrases only
//   pitch_accuracy --save FILE      writes the sung phrases' figures (and the cost) to FILE
//   pitch_accuracy --compare FILE   prints FILE's figures beside them (by default those of the
//                                   tracker before it moved to the Q library, tools/baselines/)

#include "Scoring.h"
#include "SungPhrases.h"

#include "engine/PitchTracker.h"
#include "support/BenchmarkStats.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <functional>
#include <random>
#include <string>

namespace
{
using namespace bench;

// Fourteen pitches, each about 2^(1/3) times the one before (70 × 1.26 ≈ 88.2), spanning a little
// over four octaves.
const double toneHz[] {
    70.0, 88.2, 111.1, 140.0, 176.4, 222.2, 280.0, 352.8, 444.5, 560.0, 705.6, 889.0, 1120.0, 1300.0
};
constexpr double toneSeconds = 1.5;

struct Row
{
    std::string name;
    double rate;
    Score ours, reference;
    // Lags stay -1 unless phraseRow sets them: an ourBestLag of zero or more marks a phrase row
    // for the latency checks in printTones, and a negative referenceLag prints as a dash.
    int ourLatency = -1, ourBestLag = -1, referenceLag = -1;
};

void printHeader()
{
    std::printf ("%-22s %6s | %7s %7s %7s %6s %6s %8s |", "signal", "kHz", "median", "p95", "voiced", "octave", "gross",
                 "latency");
    if (haveReference())
        std::printf (" %7s %7s %7s %6s %6s %8s", "median", "p95", "voiced", "octave", "gross", "lag");
    // The blank field spans the 22-wide name, a space and the 6-wide rate column, so the second
    // header line sits under the score columns.
    std::printf ("\n%-29s | %-54s |", "", "ours (cents, share, frames, ms)");
    if (haveReference())
        std::printf (" %s (cents, share, frames, ms)", referenceName().c_str());
    std::printf ("\n");
}

void printScore (const Score& score, double latencyMs)
{
    std::printf (" %7.2f %7.2f %6.1f%% %6d %6d", score.medianCents(), score.percentile95Cents(),
                 100.0 * score.detectedShare(), score.octaveErrors, score.grossErrors);
    // NaN marks a latency the row does not have.
    if (std::isnan (latencyMs))
        std::printf (" %8s", "-");
    else
        std::printf (" %8.1f", latencyMs);
}

void printRow (const Row& row)
{
    std::printf ("%-22s %6.1f |", row.name.c_str(), row.rate / 1000.0);
    // Samples become milliseconds: 960 samples at 48 kHz print as 20.0. Tone rows show their
    // reported latency too, though tones are scored without it.
    printScore (row.ours, 1000.0 * row.ourLatency / row.rate);
    std::printf (" |");
    if (haveReference())
        printScore (row.reference, row.referenceLag < 0 ? NAN : 1000.0 * row.referenceLag / row.rate);
    std::printf ("\n");
}

/** Share of frames that report a pitch on white noise (nothing should). */
void printUnvoiced()
{
    for (double rate : { 44100.0, 48000.0 })
    {
        TestSignal noise { "white noise", rate, std::vector<float> ((size_t) (3.0 * rate)),
                           [] (double) { return 0.0; } };
        std::mt19937 generator (7);
        // A fixed seed gives every run the same noise; a standard deviation of 0.05 is about -26
        // dBFS RMS, as the printed line says.
        std::normal_distribution<float> gaussian (0.0f, 0.05f);
        for (float& s : noise.samples)
            s = gaussian (generator);

        auto pitched = [] (const TrackerRun& run)
        {
            int count = 0;
            for (const auto& reading : run.readings)
                count += reading.hz > 0.0f ? 1 : 0;
            // Share of readings above 0 Hz, in percent; the max guards an empty run.
            return 100.0 * count / std::max<size_t> (1, run.readings.size());
        };
        std::printf ("\nWhite noise at -26 dBFS RMS, %.1f kHz: frames reporting a pitch: ours %.1f%%", rate / 1000.0,
                     pitched (runOurTracker (noise)));
        if (haveReference())
            std::printf (", %s %.1f%%", referenceName().c_str(), pitched (runReference (noise)));
    }
}

/** CPU time of our tracker per second of audio, fed in chunks of 128 as the engine does, beside
    a saved run's. */
void printCost (tools::Figures& now, const tools::Figures& before)
{
    for (double rate : { 44100.0, 48000.0, 96000.0, 192000.0 })
    {
        const auto signal = sungPhrase (rate);
        tslv::PitchTracker tracker;
        tracker.prepare (rate);
        const double begin = tools::threadSeconds();
        constexpr int passes = 5;
        // The tracker is not reset between passes, so five passes of the three-second phrase time
        // 15 s of continuous audio in 128-sample chunks.
        for (int pass = 0; pass < passes; ++pass)
            for (size_t start = 0; start < signal.samples.size(); start += 128)
                tracker.push (signal.samples.data() + start,
                              (int) std::min<size_t> (128, signal.samples.size() - start));
        const double seconds = tools::threadSeconds() - begin;
        const double audioSeconds = passes * (double) signal.samples.size() / rate;
        const std::string key = "cost." + std::to_string ((long) rate) + ".msPerSecond";
        // Stored under keys such as cost.48000.msPerSecond; since 1000 ms of CPU per second is one
        // core, 10 ms per second prints as 1.00 %.
        now.values[key] = 1000.0 * seconds / audioSeconds;
        std::printf ("\nOur tracker's cost at %.1f kHz: %.2f ms of CPU per second of audio (%.2f%% of one core); "
                     "before: %s ms",
                     rate / 1000.0, now.values[key], 0.1 * now.values[key], before.text (key, "%.2f").c_str());
    }
}

Row phraseRow (double rate)
{
    const auto signal = sungPhrase (rate);
    Row row { signal.name, rate, {}, {} };
    const auto ours = runOurTracker (signal);
    row.ourLatency = ours.latencySamples;
    row.ourBestLag = bestLag (signal, ours);
    // Ours is scored against the truth shifted by the latency it reports, the reference by the lag
    // bestLag finds best for it.
    row.ours.add (signal, ours, ours.latencySamples);
    if (haveReference())
    {
        const auto reference = runReference (signal);
        row.referenceLag = bestLag (signal, reference);
        row.reference.add (signal, reference, row.referenceLag);
    }
    return row;
}

Row toneRow (double rate, const std::function<TestSignal (double, double, double)>& make, bool noisy, bool detail)
{
    Row row;
    row.rate = rate;
    for (double hz : toneHz)
    {
        auto signal = make (rate, hz, toneSeconds);
        if (noisy)
            addNoise (signal, -30.0, (unsigned) hz);
        // The row takes its name from the signal, so noisy rows end in " + noise", which the
        // octave goal in printTones relies on.
        row.name = signal.name;

        Row tone { signal.name + " " + std::to_string ((int) std::lround (hz)) + " Hz", rate, {}, {} };
        const auto ours = runOurTracker (signal);
        // The summary row keeps the latency of the last tone run.
        row.ourLatency = tone.ourLatency = ours.latencySamples;
        // Steady tones are scored with no shift, since their truth never changes. The summary row
        // collects every tone's frames; the per-tone row holds one tone and is printed only with
        // --detail.
        row.ours.add (signal, ours, 0);
        tone.ours.add (signal, ours, 0);
        if (haveReference())
        {
            const auto reference = runReference (signal);
            row.reference.add (signal, reference, 0);
            tone.reference.add (signal, reference, 0);
        }
        if (detail)
            printRow (tone);
    }
    return row;
}

void printTones (bool detail, tools::Figures& now, const tools::Figures& before)
{
    std::printf ("Pitch tracker accuracy: |error| in cents over detected frames, share of voiced frames detected,\n"
                 "frames off by 600 cents or more (octave) and by 50..600 cents (gross). Tones: %d pitches from 70 to "
                 "1300 Hz, %.1f s each;\nthe first 0.25 s of a tone and 0.5 s of the phrase are not scored. Phrase "
                 "frames are compared with the truth one latency\nearlier (ours: the latency it reports; the "
                 "reference: its best lag).\n\n",
                 (int) std::size (toneHz), toneSeconds);
    printHeader();

    std::vector<Row> rows;
    bool latencyOk = true;
    for (double rate : { 44100.0, 48000.0 })
    {
        rows.push_back (phraseRow (rate));
        printRow (rows.back());
        for (const auto& make : { std::function<TestSignal (double, double, double)> (sawTone),
                                  std::function<TestSignal (double, double, double)> (vowelTone) })
            for (bool noisy : { false, true })
            {
                rows.push_back (toneRow (rate, make, noisy, detail));
                printRow (rows.back());
            }
    }
    for (const auto& row : rows)
        if (row.ourBestLag >= 0)
            latencyOk = latencyOk && row.ourLatency % 16 == 0 && row.ourLatency < 0.15 * row.rate;

    printUnvoiced();
    printCost (now, before);

    std::printf ("\n\nOur phrase latency: reported vs best lag found here:");
    for (const auto& row : rows)
        if (row.ourBestLag >= 0)
            std::printf (" %.1f kHz %d / %d samples;", row.rate / 1000.0, row.ourLatency, row.ourBestLag);

    bool accurate = true, noOctaves = true;
    for (const auto& row : rows)
    {
        // Every row, noisy ones included, must meet both cents goals.
        accurate = accurate && row.ours.medianCents() < 3.0 && row.ours.percentile95Cents() < 15.0;
        // Noisy rows are exempt from the octave goal; phrase and clean tone rows must have none.
        if (row.name.find ("noise") == std::string::npos)
            noOctaves = noOctaves && row.ours.octaveErrors == 0;
    }
    std::printf ("\n\nGoals for ours: median < 3 cents and p95 < 15 cents on every row: %s; no octave errors on clean "
                 "signals: %s;\nlatency a multiple of 16 below 0.15 s: %s.\n",
                 accurate ? "met" : "NOT met", noOctaves ? "met" : "NOT met", latencyOk ? "met" : "NOT met");
}
} // namespace

int main (int argc, char** argv)
{
    bool detail = false, phrasesOnly = false;
    const char* savePath = nullptr;
    // Figures compared with unless --compare names another file.
    std::string beforePath = TSLV_TOOLS_DIR "/baselines/pitch_accuracy-a59c566.txt";
    for (int i = 1; i < argc; ++i)
    {
        // --save and --compare take the next argument; when none follows they are ignored, like
        // any unknown argument.
        const bool hasValue = i + 1 < argc;
        if (std::strcmp (argv[i], "--detail") == 0)
            detail = true;
        else if (std::strcmp (argv[i], "--phrases") == 0)
            phrasesOnly = true;
        else if (std::strcmp (argv[i], "--save") == 0 && hasValue)
            savePath = argv[++i];
        else if (std::strcmp (argv[i], "--compare") == 0 && hasValue)
            beforePath = argv[++i];
    }
    tools::Figures now, before;
    // A missing or unreadable file leaves before empty, which the final message reports.
    before.load (beforePath.c_str());
    // The part after the last slash; with no slash find_last_of returns npos, npos + 1 wraps to 0
    // and the whole path is kept.
    const std::string beforeName = beforePath.substr (beforePath.find_last_of ('/') + 1);

    if (!phrasesOnly)
        printTones (detail, now, before);
    // The phrases are compared on every run; --phrases skips only the tone table, the noise check
    // and the cost.
    const int worse = bench::comparePhrases (now, before, beforeName.c_str());
    std::printf ("\nAgainst the saved run: %s.\n",
                 before.values.empty() ? "no saved figures to compare with"
                 : worse == 0          ? "no figure worse by more than 10 %"
                                       : (std::to_string (worse) + " figures worse by more than 10 %").c_str());
    // Saved after everything has run, so the file holds cost figures only when the tone pass ran.
    if (savePath != nullptr)
        now.save (savePath);
    return 0;
}
