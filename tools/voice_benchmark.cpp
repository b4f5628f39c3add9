// Renders the sung phrase through the whole engine at every standard sample rate and prints what
// the shifting voice costs, how long preparing takes and how late the plug-in is.
//
//   voice_benchmark [runs] [--rates 48000,96000] [--only prepare|cost|latency] [--save figures.txt]
//                   [--compare figures.txt]
//
// 1. Preparing, each rate and mode in a fresh process: the shifter's own construction and
//    warm-up alone, the engine's first prepare, a warm re-prepare, the first switch to the other
//    latency mode and the switch back.
// 2. Cost, each rate and mode: real-time factor (CPU time / audio time, median over runs) of the
//    engine and of a bare Rubber Band live shifter at the voice's rate following the same pitch scale;
//    each host block's least CPU time over the runs against the real-time budget (p99 and worst),
//    with host blocks of 512 and 1024 samples.
// 3. Reported latency in both modes at 44.1, 48 and 96 kHz beside the sum of its parts.
//
// --save writes the figures to a file; --compare prints a saved file's figures beside the new ones,
// by default those measured before the voice ran at a divided rate (tools/baselines/).

#include "engine/MeasurementNoise.h"
#include "engine/RbVoice.h"
#include "engine/TessixEngine.h"
#include "engine/VoiceRate.h"
#include "support/BenchmarkStats.h"
#include "support/ChildFigures.h"
#include "support/EnvelopeLag.h"
#include "support/Figures.h"
#include "support/PitchChoices.h"
#include "support/SungPhrase.h"

#include <juce_core/juce_core.h>
#include <rubberband/RubberBandLiveShifter.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <map>
#include <memory>
#include <string>
#include <vector>

