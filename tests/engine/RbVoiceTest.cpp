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
    (logging it as the real shifter does) when told to, once or on every block. */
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
        const int delivered = blocksShifted++ == shortBlock || everyBlockShort ? shortBlockGot : block;
        for (int ch = 0; ch < 2; ++ch)
            for (int k = 0; k < block; ++k)
                output[ch][k] = k < delivered ? input[ch][k] : 0.0f;
        if (delivered < block)
            logger->log ("LiveShifter::shift: insufficient data at output", block, delivered);
    }

    std::vector<double> pitchScales, formantScales;
    int blocksShifted = 0;
    int shortBlock = -1, shortBlockGot = 0;
    bool everyBlockShort = false;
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

TEST (RbVoiceRules, HoldIsTheLeadBetweenChoicesLessTheTrackerLag)
{
    RbVoice voice;
    voice.ratioLeads = { 1200, 1000, 800, 600, 500, 400 };
    struct Case
    {
        double semitones;
        int trackerLag;
        double hold;
    };
    const Case cases[] {
        { 0.0, 0, 800 },    { -12.0, 0, 1200 }, { 12.0, 0, 400 }, // the choices themselves
        { 2.5, 0, 700 },    { -8.5, 0, 1100 },  { 6.0, 0, 550 },  // between them, in semitones
        { -20.0, 0, 1200 }, { 30.0, 0, 400 },                     // beyond them: the nearest one's
        { 0.3, 0, 788 },                                          // a snapping correction
        { 0.0, 300, 500 },  { 12.0, 400, 0 },   { 12.0, 900, 0 }, // the tracker's lag, never below 0
    };
    for (const auto& c : cases)
    {
        voice.trackerLagSamples = c.trackerLag;
        EXPECT_NEAR (voice.holdSamplesFor (std::pow (2.0, c.semitones / 12.0)), c.hold, 1.0e-6)
            << c.semitones << " st, tracker lag " << c.trackerLag;
    }
}

