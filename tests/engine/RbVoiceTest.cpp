// The voice's own logic (rings, ratio history, slew limit, formant coupling, gap repair),
// driven through a stand-in for the shifter's block that passes its input straight through.

#include "engine/RbVoice.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <vector>

namespace
{
using tslv::RbVoice;

/** A stand-in for the shifter's block: copies each block through unchanged, records the pitch
    and formant scales the voice has set on the shifter for it, and delivers a short block
    (logging it as the shifter does) when told to, once or on every block. */
struct PassThrough
{
    static void shift (RbVoice& voice, const float* const* input, float* const* output)
    {
        auto& self = *current;
        self.pitchScales.push_back (voice.shifter->getPitchScale());
        self.formantScales.push_back (voice.shifter->getFormantScale());
        const int block = voice.blockSize;
        const int delivered =
            self.blocksShifted++ == self.shortBlock || self.everyBlockShort ? self.shortBlockGot : block;
        for (int ch = 0; ch < 2; ++ch)
            for (int k = 0; k < block; ++k)
                output[ch][k] = k < delivered ? input[ch][k] : 0.0f;
        if (delivered < block)
            voice.logger->log ("R3LiveShifter::shift: ERROR: internal error: insufficient data at output (wanted, got)",
                               block, delivered);
    }

