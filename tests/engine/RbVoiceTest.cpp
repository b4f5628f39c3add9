// The voice's own logic (rings, ratio history, slew limit, formant coupling, gap repair),
// driven through a stand-in shifter that passes its input straight through.

#include "engine/RbVoice.h"

#include <gtest/gtest.h>

#include <cmath>
#include <vector>

#if !TSLV_HAVE_RUBBERBAND_LIVE_SHIFTER

namespace
{
using tslv::RbVoice;

/** Copies each block through unchanged, records what it is sent, and delivers a short block
    (logging it as the real shifter does) when told to. */
class PassThroughShifter : public tslv::LiveShifter
{
public:
    PassThroughShifter (int block, std::shared_ptr<Logger> shifterLogger) :
        LiveShifter (block, std::move (shifterLogger))
    {
    }

    void setPitchScale (double scale) override { pitchScales.push_back (scale); }
    void setFormantScale (double scale) override { formantScales.push_back (scale); }
    void reset() override {}

    void shift (const float* const* input, float* const* output) override
    {
        const int block = (int) getBlockSize();
        const int delivered = blocksShifted++ == shortBlock ? shortBlockGot : block;
        for (int ch = 0; ch < 2; ++ch)
            for (int k = 0; k < block; ++k)
                output[ch][k] = k < delivered ? input[ch][k] : 0.0f;
        if (delivered < block)
            logger->log ("LiveShifter::shift: insufficient data at output", block, delivered);
    }

    std::vector<double> pitchScales, formantScales;
    int blocksShifted = 0;
    int shortBlock = -1, shortBlockGot = 0;
};

/** A voice prepared as usual, then switched to the pass-through shifter and reset. */
struct VoiceWithStandIn
{
    VoiceWithStandIn()
    {
        voice.prepare (48000.0, 1, false);
        auto standIn = std::make_unique<PassThroughShifter> (voice.blockSize, voice.logger);
        shifter = standIn.get();
        voice.shifter = std::move (standIn);
        voice.reset();
        shifter->pitchScales.clear();
        shifter->formantScales.clear();
        shifter->blocksShifted = 0;
    }

    /** Runs n samples of input through the voice in chunks, returning the output. */
    std::vector<float> run (const std::vector<float>& input, int chunk)
    {
        std::vector<float> output (input.size());
        for (size_t start = 0; start < input.size(); start += (size_t) chunk)
        {
            const int n = (int) std::min<size_t> ((size_t) chunk, input.size() - start);
            const float* in[1] { input.data() + start };
            float* out[1] { output.data() + start };
            voice.process (in, out, n, true);
        }
        return output;
    }

    void runBlocks (int blocks) { run (std::vector<float> ((size_t) (blocks * voice.blockSize), 0.0f), 128); }

    RbVoice voice;
    PassThroughShifter* shifter = nullptr;
};

std::vector<float> ramp (int length)
{
    std::vector<float> x ((size_t) length);
    for (int i = 0; i < length; ++i)
        x[(size_t) i] = 0.001f * (float) i;
    return x;
}

bool isMultipleOfQuantum (double ratio) { return std::floor (ratio * 8192.0) == ratio * 8192.0; }
} // namespace

TEST (RbVoiceRules, LagBlocksRoundToNearestBlockWithinTheHistory)
{
    struct Case
    {
        int delay, block, lag;
    };
    const Case cases[] {
        { 2000, 512, 3 },       // (2000 - 520) / 512 = 2.89
        { 500, 512, 0 },        // shorter than a block plus 8
        { 520 + 1280, 512, 2 }, // exactly 2.5: ties go to the even block count
        { 520 + 1792, 512, 4 }, // exactly 3.5
        { 1000000, 512, 31 },   // never beyond the history
        { 4424, 128, 31 },      // 33.5 blocks of 128
        { 2824, 128, 21 },
    };
    for (const auto& c : cases)
        EXPECT_EQ (RbVoice::lagBlocksFor (c.delay, c.block), c.lag) << c.delay << " / " << c.block;
}

TEST (RbVoiceRules, PitchScaleFollowsUpwardRequestsAtOnceAndDownwardOnesLate)
{
    struct Case
    {
        double requested, delayed, chosen;
    };
    const Case cases[] {
        { 1.5, 1.2, 1.5 },                    // both up: the request now
        { 0.5, 0.8, 0.8 },                    // both down: the delayed request
        { 1.0, 0.5, 0.5 }, { 0.5, 1.5, 1.0 }, // moving down while the delayed request is still up: hold at 1
        { 1.5, 0.5, 0.5 },                    // moving up while still down: the one further from 1
        { 2.5, 0.5, 2.5 },
    };
    for (const auto& c : cases)
        EXPECT_DOUBLE_EQ (RbVoice::chooseRatio (c.requested, c.delayed), c.chosen)
            << c.requested << " with " << c.delayed << " delayed";
}

