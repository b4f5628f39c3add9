// What the editor's pictures cost: the memory an open editor holds once every picture a
// long session shows has been drawn, at physical pixel scales 1, 2 and 4, and the message
// thread's time per frame while the user drags the window's corner.
//
//   xvfb-run -a -s "-screen 0 3840x2400x24" build/tools/editor_frames/editor_art_memory
//
// Memory: each picture is painted into an image at the physical scale asked for, as a
// window's repaint paints it; the figure is the heap the editor holds (malloc's bytes in
// use, large blocks included) after it has drawn the whole window and every step of its
// glow, sparkles and logo, minus the heap before it was made (files the image cache only
// keeps for a next caller are let go first).
// The drag (needs a display): the editor in a window of its own, its corner moved one
// step per 60 Hz frame around 1440 x 900; a frame is the message thread's CPU time from
// the resize until the window has repainted. Then the largest single message of the
// second after the drag (the repaint once it has settled). At display scales 1 and 2.

#include "core/CoreTestSupport.h"
#include "editor/support/EditorProbe.h"
#include "support/BenchmarkStats.h"
#include "support/MessageDispatch.h"

#include <functional>

#include <cstdio>
#include <malloc.h>

#if JUCE_LINUX
#include <X11/Xlib.h>
#endif

namespace
{
using P = EditorProbe;

double heapMegabytes()
{
    // Decoded files the image cache keeps a few seconds for a next caller are not held by anyone.
    juce::ImageCache::releaseUnusedImages();
    const auto info = mallinfo2();
    return (double) (info.uordblks + info.hblkhd) / (1024.0 * 1024.0);
}

/** Paints the whole window at a physical scale, as a repaint of its window does. */
void paintWindow (BriselEditor& editor, float physicalScale)
{
    const auto frame = editor.createComponentSnapshot (editor.getLocalBounds(), true, physicalScale);
    juce::ignoreUnused (frame);
}

/** Every step of the animated views, each painted once: what a long session draws. */
void paintEveryArtStep (BriselEditor& editor, float physicalScale)
{
    auto paint = [physicalScale] (juce::Component& view)
    { juce::ignoreUnused (view.createComponentSnapshot (view.getLocalBounds(), true, physicalScale)); };

    for (auto* sprite : { &P::glow (editor), &P::sparkleL (editor), &P::sparkleR (editor) })
    {
        for (int variant = 0; variant < 2; ++variant)
            for (int frame = 0; frame <= motion::SpriteView::steps; ++frame)
            {
                sprite->frame = frame;
                sprite->variant = variant;
                paint (*sprite);
            }
        sprite->frame = 0;
        sprite->variant = 0;
    }

    auto& logo = P::logo (editor);
    for (int step = 0; step <= motion::LogoView::steps; ++step)
    {
        logo.step = step;
        paint (logo);
    }
    logo.step = 0;
}

double memoryAtScale (TSLVProcessor& processor, float physicalScale)
{
    const auto before = heapMegabytes();
    BriselEditor editor (processor);
    paintWindow (editor, physicalScale);
    paintEveryArtStep (editor, physicalScale);
    core_test::pumpPendingMessages();
    return heapMegabytes() - before;
}

struct DragCost
{
    double median, p95, worst, settled;
    int frames, over50;
};

/** A speck on top of the window that counts the window's repaints. */
struct PaintSpy : juce::Component
{
    PaintSpy() { setInterceptsMouseClicks (false, false); }
    void paint (juce::Graphics&) override { ++paints; }
    int paints = 0;
};

/** Handles messages until `done` or the time is up; the largest CPU time one message took, in ms. */
double pumpLargest (const std::function<bool()>& done, int ms)
{
    double largest = 0.0;
    const auto end = juce::Time::getMillisecondCounterHiRes() + ms;
    while (!done() && juce::Time::getMillisecondCounterHiRes() < end)
    {
        const auto start = tools::threadSeconds();
        if (!tslv_test::dispatchNextMessage())
            juce::Thread::sleep (1);
        largest = std::max (largest, (tools::threadSeconds() - start) * 1000.0);
    }
    return largest;
}

/** Moves the corner one step a frame: out by `reach` steps of 3 pixels and back, twice. A
    frame's cost is the message thread's CPU time from the resize until the window has
    repainted. */
DragCost cornerDrag (TSLVProcessor& processor, float displayScale, int startWidth, int reach)
{
    juce::Desktop::getInstance().setGlobalScaleFactor (displayScale);
    DragCost cost {};
    {
        BriselEditor editor (processor);
        PaintSpy spy;
        editor.addAndMakeVisible (spy);
        editor.setSize (startWidth, startWidth * 10 / 16);
        spy.setBounds (0, 0, 1, 1);
        editor.addToDesktop (0);
        editor.setVisible (true);
        paintEveryArtStep (editor, displayScale);
        pumpLargest ([] { return false; }, 1000); // shown, painted, and whatever waits for a quiet moment has run

        std::vector<double> costs;
        for (int pass = 0; pass < 2; ++pass)
            for (int i = 1; i <= 2 * reach; ++i)
            {
                const auto frameStart = juce::Time::getMillisecondCounterHiRes();
                const int width = startWidth + (i <= reach ? i : 2 * reach - i) * 3;
                const int paintsBefore = spy.paints;
                const auto start = tools::threadSeconds();
                editor.setSize (width, juce::roundToInt (width / 1.6));
                spy.setBounds (0, 0, 1, 1);
                core_test::pumpMessagesUntil ([&] { return spy.paints > paintsBefore; }, 2000);
                costs.push_back ((tools::threadSeconds() - start) * 1000.0);

                // The rest of the 60 Hz frame, until the next event of the drag.
                const auto left = frameStart + 1000.0 / 60.0 - juce::Time::getMillisecondCounterHiRes();
                if (left > 0.0)
                    pumpLargest ([] { return false; }, (int) left);
            }

        cost.settled = pumpLargest ([] { return false; }, 1000);
        cost.frames = (int) costs.size();
        cost.over50 = (int) std::count_if (costs.begin(), costs.end(), [] (double c) { return c > 50.0; });
        cost.median = tools::median (costs);
        cost.p95 = tools::percentile (costs, 0.95);
        cost.worst = *std::max_element (costs.begin(), costs.end());
        editor.removeChildComponent (&spy);
    }
    juce::Desktop::getInstance().setGlobalScaleFactor (1.0f);
    return cost;
}
} // namespace

