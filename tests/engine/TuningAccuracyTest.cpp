// What the chain does to a sung line's pitch, heard from outside: hard snap lands the detuned
// phrase on the notes (measured with an independent tracker), and a softer snap still reaches
// the note, taking the glide time it promises once the request reaches the shifter.

#include "Parameters.h"
#include "TestTones.h"
#include "engine/TessixEngine.h"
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
    for (const int choice : { 2, 5 }) // as sung, and the default octave up
    {
        const int step = (int) TSLVParams::pitchSteps[choice];
        SCOPED_TRACE (testing::Message() << step << " st");
        const auto rendered = phrase_render::throughEngine (phrase, phrase_render::hardSnap (choice), false);
        const auto figures = tuning::score (phrase, rendered.output, rendered.latency, step);

        EXPECT_GT (figures.frames, 600);
        EXPECT_LT (figures.unpitched, figures.frames / 20);
        EXPECT_LE (figures.medianTarget, 4.0);
        EXPECT_LE (figures.p90Target, 10.0);
        EXPECT_LE (figures.p90Nearest, 10.0);
    }
}

TEST (TuningAccuracy, SofterSnapGlidesToTheNoteInItsGlideTime)
{
    // A steady tone 40 cents above A3, snapped in C chromatic (to A3, -0.4 semitone), until the
    // scale changes to C minor pentatonic, which has no A: the voice moves to B flat (+0.6
    // semitone) with a glide of the snap's glide time. The pitch scale the shifter gets moves in
    // a straight line, so it comes within 5 cents of B flat after 95/100 of that time, within a
    // block; and the output then sits on B flat.
    struct Case
    {
        float snap;
        double glideMs; // 600 (1 - snap)^2 + 0.5
    };
    const Case cases[] { { 1.0f, 0.5 },   { 0.9f, 6.5 },    { 0.75f, 38.0 },
                         { 0.5f, 150.5 }, { 0.25f, 338.0 }, { 0.0f, 600.5 } };
    const double sungMidi = 57.4, bFlatHz = 440.0 * std::pow (2.0, (58.0 - 69.0) / 12.0);
    const auto tone = test_tones::saw (440.0 * std::pow (2.0, (sungMidi - 69.0) / 12.0), rate, 3.0, 0.3f);
    const size_t change = (size_t) (1.5 * rate) / 128 * 128;

    for (const auto& c : cases)
    {
        SCOPED_TRACE (testing::Message() << "snap " << c.snap);
        auto settings = phrase_render::hardSnap (2);
        settings.snap = c.snap;
        auto engine = std::make_unique<tslv::TessixEngine>();
        engine->prepare (rate, 128, false, settings);

        // One chunk per host block, and one shifter block per chunk: the pitch scale sent for
        // each block is read after it.
        constexpr int block = 128;
        ASSERT_EQ (engine->voice.blockSize, block);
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
            sentCents.push_back (1200.0 * std::log2 (engine->voice.sentRatio));
        }

        const size_t changeBlock = change / block;
        const double before = sentCents[changeBlock - 1], after = sentCents.back();
        ASSERT_NEAR (before, -40.0, 1.0);
        ASSERT_NEAR (after, 60.0, 1.0);
        size_t moves = changeBlock;
        while (moves < sentCents.size() && sentCents[moves] == before)
            ++moves;
        size_t within = moves;
        while (within < sentCents.size() && std::abs (sentCents[within] - after) > 5.0)
            ++within;
        ASSERT_LT (within, sentCents.size());

        // Counted in whole blocks from the first that moves, within a block; a request held back
        // between two blocks is blended from both, which may add one more.
        const int blocks = (int) (within - moves) + 1;
        const double expected = 0.95 * c.glideMs * 0.001 * rate / block;
        EXPECT_GE (blocks, expected - 1.0);
        EXPECT_LE (blocks, expected + 2.0);

        // The last half second of output, against B flat.
        const std::vector<float> tail (output.end() - (long) (0.5 * rate), output.end());
        std::vector<double> cents;
        for (const auto& reading : tuning::referencePitch (tail, rate))
            if (reading.hz > 0.0)
                cents.push_back (std::abs (1200.0 * std::log2 (reading.hz / bFlatHz)));
        ASSERT_FALSE (cents.empty());
        EXPECT_LE (tuning::percentile (cents, 0.5), 5.0);
    }
}
