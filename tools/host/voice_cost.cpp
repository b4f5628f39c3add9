// What the whole chain costs through the built VST3, side by side with another build of it in the
// same run (by default the one in tools/baselines/ names; any bundle with --baseline).
//
//   voice_cost [--baseline BUNDLE] [--runs N] [--phrases N] [--rates 44100,48000,96000,192000]
//              [--blocks 256,512,1024]
//
// The sung phrase (three times over unless --phrases says otherwise), the default program, each rate, mode and host
// block size; the two plug-ins take turns run by run so that the machine's load falls on both alike. Printed per
// plug-in: real-time factor (CPU time / audio time, median over runs), each host block's least CPU time over the runs
// as a share of its real-time budget (p99 and worst), and how many blocks took longer than their budget.

#include "HostedPlugin.h"
#include "LatencyProbe.h"
#include "support/BenchmarkStats.h"
#include "support/SungPhrase.h"

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <memory>
#include <string>
#include <vector>

namespace
{
struct Run
{
    double cpu = 0.0, audio = 0.0;
    std::vector<double> blockMs;
};

Run render (juce::AudioPluginInstance& plugin, const std::vector<float>& phrase, double rate, int block)
{
    Run run;
    juce::AudioBuffer<float> buffer (2, block);
    juce::MidiBuffer midi;
    const int warmUpBlocks = (int) (rate / block); // the first second is not counted
    int index = 0;
    for (size_t start = 0; start + (size_t) block <= phrase.size(); start += (size_t) block, ++index)
    {
        for (int ch = 0; ch < 2; ++ch)
            buffer.copyFrom (ch, 0, phrase.data() + start, block);
        midi.clear();
        const double t0 = tools::threadSeconds();
        plugin.processBlock (buffer, midi);
        const double t = tools::threadSeconds() - t0;
        run.cpu += t;
        if (index >= warmUpBlocks)
            run.blockMs.push_back (1000.0 * t);
    }
    run.audio = (double) index * block / rate;
    return run;
}

struct Figures
{
    double rtf = 0.0, p99 = 0.0, worst = 0.0;
    int late = 0, blocks = 0;
};

Figures summarise (const std::vector<Run>& runs, double budgetMs)
{
    std::vector<double> rtf;
    std::vector<std::vector<double>> blocks;
    for (const auto& r : runs)
    {
        rtf.push_back (r.cpu / r.audio);
        blocks.push_back (r.blockMs);
    }
    const auto least = tools::leastPerBlock (blocks);
    Figures f;
    f.rtf = tools::median (rtf);
    f.p99 = 100.0 * tools::percentile (least, 0.99) / budgetMs;
    f.worst = 100.0 * *std::max_element (least.begin(), least.end()) / budgetMs;
    f.late = (int) std::count_if (least.begin(), least.end(), [budgetMs] (double ms) { return ms > budgetMs; });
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
} // namespace

int main (int argc, char** argv)
{
    juce::ScopedJuceInitialiser_GUI juce;
    juce::File baseline ("/work/wt-voice-baseline/build/TessalineVocals_artefacts/Release/VST3/"
                         "Corvanth Tessaline Vocal Effect Free Demo.vst3");
    int runs = 3, phrases = 3;
    std::vector<double> rates { 44100.0, 48000.0, 96000.0, 192000.0 };
    std::vector<double> blocks { 256.0, 512.0, 1024.0 };
    for (int i = 1; i + 1 < argc; i += 2)
    {
        if (std::strcmp (argv[i], "--baseline") == 0)
            baseline = juce::File (argv[i + 1]);
        else if (std::strcmp (argv[i], "--runs") == 0)
            runs = std::max (1, std::atoi (argv[i + 1]));
        else if (std::strcmp (argv[i], "--phrases") == 0)
            phrases = std::max (1, std::atoi (argv[i + 1]));
        else if (std::strcmp (argv[i], "--rates") == 0)
            rates = parseList (argv[i + 1]);
        else if (std::strcmp (argv[i], "--blocks") == 0)
            blocks = parseList (argv[i + 1]);
    }

    auto ours = hosted::load();
    auto theirs = hosted::load (48000.0, 512, baseline);
    if (ours == nullptr || theirs == nullptr)
    {
        std::fprintf (stderr, "Could not load %s\n",
                      (ours == nullptr ? hosted::bundle() : baseline).getFullPathName().toRawUTF8());
        return 1;
    }

    std::printf ("Whole chain through the VST3, default program, the sung phrase %d times; %d runs.\n", phrases, runs);
    std::printf ("baseline: %s\n\n", baseline.getFullPathName().toRawUTF8());
    std::printf ("%7s %-11s %5s | %-36s | %-36s | %6s\n", "rate", "mode", "block", "this build: RTF p99% worst% late",
                 "baseline: RTF p99% worst% late", "RTF x");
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
                std::vector<Run> ourRuns, theirRuns;
                for (int r = 0; r < runs; ++r)
                    for (auto* plugin : { ours.get(), theirs.get() })
                    {
                        latency::prepare (*plugin, rate, lowLatency, block);
                        (plugin == ours.get() ? ourRuns : theirRuns).push_back (render (*plugin, phrase, rate, block));
                    }
                const double budget = 1000.0 * block / rate;
                const auto a = summarise (ourRuns, budget), b = summarise (theirRuns, budget);
                std::printf ("%7.0f %-11s %5d | %6.3f %6.0f %6.0f %5d/%-6d | %6.3f %6.0f %6.0f %5d/%-6d | %6.2f\n",
                             rate, lowLatency ? "low latency" : "normal", block, a.rtf, a.p99, a.worst, a.late,
                             a.blocks, b.rtf, b.p99, b.worst, b.late, b.blocks, a.rtf / b.rtf);
                std::fflush (stdout);
            }
    }
    std::printf ("(p99, worst: each block's least CPU time over the runs, after the first second, as a share of\n"
                 " its real-time budget; late: blocks whose least time exceeded the budget; RTF x: this build's\n"
                 " RTF over the baseline's)\n");
    return 0;
}
