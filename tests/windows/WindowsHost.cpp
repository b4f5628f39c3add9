// Loads the Windows VST3 through the VST3 SDK's hosting helpers, as a DAW on Windows does, and
// checks what comes out: a sung phrase at 44.1 and 48 kHz in both latency modes stays finite,
// moves by the pitch choice and arrives at the latency the plug-in reports; the state survives a
// save and a restore into a new instance; the editor opens at 960 x 600 in a window, where a
// screenshot is taken, and a resize is remembered in the user's application-data folder.
// Prints a table; exits non-zero when a check fails.
//   TessalineWindowsHost <bundle.vst3> <screenshot.png>

#include "EditorWindow.h"
#include "HostedVst3.h"
#include "PhrasePitch.h"
#include "support/EnvelopeLag.h"
#include "support/LatencySignals.h"
#include "support/SungPhrase.h"

#include "public.sdk/source/vst/hosting/hostclasses.h"

#include <shlobj.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>

using namespace winhost;

namespace
{
int failures = 0;

void check (bool holds, const char* what)
{
    if (!holds)
    {
        ++failures;
        std::printf ("FAILED: %s\n", what);
    }
}

const char* verdict (bool holds) { return holds ? "yes" : "NO"; }

/** The pitch choices the shift is measured at, as indices of the "Pitch" parameter. */
constexpr int measuredChoices[3] { 2, 5, 0 };

void cleanWet (HostedVst3& plugin, int pitchIndex)
{
    for (const auto& [name, value] : latency::cleanWetValues (pitchIndex))
        plugin.set (name, value);
    plugin.set ("Snap", 0.0); // the output follows the sung pitch, shifted
}

std::vector<float> withTail (std::vector<float> signal, int samples)
{
    signal.resize (signal.size() + (size_t) samples, 0.0f);
    return signal;
}

/** One rate and mode: the sung phrase with the default program, the shift of each measured
    pitch choice, and the wet path's lag for every choice against the reported latency. */
void checkRateAndMode (HostedVst3& plugin, double rate, bool lowLatency)
{
    const auto phrase = test_signals::sungPhrase (rate);
    const char* mode = lowLatency ? "low latency" : "normal";

    // The default program as a musician first hears it.
    plugin.set ("Low Latency", lowLatency ? 1.0 : 0.0);
    const int reported = plugin.activate (rate);
    const auto played = plugin.render (withTail (phrase, reported));
    const bool finite = std::all_of (played.begin(), played.end(), [] (float x) { return std::isfinite (x); });
    float peak = 0.0f;
    for (const float x : played)
        peak = std::max (peak, std::abs (x));

    // The shift of each measured choice, on the clean wet path.
    double cents[3] {};
    bool shifted = true;
    for (int i = 0; i < 3; ++i)
    {
        cleanWet (plugin, measuredChoices[i]);
        const int latency = plugin.activate (rate);
        const auto out = plugin.render (withTail (phrase, latency));
        cents[i] = phrase_pitch::medianShiftCents (phrase, out, rate, latency);
        const double wanted = 100.0 * latency::pitchSemitones[measuredChoices[i]];
        shifted = shifted && std::abs (cents[i] - wanted) <= 25.0;
    }

    // Every choice's wet path against the reported latency (noise bursts, envelope lag): eight
    // seconds of bursts meet the shifter's block at every position, as in the Linux host tests.
    const auto bursts = latency::burstTrain (rate, 8.0);
    double worstMs = 0.0;
    int worstChoice = 0;
    int latencies[6] {};
    // The lag is read in whole 16-sample envelope frames, so each tolerance holds to within one.
    const double frameMs = 1000.0 * 16.0 / rate;
    bool aligned = true;
    for (int choice = 0; choice < 6; ++choice)
    {
        cleanWet (plugin, choice);
        latencies[choice] = plugin.activate (rate);
        const int window = (int) (0.05 * rate);
        const int lag = testing_support::envelopeLag (
            bursts, plugin.render (bursts), rate, std::max (0, latencies[choice] - window), latencies[choice] + window);
        const double offMs = 1000.0 * (lag - latencies[choice]) / rate;
        aligned = aligned && latency::noiseBurstsInPlace (choice, offMs, frameMs);
        if (std::abs (offMs) > std::abs (worstMs))
        {
            worstMs = offMs;
            worstChoice = choice;
        }
    }
    const bool steadyLatency = std::all_of (latencies, latencies + 6, [&] (int l) { return l == reported; });

    std::printf ("| %.1f | %s | %d (%.1f ms) | %s, peak %.2f | %+.0f / %+.0f / %+.0f | %+.2f ms (%+d st) | %s |\n",
                 rate / 1000.0, mode, reported, 1000.0 * reported / rate, verdict (finite), peak, cents[0], cents[1],
                 cents[2], worstMs, latency::pitchSemitones[worstChoice],
                 verdict (finite && peak > 0.01f && shifted && aligned && steadyLatency));

    check (finite && peak > 0.01f, "the sung phrase comes out finite and audible");
    check (shifted, "each pitch choice moves the phrase by its step (within 25 cents)");
    check (steadyLatency, "the reported latency is the same for every pitch choice");
    check (aligned, "every pitch choice's noise bursts arrive within its tolerance of the reported latency (2 ms; the "
                    "fifth and octave up later, as their notes' attacks make them)");
}

/** A state saved from one instance, restored into a fresh one, gives the same parameters and
    saves again to the same bytes. */
void checkState (const VST3::Hosting::PluginFactory& factory, const VST3::Hosting::ClassInfo& info)
{
    HostedVst3 first (factory, info);
    first.set ("Pitch", 4.0 / 5.0);
    first.set ("Mix", 0.7);
    first.set ("Snap", 0.3);
    first.set ("Double", 1.0);
    first.set ("Low Latency", 1.0);
    first.activate (48000.0);
    first.render (std::vector<float> (4096, 0.0f));
    const auto state = first.saveState();

    HostedVst3 second (factory, info);
    const bool restored = second.restoreState (state);
    const auto before = first.values(), after = second.values();
    int differing = 0;
    for (const auto& [id, value] : before)
        if (std::abs (after.at (id) - value) > 1.0e-6)
            ++differing;
    const bool sameAgain = second.saveState() == state;

    std::printf (
        "\n| State | Bytes | Restored | Parameters differing | Saves again identically |\n"
        "|---|---|---|---|---|\n| saved at 48 kHz, low latency, pitch +7, mix 70 %% | %zu | %s | %d of %zu | %s |\n",
        state.size(), verdict (restored), differing, before.size(), verdict (sameAgain));
    check (!state.empty() && restored, "the state saves and restores");
    check (differing == 0, "every parameter comes back from the saved state");
    check (sameAgain, "the restored instance saves the same state");
}

std::string settingsFileText()
{
    wchar_t folder[MAX_PATH] {};
    if (SHGetFolderPathW (nullptr, CSIDL_APPDATA, nullptr, 0, folder) != S_OK)
        return {};
    std::ifstream file (std::filesystem::path (folder) / L"Orlen Sound" / L"TessalineVocals.settings");
    std::stringstream text;
    text << file.rdbuf();
    return text.str();
}

/** The editor in a window of its own: its size, a screenshot, and a resize remembered in the
    settings file in the application-data folder. */
void checkEditor (const VST3::Hosting::PluginFactory& factory, const VST3::Hosting::ClassInfo& info,
                  const std::string& screenshotPath)
{
    HostedVst3 plugin (factory, info);
    plugin.activate (48000.0);
    const auto phrase = test_signals::sungPhrase (48000.0);

    EditorWindow window;
    const auto error = window.open (*plugin.editController());
    if (!error.empty())
    {
        std::printf ("FAILED: %s\n", error.c_str());
        ++failures;
        return;
    }

    // The phrase plays while the editor is open; the screenshot is taken during its last note.
    bool shot = false;
    for (size_t start = 0; start + 2048 <= phrase.size(); start += 2048)
    {
        plugin.render ({ phrase.begin() + (std::ptrdiff_t) start, phrase.begin() + (std::ptrdiff_t) start + 2048 });
        pumpMessages (20);
        if (!shot && start >= phrase.size() * 9 / 10)
            shot = window.screenshot (screenshotPath);
    }

    const auto view = window.viewSize();
    const auto client = window.clientSize();

    const bool resized = window.resizeTo (1200, 750);
    pumpMessages (1200); // the editor saves its size half a second after the last resize
    const auto remembered = settingsFileText();
    const bool saved =
        remembered.find ("windowScale") != std::string::npos && remembered.find ("1.2500") != std::string::npos;
    window.resizeTo (960, 600); // the next run opens at the standard size again
    pumpMessages (1200);
    window.close();

    std::printf ("\n| Editor | View | Window client area | Screenshot | Resized to 1200 x 750 | Remembered in the "
                 "application-data folder |\n|---|---|---|---|---|---|\n"
                 "| opened at 48 kHz | %d x %d | %ld x %ld | %s | %s | %s |\n",
                 view.getWidth(), view.getHeight(), client.cx, client.cy, shot ? screenshotPath.c_str() : "NO",
                 verdict (resized), saved ? "windowScale 1.2500" : "NO");
    check (view.getWidth() == 960 && view.getHeight() == 600, "the editor opens at 960 x 600");
    check (client.cx == 960 && client.cy == 600, "the window's client area is the editor's size");
    check (shot, "the screenshot is written");
    check (resized && saved, "a resize is remembered in the settings file");
}
} // namespace