TEST (RbVoiceRules, HistoryHoldsTheLongestLeadAtEveryRate)
{
    for (const double rate : { 22050.0, 48000.0, 96000.0, 192000.0 })
        for (const int block : { 128, 256, 512 })
            EXPECT_GE ((RbVoice::historyLengthFor (rate, block) - 2) * block,
                       (int) (RbVoice::maxRatioLeadSeconds * rate))
                << rate << " Hz, block " << block;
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

TEST (RbVoiceBlocks, EveryRequestWaitsItsHoldUpOrDown)
{
    // Leads of three blocks at every choice: whatever the direction, a request reaches the shifter
    // three blocks after it was made, less what the tracker's lag has taken already.
    struct Case
    {
        double ratio;
        int trackerLagBlocks;
    };
    for (const Case c : { Case { 0.5, 0 }, Case { 2.0, 0 }, Case { 1.26, 0 }, Case { 0.5, 2 }, Case { 2.0, 5 } })
    {
        VoiceWithStandIn v;
        const int block = v.voice.blockSize;
        v.voice.setRatioLeads ({ 3 * block, 3 * block, 3 * block, 3 * block, 3 * block, 3 * block });
        v.voice.trackerLagSamples = c.trackerLagBlocks * block;
        v.runBlocks (2);
        v.shifter->pitchScales.clear();
        v.voice.requestedRatio = RbVoice::quantise (c.ratio);
        v.runBlocks (6);

        // Once due, the request goes out through the slew limit as any other.
        const int waits = std::max (0, 3 - c.trackerLagBlocks);
        const auto& sent = v.shifter->pitchScales;
        ASSERT_EQ (sent.size(), 6u);
        double expected = 1.0;
        for (int k = 0; k < 6; ++k)
        {
            if (k >= waits)
                expected = RbVoice::slewLimit (RbVoice::quantise (c.ratio), expected);
            EXPECT_EQ (sent[(size_t) k], expected)
                << c.ratio << ", tracker lag " << c.trackerLagBlocks << ", block " << k;
        }
    }
}

TEST (RbVoiceBlocks, AHoldBetweenBlocksBlendsTheTwoRequestsInSemitones)
{
    VoiceWithStandIn v;
    const int block = v.voice.blockSize;
    const int lead = 2 * block + block / 4; // two blocks and a quarter
    v.voice.setRatioLeads ({ lead, lead, lead, lead, lead, lead });
    v.voice.requestedRatio = RbVoice::quantise (std::pow (2.0, 1.0 / 12.0)); // one semitone up
    v.runBlocks (5);

    const auto& sent = v.shifter->pitchScales;
    ASSERT_EQ (sent.size(), 5u);
    EXPECT_EQ (sent[0], 1.0);
    EXPECT_EQ (sent[1], 1.0);
    EXPECT_NEAR (12.0 * std::log2 (sent[2]), 0.75, 1.0e-3) << "a quarter of a block still waits";
    EXPECT_NEAR (12.0 * std::log2 (sent[3]), 1.0, 1.0e-3);
}

TEST (RbVoiceBlocks, LeadsBeyondTheHistoryAreHeldToIt)
{
    VoiceWithStandIn v;
    const int longest = ((int) v.voice.history.size() - 2) * v.voice.blockSize;
    v.voice.setRatioLeads ({ longest + 5000, -40, 0, 10, 20, 30 });
    EXPECT_EQ (v.voice.ratioLeads[0], longest);
    EXPECT_EQ (v.voice.ratioLeads[1], 0);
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

TEST (RbVoiceBlocks, ACallLongerThanTheRingsIsTakenInPiecesOfBoundedBlocks)
{
    // One call of several ring lengths: every piece runs its whole bound of shifter blocks, and
    // nothing is lost, whether the shifter passes its input or delivers nothing at all.
    for (const bool deliversNothing : { false, true })
    {
        VoiceWithStandIn v;
        const int block = v.voice.blockSize;
        const int ring = v.voice.fifoMask + 1;
        ASSERT_GE (v.voice.blocksPerPiece(), 3);
        v.shifter->everyBlockShort = deliversNothing;
        v.shifter->shortBlockGot = 0;

        const auto input = ramp (3 * ring + 77);
        const auto output = v.run (input, (int) input.size());

        EXPECT_EQ (v.shifter->blocksShifted, (int) input.size() / block);
        const int delay = block + 8;
        for (size_t i = 0; i < output.size(); ++i)
        {
            const float expected = i < (size_t) delay || deliversNothing ? 0.0f : input[i - (size_t) delay];
            ASSERT_EQ (output[i], expected) << "delivers nothing " << deliversNothing << ", sample " << i;
        }
    }
}

TEST (RbVoiceBlocks, PositionsPastTheirLimitStepBackWithoutAGlitch)
{
    // The ring positions are ints: a voice that has run for hours takes whole ring lengths off
    // them once they pass 2^30. One that starts just short of that must sound exactly like one
    // that starts at zero, and end up with small positions again.
    VoiceWithStandIn fresh, old;
    const int ring = old.voice.fifoMask + 1;
    const int shift = ((1 << 30) / ring - 1) * ring;
    for (int* position :
         { &old.voice.inRead, &old.voice.inWrite, &old.voice.outRead, &old.voice.outWrite, &old.voice.gapPos })
        *position += shift;

    const auto input = ramp (3 * ring);
    const auto expected = fresh.run (input, 100);
    const auto output = old.run (input, 100);
    for (size_t i = 0; i < output.size(); ++i)
        ASSERT_EQ (output[i], expected[i]) << "sample " << i;
    EXPECT_LT (old.voice.inRead, 1 << 30);
    EXPECT_EQ (old.voice.inWrite - old.voice.inRead, fresh.voice.inWrite - fresh.voice.inRead);
    EXPECT_EQ (old.voice.outWrite - old.voice.outRead, fresh.voice.outWrite - fresh.voice.outRead);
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
