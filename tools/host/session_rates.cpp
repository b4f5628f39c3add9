// Sessions at every rate, through the built VST3 as a DAW loads it: how long loading and the
// first activation take in a fresh process, whether the plug-in works at unusual rates, and how
// long a Low Latency switch silences the output.
//
//   session_rates [--rates 48000,96000] [--unusual 384000,768000] [--runs 3] [--save file]
//                 [--compare file] [--plugin other.vst3]
//
// Each figure is the median over --runs fresh processes (3), except above 800 kHz (one);
// (before) prints the figures of the build before every rate ran its voice at a built-in rate
// (tools/baselines/). Activation: each rate in a fresh process, the plug-in loaded and activated
// with 512-sample blocks, then a second of the sung phrase played through it (it must come out,
// finite); "printed" counts the bytes the plug-in wrote to standard output and error meanwhile
// (the child points both at a file of its own while the plug-in runs).
// Switching: each rate in a fresh process, a tone played into the dry path (mix 0) by an audio
// thread at real-time pace while the message thread switches Low Latency on, off, on and off.
// After a switch the output is silent while the plug-in rebuilds and then for the new latency
// (its delay lines start empty); the figure is the silence beyond the new latency, beside a warm
// re-activation of the plug-in at the same rate.

#include "HostedPlugin.h"
#include "support/ChildFigures.h"
#include "support/Figures.h"
#include "support/SungPhrase.h"

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <thread>
#include <vector>

#include <unistd.h>

namespace
{
// The rates DAWs offer and the video pull-downs of 44.1 and 48 kHz (divided by 1.001).
constexpr double standardRates[] {
    22050.0, 44100.0, 44055.944, 47952.048, 48000.0, 88200.0, 96000.0, 176400.0, 192000.0
};
// Higher rates, and the odd ones a validator tries.
constexpr double unusualRates[] { 384000.0, 768000.0, 123456.78, 1234.5678, 8000.0, 16000.0, 1234567.8 };
constexpr int blockSize = 512;

/** The bundle measured: the built one unless --plugin names another build. */
juce::File pluginBundle;

/** Fresh processes per figure (--runs); each figure is their median. */
int processRuns = 3;

double now() { return std::chrono::duration<double> (std::chrono::steady_clock::now().time_since_epoch()).count(); }

void setParameter (juce::AudioPluginInstance& plugin, const juce::String& name, float value)
{
    if (auto* p = hosted::parameter (plugin, name))
        p->setValueNotifyingHost (value);
}

/** Plays the signal through in blocks; true when everything that came out was finite and some of
    it was not silent. */
bool playsThrough (juce::AudioPluginInstance& plugin, const std::vector<float>& signal)
{
    juce::AudioBuffer<float> buffer (2, blockSize);
    juce::MidiBuffer midi;
    bool finite = true, heard = false;
    for (size_t start = 0; start + blockSize <= signal.size(); start += blockSize)
    {
        for (int ch = 0; ch < 2; ++ch)
            buffer.copyFrom (ch, 0, signal.data() + start, blockSize);
        plugin.processBlock (buffer, midi);
        for (int ch = 0; ch < 2; ++ch)
            for (int i = 0; i < blockSize; ++i)
            {
                const float y = buffer.getSample (ch, i);
                finite = finite && std::isfinite (y);
                heard = heard || std::abs (y) > 1.0e-4f;
            }
    }
    return finite && heard;
}

/** Points standard output and error at a file for as long as it lives, and counts what was
    written there. The host does this to itself, to see what the plug-in prints. */
class CapturedOutput
{
public:
    CapturedOutput()
    {
        std::fflush (stdout);
        std::fflush (stderr);
        savedOut = dup (1);
        savedErr = dup (2);
        file = std::tmpfile();
        if (file != nullptr)
        {
            dup2 (fileno (file), 1);
            dup2 (fileno (file), 2);
        }
    }

    /** Restores both and returns how many bytes were written meanwhile. */
    long finish()
    {
        std::fflush (stdout);
        std::fflush (stderr);
        dup2 (savedOut, 1);
        dup2 (savedErr, 2);
        close (savedOut);
        close (savedErr);
        long bytes = 0;
        if (file != nullptr)
        {
            std::fseek (file, 0, SEEK_END);
            bytes = std::ftell (file);
            std::fclose (file);
        }
        return bytes;
    }

private:
    int savedOut = -1, savedErr = -1;
    std::FILE* file = nullptr;
};

/** Child: load, first activation, a second of the phrase. Prints "load-ms activate-ms works
    latency printed-bytes". */
int activateChild (double rate)
{
    CapturedOutput captured;
    const double t0 = now();
    auto plugin = hosted::load (rate, blockSize, pluginBundle);
    const double t1 = now();
    if (plugin == nullptr)
    {
        captured.finish();
        return 1;
    }
    plugin->prepareToPlay (rate, blockSize);
    const double t2 = now();

    auto phrase = test_signals::sungPhrase (rate);
    phrase.resize (std::min (phrase.size(), (size_t) rate));
    const bool works = playsThrough (*plugin, phrase);
    juce::MessageManager::getInstance()->runDispatchLoopUntil (50); // the latency arrives as a restart
    const long printed = captured.finish();
    std::printf ("%.3f %.3f %d %d %ld\n", 1000.0 * (t1 - t0), 1000.0 * (t2 - t1), works ? 1 : 0,
                 plugin->getLatencySamples(), printed);
    return 0;
}

/** An audio thread at real-time pace playing a tone through the plug-in and keeping the output. */
class PacedPlayer
{
public:
    PacedPlayer (juce::AudioPluginInstance& p, double r, double seconds) :
        plugin (p), rate (r), output ((size_t) (seconds * r), 0.0f)
    {
    }