TEST (RbVoiceBlocks, AnOctaveUpIsReachedInEightQuantisedSteps)
{
    VoiceWithStandIn v;
    v.voice.requestedRatio = 2.0;
    v.runBlocks (10);

    const auto& sent = v.shifter->pitchScales;
    ASSERT_GE (sent.size(), 9u);
    for (int k = 0; k < 7; ++k)
    {
        // Each limited step is quantised from the last, so the rounding adds up a little.
        EXPECT_NEAR (sent[(size_t) k], std::pow (2.0, 1.5 * (k + 1) / 12.0), 4.0 / 8192.0) << "block " << k;
        EXPECT_TRUE (isMultipleOfQuantum (sent[(size_t) k])) << sent[(size_t) k];
    }
    EXPECT_EQ (sent[7], 2.0);
    EXPECT_EQ (sent[8], 2.0);
}

TEST (RbVoiceBlocks, DownwardRequestsWaitForTheLagUnlessTheTrackerIsAsLate)
{
    for (const int trackerLag : { 0, 3, 5 })
    {
        VoiceWithStandIn v;
        v.voice.lagBlocks = 3;
        v.voice.trackerLagBlocks = trackerLag;
        v.voice.requestedRatio = 0.5;
        v.runBlocks (6);

        const int waits = std::max (0, 3 - trackerLag);
        const auto& sent = v.shifter->pitchScales;
        ASSERT_EQ (sent.size(), 6u);
        for (int k = 0; k < 6; ++k)
        {
            const double expected = k < waits ? 1.0 : std::pow (2.0, -1.5 * (k - waits + 1) / 12.0);
            EXPECT_NEAR (sent[(size_t) k], expected, 1.0 / 8192.0) << "tracker lag " << trackerLag << ", block " << k;
        }
    }
}

TEST (RbVoiceBlocks, FormantsFollowThePitchScaleActuallySent)
{
    // The engine asks for formants kept (squeak 0) at an octave up: formant scale 1 / 2.
    VoiceWithStandIn v;
    v.voice.requestedRatio = 2.0;
    v.voice.setFormantScale (0.5);
    v.runBlocks (10);

    const auto& pitch = v.shifter->pitchScales;
    const auto& formant = v.shifter->formantScales;
    ASSERT_EQ (pitch.size(), formant.size());
    for (size_t k = 0; k < pitch.size(); ++k)
        EXPECT_NEAR (pitch[k] * formant[k], 1.0, 1.0e-12) << "block " << k;
    EXPECT_EQ (formant.back(), 0.5); // the steady state is exactly what the engine set

    // Sent as the engine sets it, the formant scale is an octave off while the pitch slews.
    VoiceWithStandIn coupled;
    coupled.voice.formantFollowsSentRatio = false;
    coupled.voice.requestedRatio = 2.0;
    coupled.voice.setFormantScale (0.5);
    coupled.runBlocks (2);
    EXPECT_EQ (coupled.shifter->formantScales.front(), 0.5);
}

TEST (RbVoiceBlocks, AnyChunkLengthComesOutOneBlockPlusEightLate)
{
    for (const int chunk : { 1, 7, 128, 300 })
    {
        VoiceWithStandIn v;
        const auto input = ramp (6 * v.voice.blockSize + 50);
        const auto output = v.run (input, chunk);

        const int delay = v.voice.blockSize + 8;
        for (size_t i = 0; i < output.size(); ++i)
        {
            const float expected = i < (size_t) delay ? 0.0f : input[i - (size_t) delay];
            ASSERT_EQ (output[i], expected) << "chunk " << chunk << ", sample " << i;
        }
    }
}

TEST (RbVoiceBlocks, ACountOfZeroChangesNothing)
{
    VoiceWithStandIn v;
    v.run (ramp (200), 64);
    const int inWrite = v.voice.inWrite, outRead = v.voice.outRead;

    float untouched[1] { 42.0f };
    const float* in[1] { untouched };
    float* out[1] { untouched };
    v.voice.process (in, out, 0, true);

    EXPECT_EQ (untouched[0], 42.0f);
    EXPECT_EQ (v.voice.inWrite, inWrite);
    EXPECT_EQ (v.voice.outRead, outRead);
}

TEST (RbVoiceGaps, ShortfallsOfUpToEightSamplesAreBridgedAndLargerOnesLeft)
{
    struct Case
    {
        int missing;
        bool bridged;
    };
    const Case cases[] { { 5, true }, { 8, true }, { 9, false }, { -1, false } }; // -1: nothing delivered
    for (const auto& c : cases)
    {
        VoiceWithStandIn v;
        const int block = v.voice.blockSize;
        v.shifter->shortBlock = 2;
        v.shifter->shortBlockGot = c.missing < 0 ? 0 : block - c.missing;

        // A straight ramp in: a bridged gap is indistinguishable from what should have been there.
        const auto input = ramp (6 * block);
        const auto output = v.run (input, 32);

        const int delay = block + 8;
        const int gapStart = delay + 2 * block + v.shifter->shortBlockGot;
        const int gapEnd = delay + 3 * block;
        for (int i = delay; i < (int) output.size(); ++i)
        {
            const bool inGap = i >= gapStart && i < gapEnd;
            const float expected = inGap && !c.bridged ? 0.0f : input[(size_t) (i - delay)];
            ASSERT_NEAR (output[(size_t) i], expected, 1.0e-5f) << "missing " << c.missing << ", sample " << i;
        }
    }
}

#endif