namespace
{
constexpr int hostBlocks[] { 512, 1024 };

const char* modeName (bool lowLatency) { return lowLatency ? "low latency" : "normal"; }

std::string key (const char* what, double rate, bool lowLatency) { return tools::figureKey (what, rate, lowLatency); }

// ---------------------------------------------------------------------------------------------
// 1. Preparing, in a fresh process.

/** Child: "shifter" times the shifter's construction and warm-up alone; "engine" times the
    engine's first prepare, a warm re-prepare, the first switch of mode and the switch back.
    Prints the milliseconds on one line. */
int prepareChild (double rate, bool lowLatency, const std::string& what)
{
    if (what == "shifter")
    {
        const double t0 = tools::wallSeconds();
        const double voiceRate = tslv::voicerate::voiceRateFor (rate);
        using Live = RubberBand::RubberBandLiveShifter;
        auto shifter = std::make_unique<Live> (
            (std::size_t) std::nearbyint (voiceRate), (std::size_t) 2, std::make_shared<tslv::RbVoice::QuietLogger>(),
            Live::OptionChannelsTogether | Live::OptionFormantPreserved | (lowLatency ? 0 : Live::OptionWindowMedium));
        const auto block = (size_t) shifter->getBlockSize();
        std::vector<float> in (block), out0 (block), out1 (block);
        const float* input[2] { in.data(), in.data() };
        float* output[2] { out0.data(), out1.data() };
        for (const double ratio : tslv::RbVoice::warmUpRatios())
        {
            shifter->setPitchScale (tslv::RbVoice::quantise (ratio));
            shifter->setFormantScale (1.0);
            for (int i = 0; i < 3; ++i)
                shifter->shift (input, output);
        }
        std::printf ("%.3f\n", 1000.0 * (tools::wallSeconds() - t0));
        return 0;
    }

    const tslv::TessixSettings settings;
    auto engine = std::make_unique<tslv::TessixEngine>();
    const double t0 = tools::wallSeconds();
    engine->prepare (rate, 512, lowLatency, settings);
    const double t1 = tools::wallSeconds();
    engine->prepare (rate, 512, lowLatency, settings);
    const double t2 = tools::wallSeconds();
    engine->prepare (rate, 512, !lowLatency, settings);
    const double t3 = tools::wallSeconds();
    engine->prepare (rate, 512, lowLatency, settings);
    const double t4 = tools::wallSeconds();
    std::printf ("%.3f %.3f %.3f %.3f\n", 1000.0 * (t1 - t0), 1000.0 * (t2 - t1), 1000.0 * (t3 - t2),
                 1000.0 * (t4 - t3));
    return 0;
}

std::vector<double> runChild (const juce::String& self, double rate, bool lowLatency, const char* what)
{
    return tools::figuresFromChild ({ self, "--child", juce::String (rate, 1), lowLatency ? "low" : "normal", what },
                                    60000);
}

void measurePreparing (const juce::String& self, const std::vector<double>& rates, tools::Figures& now,
                       const tools::Figures& before)
{
    std::printf ("Preparing, each rate and mode in a fresh process (ms); (before) from the compared file\n");
    std::printf ("%8s %-12s %16s %18s %16s %18s %16s\n", "rate", "mode", "shifter alone", "first prepare", "warm again",
                 "first switch", "switch back");
    for (const double rate : rates)
        for (const bool lowLatency : { false, true })
        {
            const auto shifter = runChild (self, rate, lowLatency, "shifter");
            const auto engine = runChild (self, rate, lowLatency, "engine");
            if (shifter.size() == 1)
                now.values[key ("prepare.shifter", rate, lowLatency)] = shifter[0];
            const char* names[] { "prepare.first", "prepare.warm", "prepare.switch", "prepare.back" };
            for (size_t i = 0; i < 4 && engine.size() == 4; ++i)
                now.values[key (names[i], rate, lowLatency)] = engine[i];

            std::printf ("%8.0f %-12s", rate, modeName (lowLatency));
            for (const char* name :
                 { "prepare.shifter", "prepare.first", "prepare.warm", "prepare.switch", "prepare.back" })
            {
                const auto k = key (name, rate, lowLatency);
                std::printf (" %7s (%6s)", now.text (k, "%.0f").c_str(), before.text (k, "%.0f").c_str());
            }
            std::printf ("\n");
        }
    std::printf ("(shifter alone: a shifter at the voice's rate built and taken through the warm-up, nothing\n"
                 " else; first switch: preparing in the other latency mode right after, as the plug-in does when\n"
                 " Low Latency is switched)\n");
}

// ---------------------------------------------------------------------------------------------
// 2. Cost.

/** A bare live shifter at the voice's rate with the voice's options, fed the host's blocks
    taken down to that rate by dropping samples (what it costs does not depend on the content). */
struct BareShifter
{
    using Live = RubberBand::RubberBandLiveShifter;

    BareShifter (double voiceRate, int divisor, bool lowLatency) :
        shifter ((std::size_t) std::nearbyint (voiceRate), 2, std::make_shared<tslv::RbVoice::QuietLogger>(),
                 Live::OptionChannelsTogether | Live::OptionFormantPreserved |
                     (lowLatency ? 0 : Live::OptionWindowMedium)),
        step (divisor),
        in (2, std::vector<float> (shifter.getBlockSize())),
        out (2, std::vector<float> (shifter.getBlockSize()))
    {
    }

    void process (const float* const* input, int n, double pitch, double formant)
    {
        const int block = (int) shifter.getBlockSize();
        for (int i = 0; i < n; i += step)
        {
            in[0][(size_t) fill] = input[0][i];
            in[1][(size_t) fill] = input[1][i];
            if (++fill == block)
            {
                fill = 0;
                shifter.setPitchScale (pitch);
                shifter.setFormantScale (formant);
                const float* i2[2] { in[0].data(), in[1].data() };
                float* o2[2] { out[0].data(), out[1].data() };
                shifter.shift (i2, o2);
            }
        }
    }

