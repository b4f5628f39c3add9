// What the whole chain costs through the built VST3, side by side with another build of it in the
// same run (by default the one in tools/baselines/ names; any bundle with --baseline), or with this
// build prepared for larger host blocks than it is then given (--against-max-block N: with host
// blocks small enough, this build runs its voice on a worker thread, and prepared for blocks of N
// it does not).
//
//   voice_cost [--baseline BUNDLE | --against-max-block N] [--paced] [--runs N] [--phrases N]
//              [--rates 44100,48000,96000,192000] [--blocks 256,512,1024]
//
// The sung phrase (three times over unless --phrases says otherwise), the default program, each rate, mode and host
// block size; the two plug-ins take turns run by run so that the machine's load falls on both alike. --paced hands
// each block over when a host would, one block's duration after the one before, instead of as fast as possible: a
// worker thread only has that time. Printed per plug-in: the latency it reports; real-time factor (CPU time / audio
// time, median over runs) of the calling thread and of the whole process (a worker thread's share included); each
// host block's least CPU time over the runs as a share of its real-time budget (p99 and worst) and how many blocks
// took longer than their budget, also in the worst single run; and the same from each block's wall time, which
// includes any wait for a worker.

#include "HostedPlugin.h"
#include "LatencyProbe.h"
#include "support/BenchmarkStats.h"
#include "support/SungPhrase.h"

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstring>
#include <memory>
#include <string>
#include <thread>
#include <vector>

namespace
{
struct Run
{
    double cpu = 0.0, processCpu = 0.0, audio = 0.0;
    std::vector<double> blockMs, wallMs;
};

Run render (juce::AudioPluginInstance& plugin, const std::vector<float>& phrase, double rate, int block, bool paced)
{
    Run run;
    juce::AudioBuffer<float> buffer (2, block);
    juce::MidiBuffer midi;
    const int warmUpBlocks = (int) (rate / block); // the first second is not counted
    const auto start = std::chrono::steady_clock::now();
    const std::chrono::duration<double> blockDuration (block / rate);
    const double processStart = tools::processSeconds();
    int index = 0;
    for (size_t from = 0; from + (size_t) block <= phrase.size(); from += (size_t) block, ++index)
    {
        for (int ch = 0; ch < 2; ++ch)
            buffer.copyFrom (ch, 0, phrase.data() + from, block);
        midi.clear();
        if (paced)
            std::this_thread::sleep_until (
                start + std::chrono::duration_cast<std::chrono::steady_clock::duration> (index * blockDuration));
        const double w0 = tools::wallSeconds();
        const double t0 = tools::threadSeconds();
        plugin.processBlock (buffer, midi);
        const double t = tools::threadSeconds() - t0;
        const double w = tools::wallSeconds() - w0;
        run.cpu += t;
        if (index >= warmUpBlocks)
        {
            run.blockMs.push_back (1000.0 * t);
            run.wallMs.push_back (1000.0 * w);
        }
    }
    run.processCpu = tools::processSeconds() - processStart;
    run.audio = (double) index * block / rate;
    return run;
}

struct Figures
{
    double rtf = 0.0, processRtf = 0.0, p99 = 0.0, worst = 0.0, wallP99 = 0.0, wallWorst = 0.0;
    int late = 0, lateInWorstRun = 0, wallLate = 0, blocks = 0;
};

Figures summarise (const std::vector<Run>& runs, double budgetMs)
{
    std::vector<double> rtf, processRtf;
    std::vector<std::vector<double>> blocks, walls;
    auto lateIn = [budgetMs] (const std::vector<double>& ms)
    { return (int) std::count_if (ms.begin(), ms.end(), [budgetMs] (double t) { return t > budgetMs; }); };

    Figures f;
    for (const auto& r : runs)
    {
        rtf.push_back (r.cpu / r.audio);
        processRtf.push_back (r.processCpu / r.audio);
        blocks.push_back (r.blockMs);
        walls.push_back (r.wallMs);
        f.lateInWorstRun = std::max (f.lateInWorstRun, lateIn (r.blockMs));
    }
    const auto least = tools::leastPerBlock (blocks);
    const auto leastWall = tools::leastPerBlock (walls);
    f.rtf = tools::median (rtf);
    f.processRtf = tools::median (processRtf);
    f.p99 = 100.0 * tools::percentile (least, 0.99) / budgetMs;
    f.worst = 100.0 * *std::max_element (least.begin(), least.end()) / budgetMs;
    f.late = lateIn (least);
    f.wallP99 = 100.0 * tools::percentile (leastWall, 0.99) / budgetMs;
    f.wallWorst = 100.0 * *std::max_element (leastWall.begin(), leastWall.end()) / budgetMs;
    f.wallLate = lateIn (leastWall);
    f.blocks = (int) least.size();
    return f;
}

std::vector<double> parseList (const char* list)
{
    std::vector<double> values;
    for (const auto& token : juce::StringArray::fromTokens (list, ",", ""))
        if (token.getDoubleValue() > 0.0)
            values.push_back (token.getDoubleValue());
    return values;
}

void printFigures (const char* which, int latency, double rate, const Figures& f)
{
    std::printf ("   %-9s %6.1f | %6.3f %6.3f | %5.0f %6.0f %5d %5d | %5.0f %6.0f %5d | %d\n", which,
                 1000.0 * latency / rate, f.rtf, f.processRtf, f.p99, f.worst, f.late, f.lateInWorstRun, f.wallP99,
                 f.wallWorst, f.wallLate, f.blocks);
}
} // namespace