int main()
{
#if JUCE_LINUX
    XSetErrorHandler ([] (Display*, XErrorEvent*) { return 0; });
#endif
    juce::ScopedJuceInitialiser_GUI juce;
    core_test::TemporaryHome home; // the window size this tool sets is never remembered
    TSLVProcessor processor;
    processor.prepareToPlay (48000.0, 256);

    std::printf ("Heap held by an open editor after drawing the window and every art step, MB\n");
    std::printf ("%16s %10s\n", "physical scale", "editor");
    for (const float scale : { 1.0f, 2.0f, 4.0f })
        std::printf ("%16.0f %10.1f\n", scale, memoryAtScale (processor, scale));

    if (juce::Desktop::getInstance().getDisplays().getPrimaryDisplay() == nullptr)
    {
        std::printf ("\nNo display for the corner drag: run under xvfb-run -a\n");
        return 0;
    }

    std::printf ("\nMessage thread per frame of a live corner drag (resize until repainted), CPU ms\n");
    std::printf ("%14s %8s %8s %8s %8s %8s %10s\n", "window", "display", "median", "p95", "worst", ">50 ms", "settled");
    for (const float display : { 1.0f, 2.0f })
    {
        const auto c = cornerDrag (processor, display, 1440, 20);
        std::printf ("%14s %8.0f %8.1f %8.1f %8.1f %5d/%-3d %9.1f\n", "1440 x 900", display, c.median, c.p95, c.worst,
                     c.over50, c.frames, c.settled);
    }
    return 0;
}