    ~PacedPlayer() { stop(); }

    void start()
    {
        thread = std::thread ([this] { run(); });
    }

    void stop()
    {
        running = false;
        if (thread.joinable())
            thread.join();
    }

    /** Sample index the audio thread has reached. */
    long position() const { return played.load(); }

    /** Silent samples in the first run of silence from `from` on: from its start to the next
        sample that is not silent. */
    long silenceAfter (long from) const
    {
        const long end = played.load();
        long first = from;
        while (first < end && output[(size_t) first] != 0.0f)
            ++first;
        long last = first;
        while (last < end && output[(size_t) last] == 0.0f)
            ++last;
        return last - first;
    }

private:
    void run()
    {
        juce::AudioBuffer<float> buffer (2, blockSize);
        juce::MidiBuffer midi;
        const double period = blockSize / rate;
        double deadline = now();
        long n = 0;
        while (running && n + blockSize <= (long) output.size())
        {
            for (int i = 0; i < blockSize; ++i)
            {
                // A tone that is never exactly zero, so that only the plug-in makes silence.
                const float x =
                    0.25f + 0.2f * (float) std::sin (2.0 * 3.141592653589793 * 220.0 * (double) (n + i) / rate);
                buffer.setSample (0, i, x);
                buffer.setSample (1, i, x);
            }
            plugin.processBlock (buffer, midi);
            std::copy_n (buffer.getReadPointer (0), blockSize, output.data() + n);
            n += blockSize;
            played.store (n);

            deadline += period;
            std::this_thread::sleep_until (
                std::chrono::steady_clock::time_point (std::chrono::duration_cast<std::chrono::steady_clock::duration> (
                    std::chrono::duration<double> (deadline))));
        }
    }

    juce::AudioPluginInstance& plugin;
    double rate;
    std::vector<float> output;
    std::atomic<long> played { 0 };
    std::atomic<bool> running { true };
    std::thread thread;
};

/** Child: four switches of Low Latency while playing, then a warm re-activation. Prints the
    silence beyond the new latency of each switch (ms) and the re-activation (ms). */
int switchChild (double rate)
{
    auto plugin = hosted::load (rate, blockSize, pluginBundle);
    if (plugin == nullptr)
        return 1;
    setParameter (*plugin, "Low Latency", 0.0f);
    setParameter (*plugin, "Mix", 0.0f);
    plugin->prepareToPlay (rate, blockSize);

    constexpr double settle = 1.5; // seconds between switches: longer than any latency and rebuild
    PacedPlayer player (*plugin, rate, 4 * settle + 2.0);
    player.start();
    auto* messages = juce::MessageManager::getInstance();
    messages->runDispatchLoopUntil (500);

    std::vector<double> beyond;
    for (const bool lowLatency : { true, false, true, false })
    {
        const long from = player.position();
        setParameter (*plugin, "Low Latency", lowLatency ? 1.0f : 0.0f);
        messages->runDispatchLoopUntil ((int) (1000.0 * settle));
        const long silent = player.silenceAfter (from);
        beyond.push_back (1000.0 * (double) (silent - plugin->getLatencySamples()) / rate);
    }
    player.stop();

    plugin->releaseResources();
    const double t0 = now();
    plugin->prepareToPlay (rate, blockSize);
    const double warm = 1000.0 * (now() - t0);

    for (const double ms : beyond)
        std::printf ("%.3f ", ms);
    std::printf ("%.3f\n", warm);
    return 0;
}

std::vector<double> runChildOnce (const juce::String& self, const char* what, double rate)
{
    return tools::figuresFromChild ({ self, what, juce::String (rate, 1), "--plugin", pluginBundle.getFullPathName() },
                                    600000);
}

/** The median of each figure over `runs` fresh processes: what happens once per process is
    measured once per process, and the machine is shared. */
std::vector<double> runChild (const juce::String& self, const char* what, double rate, int runs)
{
    std::vector<std::vector<double>> all;
    for (int run = 0; run < runs; ++run)
        if (auto values = runChildOnce (self, what, rate); !values.empty())
            all.push_back (std::move (values));
    if (all.empty())
        return {};

    std::vector<double> medians;
    for (size_t i = 0; i < all.front().size(); ++i)
    {
        std::vector<double> column;
        for (const auto& values : all)
            if (i < values.size())
                column.push_back (values[i]);
        std::sort (column.begin(), column.end());
        medians.push_back (column[column.size() / 2]);
    }
    return medians;
}

std::vector<double> parseRates (const char* list)
{
    std::vector<double> rates;
    for (const auto& token : juce::StringArray::fromTokens (list, ",", ""))
        if (token.getDoubleValue() > 0.0)
            rates.push_back (token.getDoubleValue());
    return rates;
}

void printActivation (const juce::String& self, const std::vector<double>& rates, tools::Figures& now_,
                      const tools::Figures& before)
{
    std::printf ("%12s %16s %18s %8s %9s %18s\n", "rate", "load ms", "activation ms", "works", "latency",
                 "printed bytes");
    for (const double rate : rates)
    {
        const auto v = runChild (self, "--activate", rate, rate > 800000.0 ? 1 : processRuns);
        const auto load = tools::figureKey ("host.load", rate, false);
        const auto activate = tools::figureKey ("host.activate", rate, false);
        const auto printed = tools::figureKey ("host.printed", rate, false);
        if (v.size() == 5)
        {
            now_.values[load] = v[0];
            now_.values[activate] = v[1];
            now_.values[printed] = v[4];
        }
        std::printf ("%12.4f %7s (%6s) %8s (%7s) %8s %9s %8s (%7s)\n", rate, now_.text (load, "%.0f").c_str(),
                     before.text (load, "%.0f").c_str(), now_.text (activate, "%.0f").c_str(),
                     before.text (activate, "%.0f").c_str(), v.size() == 5 ? (v[2] > 0.0 ? "yes" : "NO") : "failed",
                     v.size() == 5 ? juce::String ((int) v[3]).toRawUTF8() : "-", now_.text (printed, "%.0f").c_str(),
                     before.text (printed, "%.0f").c_str());
        std::fflush (stdout);
    }
}
} // namespace

