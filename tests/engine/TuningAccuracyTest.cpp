// What the chain does to a sung line's pitch, heard from outside: hard snap lands the detuned
// phrase on the notes (measured with an independent tracker), and a softer snap still reaches
// the note, taking the glide time it promises once the request reaches the shifter.

#include "Parameters.h"
#include "engine/TessixEngine.h"
#include "support/GlideProbe.h"
#include "support/PhraseRender.h"
#include "support/TuningScore.h"

#include <gtest/gtest.h>

#include <cmath>
#include <memory>

namespace
{
constexpr double rate = 48000.0;
} // namespace

TEST (TuningAccuracy, HardSnapLandsTheDetunedPhraseOnTheNotes)
{
    // The phrase is sung up to 45 cents off its notes (28 cents median). Through the chain the
    // output sits within a few cents of the snapped note; a pitch scale that meets its audio
    // early or late leaves the vibrato and the detune in, tens of cents at the 90th percentile.
    const auto phrase = test_signals::detunedPhrase (rate);
    // In low-latency mode the wet path does not wait for the tracker, so a correction upward
    // reaches the voice as late as the tracker answers less the shifter's short input lead
    // (about 40 ms at 48 kHz): the median still lands, the vibrato's swings show at the 90th
    // percentile (about 18 cents).
    struct Case
    {
        int choice; // as sung, and the default octave up
        bool lowLatency;
        double p90Limit;
    };
    for (const Case c : { Case { 2, false, 10.0 }, Case { 5, false, 10.0 }, Case { 2, true, 25.0 } })
    {
        const int step = (int) TSLVParams::pitchSteps[c.choice];
        SCOPED_TRACE (testing::Message() << step << " st, " << (c.lowLatency ? "low latency" : "normal"));
        const auto rendered = phrase_render::throughEngine (phrase, phrase_render::hardSnap (c.choice), c.lowLatency);
        const auto figures = tuning::score (phrase, rendered.output, rendered.latency, step);

        EXPECT_GT (figures.frames, 600);
        EXPECT_LT (figures.unpitched, figures.frames / 20);
        EXPECT_LE (figures.medianTarget, 4.0);
        EXPECT_LE (figures.p90Target, c.p90Limit);
        EXPECT_LE (figures.p90Nearest, c.p90Limit);
    }
}

TEST (TuningAccuracy, SofterSnapGlidesToTheNoteInItsGlideTime)
{
    // A steady tone snapped to A3 until the scale drops A and the voice glides up a semitone to
    // B flat (tests/support/GlideProbe.h). The pitch scale the shifter gets moves in a straight
    // line, so it comes within 5 cents of B flat after 95/100 of the glide time: counted in whole
    // blocks from the first that moves, within a block; a request held back between two blocks
    // is blended from both, which may add one more. The output then sits on B flat.
    for (const float snap : { 1.0f, 0.9f, 0.75f, 0.5f, 0.25f, 0.0f })
    {
        SCOPED_TRACE (testing::Message() << "snap " << snap << ", glide " << glide_probe::glideMs (snap) << " ms");
        const auto glide = glide_probe::measure (snap);
        ASSERT_EQ (glide.shifterBlock, glide_probe::block);
        ASSERT_NEAR (glide.beforeCents, -40.0, 1.0);
        ASSERT_NEAR (glide.afterCents, 60.0, 1.0);
        ASSERT_GT (glide.blocks, 0);
        EXPECT_GE (glide.blocks, glide.expectedBlocks - 1.0);
        EXPECT_LE (glide.blocks, glide.expectedBlocks + 2.0);
        EXPECT_LE (glide.outputCents, 5.0);
    }
}
