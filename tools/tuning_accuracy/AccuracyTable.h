#pragma once

#include "support/LowPhrase.h"
#include "support/PitchChoices.h"
#include "support/TuningScore.h"

#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <functional>
#include <string>
#include <vector>

/** The grid both accuracy tools walk (phrases, rates, modes, pitch choices), its table and its goals. */
namespace tuning_table
{
/** What a renderer hands back: the output (left channel) and the latency reported for it. */
struct Rendered
{
    std::vector<float> output;
    int latency = 0;
};

/** Renders the phrase (mono, both channels) with hard snap, chromatic, squeak, crush and shine
    at 0, Double off and Mix 100 % at one rate, mode and pitch choice (index 0..5). */
using Render = std::function<Rendered (const test_signals::DetunedPhrase&, bool lowLatency, int choice)>;

/** A sung line the tools render: its name on the command line, what it is, and how to sing it. */
struct Phrase
{
    const char* name;
    const char* description;
    test_signals::DetunedPhrase (*sing) (double rate);
};

inline const Phrase phrases[] {
    { "detuned", "Detuned phrase (E3 to G4, notes up to 45 cents off, vibrato, drift, glides, rests, five vowels)",
      test_signals::detunedPhrase },
    { "low",
      "Low phrase (a male voice from G2 to G3, 98 to 196 Hz, notes up to 40 cents off, breathy onsets,\n"
      "fast melismas, vibrato, drift, rests, five vowels)",
      test_signals::lowPhrase },
};

struct Options
{
    std::vector<const Phrase*> phrases { &tuning_table::phrases[0], &tuning_table::phrases[1] };
    std::vector<double> rates { 44100.0, 48000.0, 96000.0 };
    std::vector<bool> modes { false, true };
    std::vector<int> choices { 0, 1, 2, 3, 4, 5 };
    const char* framesFile = nullptr; ///< per-frame readings of the last cell, as CSV
    const char* wavFile = nullptr;    ///< the last cell's output, lined up with the phrase
};

/** --phrase detuned|low, --rate HZ, --mode normal|low and --choice SEMITONES narrow the grid
    (each may repeat); --frames FILE writes the last cell's frames, --wav FILE its output. */
inline Options parse (int argc, char** argv)
{
    Options options;
    std::vector<const Phrase*> chosen;
    std::vector<double> rates;
    std::vector<bool> modes;
    std::vector<int> choices;
    for (int i = 1; i + 1 < argc; i += 2)
    {
        const std::string flag = argv[i], value = argv[i + 1];
        if (flag == "--phrase")
        {
            for (const auto& phrase : phrases)
                if (value == phrase.name)
                    chosen.push_back (&phrase);
        }
        else if (flag == "--rate")
            rates.push_back (std::atof (value.c_str()));
        else if (flag == "--mode")
            modes.push_back (value == "low");
        else if (flag == "--choice")
            for (int c = 0; c < 6; ++c)
                if (tools::choiceSemitones[c] == std::atoi (value.c_str()))
                    choices.push_back (c);
        if (flag == "--frames")
            options.framesFile = argv[i + 1];
        if (flag == "--wav")
            options.wavFile = argv[i + 1];
    }
    if (!chosen.empty())
        options.phrases = chosen;
    if (!rates.empty())
        options.rates = rates;
    if (!modes.empty())
        options.modes = modes;
    if (!choices.empty())
        options.choices = choices;
    return options;
}

inline void printHeader (const char* title)
{
    std::printf ("%s\n\n", title);
    std::printf ("Each phrase with hard snap, chromatic, squeak/crush/shine 0, Double off, Mix 100 %%. Output pitch\n"
                 "by aubio YIN (40 ms window), over the steady part of each note. Cents: median / p90.\n");
}

inline void printPhraseHeader (const Phrase& phrase)
{
    std::printf ("\n%s\n\n", phrase.description);
    std::printf ("%6s  %-11s %6s | %-15s | %-15s | %6s\n", "kHz", "mode", "pitch", "off nearest", "off target",
                 "frames");
}

inline void printRow (const char* rate, const char* mode, const char* choice, const tuning::Figures& f)
{
    std::printf ("%6s  %-11s %6s | %6.1f / %6.1f | %6.1f / %6.1f | %4d%s\n", rate, mode, choice, f.medianNearest,
                 f.p90Nearest, f.medianTarget, f.p90Target, f.frames,
                 f.unpitched > 0 ? (" (" + std::to_string (f.unpitched) + " unpitched)").c_str() : "");
}

/** Whether a cell meets its goal: normal mode median <= 2 and p90 <= 6 cents, low latency
    median <= 4 and p90 <= 12, both off the nearest semitone and off the target. */
inline bool meetsGoal (const tuning::Figures& f, bool lowLatency)
{
    const double median = lowLatency ? 4.0 : 2.0, p90 = lowLatency ? 12.0 : 6.0;
    return f.medianNearest <= median && f.p90Nearest <= p90 && f.medianTarget <= median && f.p90Target <= p90;
}

inline void writeFrames (const char* file, const std::vector<tuning::Frame>& frames)
{
    if (FILE* out = std::fopen (file, "w"))
    {
        std::fprintf (out, "time,midi,target\n");
        for (const auto& frame : frames)
            std::fprintf (out, "%.4f,%.4f,%d\n", frame.time, frame.midi, frame.target);
        std::fclose (out);
    }
}

/** The output from its reported latency on, so that it lines up with the phrase, as a mono
    32-bit float WAV file. */
inline void writeWav (const char* path, const Rendered& rendered, double rate)
{
    FILE* out = std::fopen (path, "wb");
    if (out == nullptr)
    {
        std::fprintf (stderr, "Cannot write %s\n", path);
        return;
    }
    const size_t from = std::min (rendered.output.size(), (size_t) std::max (0, rendered.latency));
    const auto frames = (std::uint32_t) (rendered.output.size() - from);
    auto put32 = [out] (std::uint32_t v) { std::fwrite (&v, 4, 1, out); };
    auto put16 = [out] (std::uint16_t v) { std::fwrite (&v, 2, 1, out); };
    std::fwrite ("RIFF", 1, 4, out);
    put32 (36 + 4 * frames);
    std::fwrite ("WAVEfmt ", 1, 8, out);
    put32 (16);
    put16 (3); // IEEE float
    put16 (1);
    put32 ((std::uint32_t) rate);
    put32 ((std::uint32_t) rate * 4);
    put16 (4);
    put16 (32);
    std::fwrite ("data", 1, 4, out);
    put32 (4 * frames);
    std::fwrite (rendered.output.data() + from, 4, frames, out); // little-endian floats, as WAV wants
    std::fclose (out);
}

/** Prints one phrase's own row and every cell of the grid for it; returns the number of cells that
    miss their goal. */
inline int runPhrase (const Options& options, const Phrase& sung, const Render& render)
{
    int missed = 0;
    for (const double rate : options.rates)
    {
        const auto phrase = sung.sing (rate);
        char kHz[16];
        std::snprintf (kHz, sizeof kHz, "%.1f", rate / 1000.0);
        printRow (kHz, "as sung", "", tuning::score (phrase, phrase.samples, 0, 0));

        for (const bool lowLatency : options.modes)
            for (const int choice : options.choices)
            {
                const auto rendered = render (phrase, lowLatency, choice);
                const auto frames =
                    tuning::steadyFrames (phrase, rendered.output, rendered.latency, tools::choiceSemitones[choice]);
                const auto figures = tuning::summarise (frames);
                char step[8];
                std::snprintf (step, sizeof step, "%+d", tools::choiceSemitones[choice]);
                printRow (kHz, lowLatency ? "low latency" : "normal", step, figures);
                std::fflush (stdout);
                missed += meetsGoal (figures, lowLatency) ? 0 : 1;
                if (options.framesFile != nullptr)
                    writeFrames (options.framesFile, frames);
                if (options.wavFile != nullptr)
                    writeWav (options.wavFile, rendered, rate);
            }
    }
    return missed;
}

/** Prints, for every phrase, its own row and every cell of the grid; returns the number of cells
    that miss their goal. */
inline int run (const Options& options, const Render& render)
{
    int missed = 0;
    for (const Phrase* sung : options.phrases)
    {
        printPhraseHeader (*sung);
        missed += runPhrase (options, *sung, render);
    }
    std::printf ("\nGoals (normal: median <= 2, p90 <= 6 cents; low latency: median <= 4, p90 <= 12), both columns: "
                 "%s\n",
                 missed == 0 ? "met in every cell" : (std::to_string (missed) + " cells miss").c_str());
    return missed;
}
} // namespace tuning_table