int main (int argc, char** argv)
{
    juce::ScopedJuceInitialiser_GUI juce;

    pluginBundle = hosted::bundle();
    std::vector<double> rates (std::begin (standardRates), std::end (standardRates));
    std::vector<double> unusual (std::begin (unusualRates), std::end (unusualRates));
    const char* savePath = nullptr;
    const char* child = nullptr;
    double childRate = 0.0;
    tools::Figures figures, before;
    before.load (TSLV_TOOLS_DIR "/baselines/session_rates-a2d0bfd.txt");
    for (int i = 1; i + 1 < argc; i += 2)
    {
        const juce::String option (argv[i]);
        if (option == "--rates")
            rates = parseRates (argv[i + 1]);
        else if (option == "--unusual")
            unusual = parseRates (argv[i + 1]);
        else if (option == "--save")
            savePath = argv[i + 1];
        else if (option == "--compare")
        {
            before = {};
            before.load (argv[i + 1]);
        }
        else if (option == "--plugin")
            pluginBundle = juce::File (argv[i + 1]);
        else if (option == "--runs")
            processRuns = std::max (1, std::atoi (argv[i + 1]));
        else if (option == "--activate" || option == "--switch")
        {
            child = argv[i];
            childRate = std::atof (argv[i + 1]);
        }
    }

    if (child != nullptr)
        return std::strcmp (child, "--activate") == 0 ? activateChild (childRate) : switchChild (childRate);

    const auto self = juce::File::getSpecialLocation (juce::File::currentExecutableFile).getFullPathName();

    std::printf ("Load and first activation in a fresh process, 512-sample blocks; (before) from the compared file\n");
    printActivation (self, rates, figures, before);
    std::printf ("\nUnusual rates\n");
    printActivation (self, unusual, figures, before);

    std::printf ("\nLow Latency switches while playing: silence beyond the new latency (ms), first switch after load\n"
                 "first; warm re-activation (ms) for comparison\n");
    std::printf ("%8s %16s %16s %16s %16s | %16s\n", "rate", "on (first)", "off (first)", "on", "off", "warm re-act.");
    const char* names[] { "switch.on1", "switch.off1", "switch.on2", "switch.off2", "host.warm" };
    for (const double rate : rates)
    {
        const auto v = runChild (self, "--switch", rate, processRuns);
        for (size_t i = 0; i < 5 && v.size() == 5; ++i)
            figures.values[tools::figureKey (names[i], rate, false)] = v[i];
        std::printf ("%8.0f", rate);
        for (int i = 0; i < 5; ++i)
        {
            const auto k = tools::figureKey (names[i], rate, false);
            std::printf ("%s %6s (%6s)", i == 4 ? " |" : "", figures.text (k, "%.0f").c_str(),
                         before.text (k, "%.0f").c_str());
        }
        std::printf ("\n");
        std::fflush (stdout);
    }

    if (savePath != nullptr)
        figures.save (savePath);
    return 0;
}