int main (int argc, char** argv)
{
    juce::ScopedJuceInitialiser_GUI juce;
    juce::File baseline ("/work/wt-voice-baseline/build/TessalineVocals_artefacts/Release/VST3/"
                         "Corvanth Tessaline Vocal Effect Free Demo.vst3");
    int runs = 3, phrases = 3, againstMaxBlock = 0;
    bool paced = false;
    std::vector<double> rates { 44100.0, 48000.0, 96000.0, 192000.0 };
    std::vector<double> blocks { 256.0, 512.0, 1024.0 };
    for (int i = 1; i < argc; ++i)
    {
        const bool hasValue = i + 1 < argc;
        if (std::strcmp (argv[i], "--paced") == 0)
            paced = true;
        else if (std::strcmp (argv[i], "--baseline") == 0 && hasValue)
            baseline = juce::File (argv[++i]);
        else if (std::strcmp (argv[i], "--against-max-block") == 0 && hasValue)
            againstMaxBlock = std::max (1, std::atoi (argv[++i]));
        else if (std::strcmp (argv[i], "--runs") == 0 && hasValue)
            runs = std::max (1, std::atoi (argv[++i]));
        else if (std::strcmp (argv[i], "--phrases") == 0 && hasValue)
            phrases = std::max (1, std::atoi (argv[++i]));
        else if (std::strcmp (argv[i], "--rates") == 0 && hasValue)
            rates = parseList (argv[++i]);
        else if (std::strcmp (argv[i], "--blocks") == 0 && hasValue)
            blocks = parseList (argv[++i]);
    }

    auto ours = hosted::load();
    auto theirs = againstMaxBlock > 0 ? hosted::load() : hosted::load (48000.0, 512, baseline);
    if (ours == nullptr || theirs == nullptr)
    {
        std::fprintf (stderr, "Could not load %s\n",
                      (ours == nullptr ? hosted::bundle() : baseline).getFullPathName().toRawUTF8());
        return 1;
    }

    const std::string theirName = againstMaxBlock > 0 ? "max " + std::to_string (againstMaxBlock) : "baseline";
    std::printf ("Whole chain through the VST3, default program, the sung phrase %d times; %d runs%s.\n", phrases, runs,
                 paced ? ", blocks handed over in real time" : "");
    if (againstMaxBlock > 0)
        std::printf ("against: this build prepared for host blocks of up to %d samples\n\n", againstMaxBlock);
    else
        std::printf ("baseline: %s\n\n", baseline.getFullPathName().toRawUTF8());
    std::printf ("%7s %-11s %5s\n", "rate", "mode", "block");
    std::printf ("   %-9s %6s | %6s %6s | %5s %6s %5s %5s | %5s %6s %5s | %s\n", "build", "ms", "RTF", "all", "p99%",
                 "worst%", "late", "run", "wall%", "worst%", "late", "blocks");
    for (const double rate : rates)
    {
        const auto once = test_signals::sungPhrase (rate);
        std::vector<float> phrase;
        for (int i = 0; i < phrases; ++i)
            phrase.insert (phrase.end(), once.begin(), once.end());

        for (const bool lowLatency : { false, true })
            for (const double blockValue : blocks)
            {
                const int block = (int) blockValue;
                const int theirMaxBlock = againstMaxBlock > 0 ? againstMaxBlock : block;
                std::vector<Run> ourRuns, theirRuns;
                int ourLatency = 0, theirLatency = 0;
                for (int r = 0; r < runs; ++r)
                {
                    ourLatency = latency::prepare (*ours, rate, lowLatency, block);
                    ourRuns.push_back (render (*ours, phrase, rate, block, paced));
                    theirLatency = latency::prepare (*theirs, rate, lowLatency, theirMaxBlock);
                    theirRuns.push_back (render (*theirs, phrase, rate, block, paced));
                }
                const double budget = 1000.0 * block / rate;
                const auto a = summarise (ourRuns, budget), b = summarise (theirRuns, budget);
                std::printf ("%7.0f %-11s %5d   (RTF x %.2f)\n", rate, lowLatency ? "low latency" : "normal", block,
                             a.rtf / b.rtf);
                printFigures ("this", ourLatency, rate, a);
                printFigures (theirName.c_str(), theirLatency, rate, b);
                std::fflush (stdout);
            }
    }
    std::printf (
        "(ms: reported latency; RTF: CPU time of the calling thread / audio time, all: of the whole process;\n"
        " p99%%, worst%%: each block's least CPU time over the runs, after the first second, as a share of its\n"
        " real-time budget; late: blocks whose least time exceeded the budget, run: the most in a single run;\n"
        " wall%%, worst%%, late: the same from wall time; RTF x: this build's RTF over the other's)\n");
    return 0;
}
