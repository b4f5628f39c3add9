// What the editor's UI tick costs the message thread, and what an open editor costs the
// audio thread: run under a (virtual) display.
//
//   xvfb-run -a build/tools/editor_frames/editor_tick_cost
//
// Tick: one timer tick (meters, motion, refresh) and the message loop until the next
// tick, where the repaints it asked for are painted and put on the display; CPU time of
// the message thread, on a window of each width, fed with the output peaks of a sung
// phrase (notes with onsets, decays and rests), after a warm-up that fills the per-scale
// picture caches.
// Audio: the CPU time of each 256-sample block with no editor, and with an editor ticking
// at 30 Hz on the message thread at the same time.

#include "editor/support/EditorProbe.h"
#include "support/BenchmarkStats.h"

#include <atomic>
#include <cmath>
#include <cstdio>
#include <thread>

#if JUCE_LINUX
#include "support/MessageDispatch.h"
#include <X11/Xlib.h>
#endif

namespace
{
/** Handles messages for a while (this build has no modal loops). */
void pumpFor (int ms)
{
    const auto end = juce::Time::getMillisecondCounter() + (juce::uint32) ms;
    while (juce::Time::getMillisecondCounter() < end)
        if (!tslv_test::dispatchNextMessage())
            juce::Thread::sleep (1);
}

/** The output peak of a sung phrase at tick t (30 ticks a second): four notes a bar with
    rests, each starting loud and decaying, over a slowly moving level. */
float phrasePeak (int t)
{
    const int tickInNote = t % 15;
    const int note = (t / 15) % 8;
    if (note == 7)
        return 0.0f; // a rest
    const float levelDb = -24.0f + 16.0f * (float) ((note * 37) % 10) / 10.0f;
    const float decayDb = -1.2f * (float) tickInNote;
    return std::pow (10.0f, (levelDb + decayDb) / 20.0f);
}

struct TickCost
{
    double median, p95, worst;
    int interval;
};

TickCost measureTicks (BriselEditor& editor, TSLVProcessor& processor, int width)
{
    editor.setSize (width, width * 10 / 16);
    pumpFor (100);
    const auto interval = EditorProbe::timerInterval (editor);
    EditorProbe::stopUiTimer (editor); // ticked by hand below, at the same interval

    std::vector<double> costs;
    for (int t = 0; t < 420; ++t)
    {
        const auto peak = phrasePeak (t);
        processor.engine.outputPeakL.store (peak);
        processor.engine.outputPeakR.store (peak * 0.8f);
        processor.engine.inputPeakL.store (peak * 0.5f);
        processor.engine.inputPeakR.store (peak * 0.5f);
        if (t % 40 == 0)
            processor.parameters.getParameter ("mix")->setValueNotifyingHost ((float) (t % 80) / 80.0f);

        // The tick, then the message loop until the next one: the repaints it asked for
        // run there (the window's repaint timer, the display's frame completions).
        const auto start = tools::threadSeconds();
        EditorProbe::tick (editor);
        pumpFor (interval);
        const auto cost = tools::threadSeconds() - start;
        if (t >= 120) // after a warm-up that composes every cached frame at this scale
            costs.push_back (cost * 1000.0);
    }
    editor.resized(); // the UI timer runs again
    return { tools::median (costs), tools::percentile (costs, 0.95), *std::max_element (costs.begin(), costs.end()),
             interval };
}

std::vector<double> audioBlockCosts (TSLVProcessor& processor, const std::function<void()>& whilePlaying)
{
    std::vector<double> costs;
    std::atomic<bool> done { false };
    std::thread audio (
        [&]
        {
            juce::AudioBuffer<float> buffer (2, 256);
            juce::MidiBuffer midi;
            juce::Random random (2);
            for (int b = 0; b < 600; ++b)
            {
                for (int ch = 0; ch < 2; ++ch)
                    for (int i = 0; i < 256; ++i)
                        buffer.setSample (ch, i, 0.3f * (random.nextFloat() * 2.0f - 1.0f));
                const auto start = tools::threadSeconds();
                processor.processBlock (buffer, midi);
                costs.push_back ((tools::threadSeconds() - start) * 1.0e6);
            }
            done = true;
        });
    while (!done)
        whilePlaying();
    audio.join();
    costs.erase (costs.begin(), costs.begin() + 100);
    return costs;
}
} // namespace

int main()
{
#if JUCE_LINUX
    XSetErrorHandler ([] (Display*, XErrorEvent*) { return 0; });
#endif
    juce::ScopedJuceInitialiser_GUI juce;
    if (juce::Desktop::getInstance().getDisplays().getPrimaryDisplay() == nullptr)
    {
        std::fprintf (stderr, "No display: run under xvfb-run -a\n");
        return 1;
    }

    TSLVProcessor processor;
    processor.prepareToPlay (48000.0, 256);

    {
        BriselEditor editor (processor);
        editor.addToDesktop (0);
        editor.setVisible (true);

        std::printf ("Message thread per UI tick (tick + the repaints it asks for), CPU ms, %s\n",
                     "sung-phrase output peaks, 300 ticks after a 120-tick warm-up");
        std::printf ("%7s %10s %8s %8s %8s %14s\n", "width", "interval", "median", "p95", "worst", "share at rate");
        for (const int width : { 720, 960, 1440, 1920 })
        {
            const auto c = measureTicks (editor, processor, width);
            std::printf ("%7d %7d ms %8.3f %8.3f %8.3f %13.1f%%\n", width, c.interval, c.median, c.p95, c.worst,
                         100.0 * c.median / c.interval);
        }
    }

    // The audio thread: the same blocks with no editor, then with one ticking meanwhile.
    const auto alone = audioBlockCosts (processor, [] { juce::Thread::sleep (5); });
    double withEditorTicks = 0;
    std::vector<double> withEditor;
    {
        BriselEditor editor (processor);
        editor.addToDesktop (0);
        editor.setVisible (true);
        withEditor = audioBlockCosts (processor,
                                      [&]
                                      {
                                          ++withEditorTicks;
                                          pumpFor (33); // the editor's own timer ticks it
                                      });
    }
    std::printf ("\nAudio thread per 256-sample block at 48 kHz, CPU us (500 blocks)\n");
    std::printf ("%22s %8s %8s\n", "", "median", "p95");
    std::printf ("%22s %8.1f %8.1f\n", "no editor", tools::median (alone), tools::percentile (alone, 0.95));
    std::printf ("%22s %8.1f %8.1f   (%0.f ticks meanwhile)\n", "editor ticking", tools::median (withEditor),
                 tools::percentile (withEditor, 0.95), withEditorTicks);
    std::printf ("%22s %8.3f\n", "ratio of medians", tools::median (withEditor) / tools::median (alone));
    return 0;
}