int main (int argc, char** argv)
{
    if (argc != 3)
    {
        std::fprintf (stderr, "usage: TessalineWindowsHost <bundle.vst3> <screenshot.png>\n");
        return 2;
    }

    Steinberg::Vst::HostApplication hostApplication;
    Steinberg::Vst::PluginContextFactory::instance().setPluginContext (&hostApplication);

    std::string error;
    const auto module = VST3::Hosting::Module::create (argv[1], error);
    if (module == nullptr)
    {
        std::printf ("FAILED: could not load %s: %s\n", argv[1], error.c_str());
        return 1;
    }

    const auto& factory = module->getFactory();
    const auto classes = factory.classInfos();
    const auto effect = std::find_if (classes.begin(), classes.end(),
                                      [] (const auto& c) { return c.category() == kVstAudioEffectClass; });
    if (effect == classes.end())
    {
        std::printf ("FAILED: the module has no audio effect class\n");
        return 1;
    }
    std::printf ("Loaded \"%s\" by %s, %s, version %s\n\n", effect->name().c_str(), effect->vendor().c_str(),
                 effect->subCategoriesString().c_str(), effect->version().c_str());

    {
        std::printf ("| kHz | Mode | Reported latency | Finite | Shift at 0 / +12 / -12 st (cents) | Worst lag "
                     "off the latency, 6 choices | Pass |\n|---|---|---|---|---|---|---|\n");
        for (const double rate : { 44100.0, 48000.0 })
            for (const bool lowLatency : { false, true })
            {
                HostedVst3 plugin (factory, *effect); // a new instance starts on the default program
                check (plugin.loaded(), "an instance loads");
                if (plugin.loaded())
                    checkRateAndMode (plugin, rate, lowLatency);
            }
    }

    checkState (factory, *effect);
    checkEditor (factory, *effect, argv[2]);

    std::printf ("\n%s\n", failures == 0 ? "All checks passed." : "Some checks FAILED.");
    return failures == 0 ? 0 : 1;
}
