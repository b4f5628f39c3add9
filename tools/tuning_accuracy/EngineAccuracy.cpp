// How well snapping lands on the notes through the engine.
//
//   tuning_accuracy [--rate HZ] [--mode normal|low] [--choice SEMITONES] [--frames FILE]
//       hard snap: the detuned phrase at every pitch choice, in both modes, at 44.1, 48 and
//       96 kHz, output pitch measured with aubio
//   tuning_accuracy --glide
//       softer snaps: how long the pitch scale sent to the shifter takes to come within 5 cents
//       of a new note, against the glide time, and where the output then sits

#include "AccuracyTable.h"

#include "support/GlideProbe.h"
#include "support/PhraseRender.h"

namespace
{
void printGlides()
{
    std::printf ("Softer snap at 48 kHz: a steady tone snapped to A3 (-40 cents) until the scale drops A and\n"
                 "the voice glides to B flat (+60 cents). Time for the pitch scale sent to the shifter to come\n"
                 "within 5 cents of B flat, from its first move (95/100 of the glide time expected, blocks of\n"
                 "128 samples, 2.67 ms); the output's distance from B flat over its last half second (aubio).\n\n");
    std::printf ("%5s %10s | %13s %13s | %12s\n", "snap", "glide ms", "expected ms", "measured ms", "output c");
    for (const float snap : { 1.0f, 0.9f, 0.75f, 0.5f, 0.25f, 0.0f })
    {
        const auto glide = glide_probe::measure (snap);
        const double blockMs = 1000.0 * glide_probe::block / glide_probe::rate;
        std::printf ("%5.2f %10.1f | %13.1f %13.1f | %12.1f\n", snap, glide_probe::glideMs (snap),
                     glide.expectedBlocks * blockMs, glide.blocks * blockMs, glide.outputCents);
    }
}
} // namespace

int main (int argc, char** argv)
{
    if (argc > 1 && std::strcmp (argv[1], "--glide") == 0)
    {
        printGlides();
        return 0;
    }

    tuning_table::printHeader ("Tuning accuracy through the engine");
    tuning_table::run (tuning_table::parse (argc, argv),
                       [] (const test_signals::DetunedPhrase& phrase, bool lowLatency, int choice)
                       {
                           const auto r =
                               phrase_render::throughEngine (phrase, phrase_render::hardSnap (choice), lowLatency);
                           return tuning_table::Rendered { r.output, r.latency };
                       });
    return 0;
}
