// What a knob paint costs with its cached body against repainting the body each
// time, per finish and size, at physical scales 1 and 2. Prints a table of the
// median CPU time per paint and the ratio measured in the same run.
//
//   knob_paint_benchmark [paints per case]

#include "editor/kit/Palette.h"
#include "editor/knobs/KnobPainter.h"
#include "support/BenchmarkStats.h"

#include <juce_gui_basics/juce_gui_basics.h>

#include <cstdio>
#include <cstdlib>

namespace
{
using briselkit::Finish;
using briselkit::KnobSize;

/** Median CPU seconds of one paint of a 240 x 240 tile, in rounds of `paints`. */
double medianPaint (Finish finish, KnobSize knobSize, float size, float scale, bool rebuildEveryTime, int paints)
{
    const int side = (int) std::ceil (240.0f * scale);
    juce::Image target (juce::Image::ARGB, side, side, true);
    briselkit::KnobPainter painter (finish, knobSize, brisel::palette().accent);
    std::vector<double> each;
    for (int i = 0; i < paints; ++i)
    {
        if (rebuildEveryTime)
            painter.body = {}; // the cache forgets its picture, so this paint renders the body again
        juce::Graphics g (target);
        g.addTransform (juce::AffineTransform::scale (scale));
        const double start = tools::threadSeconds();
        painter.draw (g, { 120.0f, 120.0f }, size, (float) (i % 100) / 100.0f, {});
        each.push_back (tools::threadSeconds() - start);
    }
    return tools::median (each);
}
} // namespace

int main (int argc, char** argv)
{
    juce::ScopedJuceInitialiser_GUI gui;
    const int paints = argc > 1 ? std::max (5, std::atoi (argv[1])) : 200;

    const std::pair<const char*, Finish> finishes[] = {
        { "raised", Finish::raised }, { "flat", Finish::flat },   { "outline", Finish::outline },
        { "glass", Finish::glass },   { "pearl", Finish::pearl }, { "glassPearl", Finish::glassPearl },
    };
    const std::tuple<const char*, KnobSize, float> sizes[] = { { "150", KnobSize::large, 150.0f },
                                                               { "64", KnobSize::medium, 64.0f },
                                                               { "22", KnobSize::small, 22.0f } };

    std::printf ("| finish | size | scale | cached paint (us) | body rebuilt (us) | rebuilt / cached |\n");
    std::printf ("|---|---|---|---|---|---|\n");
    for (const auto& [finishName, finish] : finishes)
        for (const auto& [sizeName, knobSize, size] : sizes)
            for (float scale : { 1.0f, 2.0f })
            {
                const double cached = medianPaint (finish, knobSize, size, scale, false, paints);
                const double rebuilt = medianPaint (finish, knobSize, size, scale, true, paints);
                std::printf ("| %s | %s | %.0f | %.1f | %.1f | %.1f |\n", finishName, sizeName, scale, cached * 1e6,
                             rebuilt * 1e6, rebuilt / cached);
            }
    return 0;
}
