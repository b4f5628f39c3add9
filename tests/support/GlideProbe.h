#pragma once

#include "engine/TessixEngine.h"
#include "engine/TestTones.h"
#include "support/PhraseRender.h"
#include "support/TuningScore.h"

#include <cmath>
#include <memory>
#include <vector>

/** How a snap below 100 % glides to a new note through the whole engine, shared by the tuning
    tests and the tuning benchmark.

    A steady tone 40 cents above A3 is snapped in C chromatic (to A3, -0.4 semitone) until, at
    1.5 s, the scale changes to C minor pentatonic, which has no A: the voice moves to B flat
    (+0.6 semitone) with a glide of the snap's glide time, 600 (1 - snap)^2 + 0.5 ms. The pitch
    choice is a fourth up, so that the whole glide stays on the side of the shifter that takes
    upward scales (a glide across no shift is taken by both sides, each at its own time). The
    host blocks are one shifter block long, and the pitch scale sent to the shifter is read
    after each, in cents from the fourth. */
namespace glide_probe
{
constexpr double rate = 48000.0;
constexpr int block = 512;
constexpr double choiceCents = 500.0;

struct Glide
{
    double beforeCents = 0.0, afterCents = 0.0; ///< pitch scale sent before the change and at the end
    int blocks = -1;           ///< from the first block that moves to the first within 5 cents of the end, counted
    double expectedBlocks = 0; ///< 95/100 of the glide time, in blocks
    double outputCents = NAN;  ///< median distance of the output's last half second from B flat
    int shifterBlock = 0;
};

inline double glideMs (float snap) { return 600.0 * (1.0 - snap) * (1.0 - snap) + 0.5; }

inline Glide measure (float snap)
{
    const double bFlatHz = 440.0 * std::pow (2.0, (58.0 - 69.0) / 12.0);
    const auto tone = test_tones::saw (440.0 * std::pow (2.0, (57.4 - 69.0) / 12.0), rate, 3.0, 0.3f);
    const size_t change = (size_t) (1.5 * rate) / block * block;

    auto settings = phrase_render::hardSnap (3);
    settings.snap = snap;
    auto engine = std::make_unique<tslv::TessixEngine>();
    engine->prepare (rate, block, false, settings);

    Glide glide;
    glide.shifterBlock = engine->voice.blockSize;
    std::vector<double> sentCents;
    std::vector<float> output (tone.size());
    juce::AudioBuffer<float> buffer (2, block);
    for (size_t start = 0; start + block <= tone.size(); start += block)
    {
        if (start == change)
            settings.scale = 11; // minor pentatonic
        for (int ch = 0; ch < 2; ++ch)
            buffer.copyFrom (ch, 0, tone.data() + start, block);
        engine->process (buffer, settings);
        std::copy_n (buffer.getReadPointer (0), block, output.data() + start);
        sentCents.push_back (1200.0 * std::log2 (engine->voice.sentRatio) - choiceCents);
    }

    const size_t changeBlock = change / block;
    glide.beforeCents = sentCents[changeBlock - 1];
    glide.afterCents = sentCents.back();
    size_t within = changeBlock;
    while (within < sentCents.size() && std::abs (sentCents[within] - glide.afterCents) > 5.0)
        ++within;
    // The glide is the run of blocks that each move the pitch scale on towards the new note, up
    // to the first within 5 cents of it. Before it, the tracker's reading of the steady tone may
    // move the pitch scale by a step of its resolution, either way; that is not the glide.
    const double towards = glide.afterCents > glide.beforeCents ? 1.0 : -1.0;
    size_t moves = within;
    while (within < sentCents.size() && moves > changeBlock &&
           towards * (sentCents[moves - 1] - sentCents[moves - 2]) > 0.0)
        --moves;
    if (within < sentCents.size())
        glide.blocks = (int) (within - moves) + 1; // the first block that moves has moved a block's worth
    glide.expectedBlocks = 0.95 * glideMs (snap) * 0.001 * rate / block;

    const std::vector<float> tail (output.end() - (long) (0.5 * rate), output.end());
    std::vector<double> cents;
    for (const auto& reading : tuning::referencePitch (tail, rate))
        if (reading.hz > 0.0)
            cents.push_back (std::abs (1200.0 * std::log2 (reading.hz / bFlatHz) - choiceCents));
    glide.outputCents = tuning::percentile (cents, 0.5);
    return glide;
}
} // namespace glide_probe
