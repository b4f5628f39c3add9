// How well snapping lands on the notes through the engine.
//
//   tuning_accuracy [--phrase detuned|low] [--rate HZ] [--mode normal|low] [--choice SEMITONES]
//                   [--frames FILE] [--wav FILE]
//       hard snap: the detuned phrase and the low phrase (or the one chosen) at every pitch
//       choice, in both modes, at 44.1, 48 and 96 kHz, output pitch measured with aubio
//   tuning_accuracy --glide
//       softer snaps: how long the pitch scale sent to the shifter takes to come within 5 cents
//       of a new note, against the glide time, and where the output then sits
//   tuning_accuracy --leads
//       the measured ratio leads at 22.05 to 192 kHz, both modes, every pitch choice
//   tuning_accuracy --limits
//       what is left at -12, 0 and +12 st split up: the voice alone given the true corrections
//       (the shifter's own smearing and the request timing), and the pitch tracker's own error

#include "AccuracyTable.h"

#include "engine/PitchTracker.h"
#include "engine/RbVoice.h"
#include "support/GlideProbe.h"
#include "support/PhraseRender.h"
#include "support/TrueCorrections.h"

namespace
{
void printGlides()
{
    std::printf ("Softer snap at 48 kHz, a fourth up: a steady tone snapped to A3 (-40 cents) until the scale\n"
                 "drops A and the voice glides to B flat (+60 cents). Time for the pitch scale sent to the shifter\n"
                 "to come within 5 cents of B flat, from its first move (95/100 of the glide time expected, blocks\n"
                 "of 512 samples, 10.7 ms); the output's distance from B flat over its last half second (aubio).\n\n");
    std::printf ("%5s %10s | %13s %13s | %12s\n", "snap", "glide ms", "expected ms", "measured ms", "output c");
    for (const float snap : { 1.0f, 0.9f, 0.75f, 0.5f, 0.25f, 0.0f })
    {
        const auto glide = glide_probe::measure (snap);
        const double blockMs = 1000.0 * glide_probe::block / glide_probe::rate;
        std::printf ("%5.2f %10.1f | %13.1f %13.1f | %12.1f\n", snap, glide_probe::glideMs (snap),
                     glide.expectedBlocks * blockMs, glide.blocks * blockMs, glide.outputCents);
    }
}
/** The phrase through a voice alone given the true corrections (what the shifter leaves with a
    perfect tracker), scored. */
tuning::Figures perfectTracker (const test_signals::DetunedPhrase& phrase, bool lowLatency, int choice)
{
    const auto rendered = phrase_render::withTrueCorrections (phrase, lowLatency, choice);
    return tuning::score (phrase, rendered.output, rendered.latency, tools::choiceSemitones[choice]);
}

/** Our tracker on the phrase itself, chunk by chunk as the engine runs it: its reading against
    the sung pitch one tracker latency earlier, over the steady parts of notes (cents). */
std::pair<double, double> trackerError (const test_signals::DetunedPhrase& phrase)
{
    tslv::PitchTracker tracker;
    tracker.prepare (phrase.rate);
    tracker.reset();
    const int latency = tracker.getLatencySamples();
    std::vector<double> errors;
    for (size_t start = 0; start + 128 <= phrase.samples.size(); start += 128)
    {
        tracker.push (phrase.samples.data() + start, 128);
        const long heard = (long) (start + 127) - latency;
        const double t = (double) heard / phrase.rate;
        if (heard < 0 || tracker.getHz() <= 0.0f || !phrase.steady (t - 0.01, t + 0.01))
            continue;
        const double midi = 12.0 * std::log2 (tracker.getHz() / 440.0) + 69.0;
        errors.push_back (100.0 * std::abs (midi - phrase.sungMidi[(size_t) heard]));
    }
    return { tuning::percentile (errors, 0.5), tuning::percentile (errors, 0.9) };
}

void printLeads()
{
    std::printf ("Ratio leads: how much earlier a pitch-scale change lands than the audio it is sent with, on\n"
                 "the voice's input timeline, in samples (ms); the voice holds each request back by this much,\n"
                 "less the tracker's latency in low-latency mode (shown as 'tracker').\n\n");
    std::printf ("%8s %-11s %7s |", "rate", "mode", "tracker");
    for (const double semitones : tslv::leadSemitones)
        std::printf (" %15s", (std::to_string (semitones).substr (0, semitones < 0 ? 5 : 4) + " st").c_str());
    std::printf ("\n");
    for (const double rate : { 22050.0, 44100.0, 48000.0, 88200.0, 96000.0, 192000.0 })
        for (const bool lowLatency : { false, true })
        {
            tslv::PitchTracker tracker;
            tracker.prepare (rate);
            const auto leads = tslv::measureRatioLeads (rate, lowLatency);
            std::printf ("%8.0f %-11s %7d |", rate, lowLatency ? "low latency" : "normal",
                         lowLatency ? tracker.getLatencySamples() : 0);
            for (const int lead : leads)
                std::printf (" %6d (%5.1f)", lead, 1000.0 * lead / rate);
            std::printf ("\n");
            std::fflush (stdout);
        }
}

void printLimits()
{
    std::printf ("What limits the figures: off the target, median / p90 cents, over the steady parts of notes.\n"
                 "Engine: the whole chain. Perfect tracker: the voice alone given the true corrections, held\n"
                 "back as the engine holds them (the shifter's own smearing and the request timing).\n\n");
    std::printf ("%6s  %-11s %6s | %-15s | %-15s\n", "kHz", "mode", "pitch", "engine", "perfect tracker");
    for (const double rate : { 44100.0, 48000.0 })
    {
        const auto phrase = test_signals::detunedPhrase (rate);
        for (const bool lowLatency : { false, true })
            for (const int choice : { 0, 2, 5 })
            {
                const auto r = phrase_render::throughEngine (phrase, phrase_render::hardSnap (choice), lowLatency);
                const auto engine = tuning::score (phrase, r.output, r.latency, tools::choiceSemitones[choice]);
                const auto ideal = perfectTracker (phrase, lowLatency, choice);
                std::printf ("%6.1f  %-11s %+6d | %6.1f / %6.1f | %6.1f / %6.1f\n", rate / 1000.0,
                             lowLatency ? "low latency" : "normal", tools::choiceSemitones[choice], engine.medianTarget,
                             engine.p90Target, ideal.medianTarget, ideal.p90Target);
                std::fflush (stdout);
            }
        const auto [median, p90] = trackerError (phrase);
        std::printf ("%6.1f  our tracker on the phrase itself, one latency late: %.1f / %.1f cents\n", rate / 1000.0,
                     median, p90);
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
    if (argc > 1 && std::strcmp (argv[1], "--leads") == 0)
    {
        printLeads();
        return 0;
    }
    if (argc > 1 && std::strcmp (argv[1], "--limits") == 0)
    {
        printLimits();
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