    Live shifter;
    int step = 1, fill = 0;
    std::vector<std::vector<float>> in, out;
};

/** The sung phrase three times over at this rate. */
std::vector<float> longPhrase (double rate)
{
    const auto once = test_signals::sungPhrase (rate);
    std::vector<float> phrase;
    for (int i = 0; i < 3; ++i)
        phrase.insert (phrase.end(), once.begin(), once.end());
    return phrase;
}

struct EngineRun
{
    double engineCpu = 0.0, bareCpu = 0.0, audioSeconds = 0.0;
    std::vector<double> blockCpu; // engine, per host block after the first second
};

/** One pass of the phrase through a prepared engine; with `bare`, a bare stretcher follows the
    pitch scale the voice sent, block by block. */
EngineRun runEngine (tslv::TessixEngine& engine, const std::vector<float>& phrase, int hostBlock, bool bare)
{
    const tslv::TessixSettings settings;
    const double rate = engine.sampleRate;
    EngineRun run;
    std::unique_ptr<BareShifter> stretcher;
    if (bare)
        stretcher = std::make_unique<BareShifter> (engine.voiceRate, engine.voiceDivisor, engine.lowLatency);
    juce::AudioBuffer<float> buffer (2, hostBlock);
    const double squeak = std::pow (2.0, std::clamp (settings.squeak, -6.0f, 12.0f) / 12.0);
    const int warmUpBlocks = (int) (rate / hostBlock);

    int block = 0;
    for (size_t start = 0; start + (size_t) hostBlock <= phrase.size(); start += (size_t) hostBlock, ++block)
    {
        for (int ch = 0; ch < 2; ++ch)
            buffer.copyFrom (ch, 0, phrase.data() + start, hostBlock);

        const double c0 = tools::threadSeconds();
        engine.process (buffer, settings);
        const double c1 = tools::threadSeconds();
        run.engineCpu += c1 - c0;
        if (block >= warmUpBlocks)
            run.blockCpu.push_back (1000.0 * (c1 - c0));

        if (stretcher != nullptr)
        {
            const float* in[2] { phrase.data() + start, phrase.data() + start };
            const double sent = engine.voice.sentRatio;
            stretcher->process (in, hostBlock, sent, std::clamp (squeak / sent, 0.125, 8.0));
            run.bareCpu += tools::threadSeconds() - c1;
        }
    }
    run.audioSeconds = (double) block * hostBlock / rate;
    return run;
}

void measureCost (const std::vector<double>& rates, int runs, tools::Figures& now, const tools::Figures& before)
{
    std::printf ("\nCost of the default program on the sung phrase; %d runs; (before) from the compared file\n", runs);
    std::printf ("%8s %-12s %15s %15s %15s | %15s %15s | %15s %15s\n", "rate", "mode", "engine RTF", "bare RTF",
                 "engine / 48k", "p99 % (512)", "worst % (512)", "p99 % (1024)", "worst % (1024)");

    std::map<bool, double> engineAt48k;
    for (const double rate : rates)
    {
        const auto phrase = longPhrase (rate);
        for (const bool lowLatency : { false, true })
        {
            const tslv::TessixSettings settings;
            auto engine = std::make_unique<tslv::TessixEngine>();
            engine->prepare (rate, 1024, lowLatency, settings);

            for (const int hostBlock : hostBlocks)
            {
                std::vector<double> engineRtf, bareRtf;
                std::vector<std::vector<double>> perRunBlocks;
                for (int r = 0; r < runs; ++r)
                {
                    engine->reset();
                    const auto run = runEngine (*engine, phrase, hostBlock, hostBlock == 512);
                    engineRtf.push_back (run.engineCpu / run.audioSeconds);
                    bareRtf.push_back (run.bareCpu / run.audioSeconds);
                    perRunBlocks.push_back (run.blockCpu);
                }
                const auto least = tools::leastPerBlock (perRunBlocks);
                const double budget = 1000.0 * hostBlock / rate;
                const auto p99 = hostBlock == 512 ? "block.p99.512" : "block.p99.1024";
                const auto worst = hostBlock == 512 ? "block.worst.512" : "block.worst.1024";
                now.values[key (p99, rate, lowLatency)] = 100.0 * tools::percentile (least, 0.99) / budget;
                now.values[key (worst, rate, lowLatency)] =
                    100.0 * *std::max_element (least.begin(), least.end()) / budget;
                if (hostBlock == 512)
                {
                    now.values[key ("rtf.engine", rate, lowLatency)] = tools::median (engineRtf);
                    now.values[key ("rtf.bare", rate, lowLatency)] = tools::median (bareRtf);
                }
            }

            const double engineRtf = now.values[key ("rtf.engine", rate, lowLatency)];
            if (rate == 48000.0)
                engineAt48k[lowLatency] = engineRtf;
            if (engineAt48k.count (lowLatency) != 0)
                now.values[key ("rtf.over48k", rate, lowLatency)] = engineRtf / engineAt48k[lowLatency];

            std::printf ("%8.0f %-12s", rate, modeName (lowLatency));
            const char* columns[] { "rtf.engine",      "rtf.bare",       "rtf.over48k",     "block.p99.512",
                                    "block.worst.512", "block.p99.1024", "block.worst.1024" };
            for (int c = 0; c < 7; ++c)
            {
                const auto k = key (columns[c], rate, lowLatency);
                const char* format = c < 3 ? "%.3f" : "%.0f";
                std::printf ("%s %6s (%6s)", c == 3 || c == 5 ? " |" : "", now.text (k, format).c_str(),
                             before.text (k, format).c_str());
            }
            std::printf ("\n");
            std::fflush (stdout);
        }
    }
    std::printf ("(engine / 48k: the engine's RTF against its RTF at 48 kHz in this run, when 48 kHz was measured;\n"
                 " p99 and worst: each host block's least CPU time over the runs, after the first second, as a\n"
                 " share of the block's real-time budget)\n");
}

// ---------------------------------------------------------------------------------------------
// 3. Latency.

/** How late a bare live shifter at this rate and mode, fed blocks directly, puts noise out at no
    shift (samples): its own delay, without the voice's ring, found as the voice finds its own (the
    lag of the largest cross-correlation). */
int bareShifterDelay (double rate, bool lowLatency, bool warmedUp)
{
    BareShifter bare (rate, 1, lowLatency);
    if (warmedUp)
    {
        std::vector<float> silence (bare.shifter.getBlockSize(), 0.0f), out0 (silence.size()), out1 (silence.size());
        const float* in[2] { silence.data(), silence.data() };
        float* o[2] { out0.data(), out1.data() };
        for (const double ratio : tslv::RbVoice::warmUpRatios())
        {
            bare.shifter.setPitchScale (tslv::RbVoice::quantise (ratio));
            bare.shifter.setFormantScale (1.0);
            for (int i = 0; i < 3; ++i)
                bare.shifter.shift (in, o);
        }
        bare.shifter.setPitchScale (1.0);
        bare.shifter.reset();
    }
    std::vector<float> noise ((size_t) rate), output (noise.size());
    tslv::MeasurementNoise generator (625341585u);
    for (auto& sample : noise)
        sample = generator.next (0.5);
    const size_t block = bare.shifter.getBlockSize();
    for (size_t start = 0; start + block <= noise.size(); start += block)
    {
        const float* in[2] { noise.data() + start, noise.data() + start };
        bare.process (in, (int) block, 1.0, 1.0);
        std::copy_n (bare.out[0].begin(), block, output.begin() + (long) start);
    }
    const int maxLag = (int) (0.2 * rate);
    double best = -1.0e30;
    int bestLag = 0;
    for (int lag = 0; lag < maxLag; ++lag)
    {
        double sum = 0.0;
        for (size_t k = (size_t) maxLag; k < noise.size(); k += 3)
            sum += (double) noise[k - (size_t) lag] * (double) output[k];
        if (sum > best)
        {
            best = sum;
            bestLag = lag;
        }
    }
    return bestLag;
}

/** The reported latency beside its parts: the shifter's own delay at no shift (measured on a bare
    shifter; its documented start delay beside it), the block the voice must collect before the
    shifter can run (a block less one sample whatever the host's block size: the least any
    fixed-block shifter needs), the resampling above 50 kHz, the tracker's latency where the wet
    path waits for it, and the largest step delay. */
void printLatency()
{
    const tslv::TessixSettings settings;
    std::printf ("\nReported latency beside the sum of its parts (samples at the host rate)\n");
    std::printf ("%8s %-12s %9s %9s %9s %9s %9s %9s | %9s %8s %7s\n", "rate", "mode", "shifter", "block", "resample",
                 "tracker", "step max", "sum", "reported", "ms", "over");
    for (const double rate : { 44100.0, 48000.0, 96000.0 })
        for (const bool lowLatency : { false, true })
        {
            auto engine = std::make_unique<tslv::TessixEngine>();
            engine->prepare (rate, 512, lowLatency, settings);
            const int divisor = engine->voiceDivisor;
            const int shifter = bareShifterDelay (engine->voiceRate, lowLatency, false) * divisor;
            const int warmed = bareShifterDelay (engine->voiceRate, lowLatency, true) * divisor;
            const int block = (engine->voice.blockSize - 1) * divisor;
            const int resample = engine->voiceDelay - engine->voice.delaySamples * divisor;
            const int tracker = engine->trackerLatency;
            const int stepMax = engine->stepDelayMax * divisor; // the step delays count voice samples
            const long sum = (long) shifter + block + resample + tracker + stepMax;
            std::printf ("%8.0f %-12s %9d %9d %9d %9d %9d %9ld | %9d %8.1f %6.1f%%\n", rate, modeName (lowLatency),
                         shifter, block, resample, tracker, stepMax, sum, engine->latencySamples,
                         1000.0 * engine->latencySamples / rate,
                         100.0 * ((double) engine->latencySamples / (double) sum - 1.0));
            std::printf ("%8s %-12s voice delay %d (the shifter's documented start delay %d; a bare shifter after the\n"
                         "%8s %-12s voice's warm-up and reset %d); step delays", "", "", engine->voiceDelay,
                         (int) engine->voice.shifter->getStartDelay() * divisor, "", "", warmed);
            std::printf (" (voice samples)");
            for (const int s : engine->stepDelays)
                std::printf (" %+d", s);
            std::printf ("\n");
        }
    std::printf ("(shifter: a bare shifter's delay at no shift, by cross-correlation with noise; block: the %d - 1\n"
                 " samples the voice must collect before each shifter block can run; over: how far the reported\n"
                 " latency lies beyond the sum)\n",
                 512);
}

std::vector<double> parseRates (const char* list)
{
    std::vector<double> rates;
    for (const auto& token : juce::StringArray::fromTokens (list, ",", ""))
        if (token.getDoubleValue() > 0.0)
            rates.push_back (token.getDoubleValue());
    return rates;
}
} // namespace