    static inline PassThrough* current = nullptr;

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
        voice.shiftBlock = &PassThrough::shift;
        PassThrough::current = &standIn;
        voice.reset();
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
    PassThrough standIn;
    PassThrough* shifter = &standIn;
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

TEST (RbVoiceRules, HoldIsTheLeadOfTheSideBetweenChoicesLessTheTrackerLag)
{
    RbVoice voice;
    // At -12, -5, -0.5 (the down side) and +0.5, +5, +7, +12 semitones (the up side).
    voice.ratioLeads = { 4000, 3400, 3000, 500, 480, 470, 400 };
    struct Case
    {
        double semitones;
        bool upSide;
        int trackerLag;
        double hold;
    };
    const Case cases[] {
        { -12.0, false, 0, 4000 },  { -5.0, false, 0, 3400 }, { 5.0, true, 0, 480 },   { 12.0, true, 0, 400 },
        { -8.5, false, 0, 3700 },   { 6.0, true, 0, 475 },    { 9.5, true, 0, 435 },   // between, in semitones
        { -20.0, false, 0, 4000 },  { 30.0, true, 0, 400 },                            // beyond: the nearest
        { -0.2, false, 0, 3000 },   { 0.2, true, 0, 500 },                             // near no shift
        { 0.3, false, 0, 3000 },    { -0.3, true, 0, 500 },   { -12.0, true, 0, 500 }, // the other side's ratio
        { -5.0, false, 300, 3100 }, { 12.0, true, 400, 0 },   { 12.0, true, 900, 0 },  // the tracker's lag, never below
                                                                                       // 0
    };
    for (const auto& c : cases)
    {
        voice.trackerLagSamples = c.trackerLag;
        EXPECT_NEAR (voice.holdSamplesFor (std::pow (2.0, c.semitones / 12.0), c.upSide), c.hold, 1.0e-6)
            << c.semitones << " st, " << (c.upSide ? "up" : "down") << " side, tracker lag " << c.trackerLag;
    }
}

TEST (RbVoiceRules, EachSideOfTheShifterAppliesOnlyItsOwnDirection)
{
    struct Case
    {
        double up, down, sent;
    };
    const Case cases[] {
        { 1.5, 1.2, 1.5 }, { 1.0, 1.0, 1.0 }, // both up: the input side's request
        { 0.7, 0.5, 0.5 }, { 1.0, 0.8, 0.8 }, // both down: the output side's
        { 0.9, 1.1, 1.0 },                    // each wants the other's direction: neither
        { 1.2, 0.5, 0.5 }, { 2.0, 0.9, 2.0 }, // each wants its own: the one further from 1
    };
    for (const auto& c : cases)
        EXPECT_EQ (RbVoice::chooseRatio (c.up, c.down), c.sent) << c.up << ", " << c.down;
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
        v.voice.setRatioLeads ({ 3 * block, 3 * block, 3 * block, 3 * block, 3 * block, 3 * block, 3 * block });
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

TEST (RbVoiceBlocks, EachRequestWaitsTheLeadOfItsOwnChoice)
{
    // Unequal leads (blocks): a change of choice waits the lead of the choice asked for, not the
    // lead of the one it leaves. A hold taken from the previous choice sent 0 -> -12 four blocks
    // early here and 0 -> +12 one block late.
    constexpr int leadBlocks[6] { 6, 4, 2, 2, 1, 1 };
    // At -12, -5, -0.5, +0.5, +5, +7, +12 semitones: no shift itself lies between the two sides.
    constexpr int anchorBlocks[tslv::leadCount] { 6, 4, 2, 2, 2, 1, 1 };
    struct Case
    {
        int from, to;
    };
    for (const Case c : { Case { 2, 0 }, Case { 2, 5 }, Case { 0, 5 }, Case { 2, 1 } })
    {
        VoiceWithStandIn v;
        const int block = v.voice.blockSize;
        tslv::RatioLeadSet leads {};
        for (int i = 0; i < tslv::leadCount; ++i)
            leads[(size_t) i] = anchorBlocks[i] * block;
        v.voice.setRatioLeads (leads);

        // Settle on the first choice (past every lead and the slew limit), then switch.
        v.voice.requestedRatio = tslv::pitchChoiceRatios[c.from];
        v.runBlocks (16);
        const double settled = v.shifter->pitchScales.back();
        ASSERT_EQ (settled, RbVoice::quantise (tslv::pitchChoiceRatios[c.from]));
        v.shifter->pitchScales.clear();
        v.voice.requestedRatio = RbVoice::quantise (tslv::pitchChoiceRatios[c.to]);
        v.runBlocks (8);

        const auto& sent = v.shifter->pitchScales;
        const auto firstMove = std::find_if (sent.begin(), sent.end(), [settled] (double r) { return r != settled; });
        EXPECT_EQ (firstMove - sent.begin(), leadBlocks[c.to]) << "choice " << c.from << " -> " << c.to;
    }
}

TEST (RbVoiceBlocks, AHoldBetweenBlocksBlendsTheTwoRequestsInSemitones)
{
    VoiceWithStandIn v;
    const int block = v.voice.blockSize;
    const int lead = 2 * block + block / 4; // two blocks and a quarter
    v.voice.setRatioLeads ({ lead, lead, lead, lead, lead, lead, lead });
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
    v.voice.setRatioLeads ({ longest + 5000, -40, 0, 10, 20, 30, 40 });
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

TEST (RbVoiceBlocks, ARequestThatIsNotANumberCountsAsNoShift)
{
    // Not a number passes the quantisation and the clamps; sent on, it would walk the pitch scale
    // and reach the shifter's formant scale.
    const double notFinite[] { std::nan (""), HUGE_VAL, -HUGE_VAL };
    for (const double bad : notFinite)
    {
        VoiceWithStandIn v;
        v.voice.requestedRatio = 1.5;
        v.voice.setFormantScale (0.8);
        v.runBlocks (6);
        v.shifter->pitchScales.clear();
        v.shifter->formantScales.clear();

        v.voice.requestedRatio = bad;
        v.voice.setFormantScale (bad);
        v.runBlocks (6);
        const auto& pitch = v.shifter->pitchScales;
        const auto& formant = v.shifter->formantScales;
        for (size_t k = 0; k < pitch.size(); ++k)
        {
            ASSERT_TRUE (std::isfinite (pitch[k]) && std::isfinite (formant[k])) << bad << ", block " << k;
            if (k > 0)
                EXPECT_LE (pitch[k], pitch[k - 1]) << "on its way back to no shift, block " << k;
        }
        EXPECT_EQ (pitch.back(), 1.0) << bad;
        EXPECT_EQ (formant.back(), 1.0) << bad;

        // A number again is taken as usual.
        v.voice.requestedRatio = 1.25;
        v.voice.setFormantScale (1.0 / 1.25);
        v.runBlocks (3);
        EXPECT_EQ (v.shifter->pitchScales.back(), 1.25) << bad;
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
