// How well hard snap lands on the notes through the engine: the detuned phrase at every pitch
// choice, in both modes, at 44.1, 48 and 96 kHz, output pitch measured with aubio.
//
//   tuning_accuracy [--rate HZ] [--mode normal|low] [--choice SEMITONES] [--frames FILE]

#include "AccuracyTable.h"

#include "support/PhraseRender.h"

int main (int argc, char** argv)
{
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