int main (int argc, char** argv)
{
    if (argc == 5 && std::strcmp (argv[1], "--child") == 0)
        return prepareChild (std::atof (argv[2]), std::strcmp (argv[3], "low") == 0, argv[4]);

    int runs = 3;
    std::vector<double> rates (std::begin (tslv::voicerate::standardHostRates),
                               std::end (tslv::voicerate::standardHostRates));
    const char* savePath = nullptr;
    std::string only;
    tools::Figures now, before;
    before.load (TSLV_TOOLS_DIR "/baselines/voice_benchmark-6c3e176.txt");
    for (int i = 1; i < argc; ++i)
    {
        const bool hasValue = i + 1 < argc;
        if (std::strcmp (argv[i], "--rates") == 0 && hasValue)
            rates = parseRates (argv[++i]);
        else if (std::strcmp (argv[i], "--save") == 0 && hasValue)
            savePath = argv[++i];
        else if (std::strcmp (argv[i], "--compare") == 0 && hasValue)
        {
            before = {};
            before.load (argv[++i]);
        }
        else if (std::strcmp (argv[i], "--only") == 0 && hasValue)
            only = argv[++i];
        else
            runs = std::max (1, std::atoi (argv[i]));
    }

    const auto self = juce::File::getSpecialLocation (juce::File::currentExecutableFile).getFullPathName();
    if (only.empty() || only == "prepare")
        measurePreparing (self, rates, now, before);
    if (savePath != nullptr)
        now.save (savePath);
    if (only.empty() || only == "cost")
        measureCost (rates, runs, now, before);
    if (savePath != nullptr)
        now.save (savePath);
    if (only.empty() || only == "latency")
        printLatency();
    return 0;
}
