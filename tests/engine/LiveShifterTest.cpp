// Our live-shifter layer over Rubber Band's stretcher.

#include "engine/LiveShifter.h"
#include "engine/MeasurementNoise.h"
#include "engine/RbVoice.h"

#include <rubberband/RubberBandStretcher.h>

#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <random>
#include <vector>

namespace
{
using tslv::LiveShifter;
using Stretcher = RubberBand::RubberBandStretcher;

// Keeps only the stretcher's output shortfall reports, as (samples wanted, samples got) truncated
// to int. The tests read this list to tell whether every block was delivered in full.
struct RecordingLogger : LiveShifter::Logger
{
    void log (const char*) override {}
    void log (const char*, double) override {}
    // Only this overload carries the wanted/got pair, and the substring is the only filter, so any
    // other three-number message is dropped.
    void log (const char* message, double wanted, double got) override
    {
        if (std::strstr (message, "insufficient data at output") != nullptr)
            shortfalls.push_back ({ (int) wanted, (int) got });
    }
    std::vector<std::pair<int, int>> shortfalls;
};

// Channels together and formants preserved are always set. The medium window is added only in
// normal mode, so low latency leaves every window bit clear.
LiveShifter::Options voiceOptions (bool lowLatency)
{
    return LiveShifter::OptionChannelsTogether | LiveShifter::OptionFormantPreserved |
           (lowLatency ? 0 : LiveShifter::OptionWindowMedium);
}
} // namespace

TEST (LiveShifter, OptionsMapOntoTheStretchersOwnBits)
{
    // The medium window bit (0x00100000) is the stretcher's short window bit: the mapping must
    // not pass it through.
    struct Case
    {
        LiveShifter::Options ours;
        int window;
        bool formantsKept, together;
    };
    const Case cases[] {
        { voiceOptions (false), Stretcher::OptionWindowStandard, true, true },
        { voiceOptions (true), Stretcher::OptionWindowShort, true, true },
        { LiveShifter::OptionWindowMedium, Stretcher::OptionWindowStandard, false, false },
    };
    for (const auto& c : cases)
    {
        // Standard means neither the short nor the long bit is set. The third case shows the
        // formant and channel bits come only from our options, while the last three bits are set
        // whatever the input.
        const int options = LiveShifter::stretcherOptions (c.ours);
        EXPECT_EQ (options & (Stretcher::OptionWindowShort | Stretcher::OptionWindowLong), c.window);
        EXPECT_EQ ((options & Stretcher::OptionFormantPreserved) != 0, c.formantsKept);
        EXPECT_EQ ((options & Stretcher::OptionChannelsTogether) != 0, c.together);
        EXPECT_NE (options & Stretcher::OptionProcessRealTime, 0);
        EXPECT_NE (options & Stretcher::OptionEngineFiner, 0);
        EXPECT_NE (options & Stretcher::OptionPitchHighConsistency, 0);
    }
}

TEST (LiveShifter, BlocksStaySmallSoTheRingAddsLittle)
{
    struct Case
    {
        std::size_t rate;
        int block;
    };
    // Rates up to 48 kHz get 128-sample blocks. Above that the block grows with the rate: 256 at
    // 96 kHz and 512 at 192 kHz.
    for (const Case c :
         { Case { 22050, 128 }, Case { 44100, 128 }, Case { 48000, 128 }, Case { 96000, 256 }, Case { 192000, 512 } })
        EXPECT_EQ (LiveShifter::blockSizeFor (c.rate), c.block) << c.rate;
}

TEST (LiveShifter, HeadStartCarriesEveryPitchChoiceWithoutAShortfall)
{
    // Random pitch choices with snapping corrections, reached at the voice's slew limit.
    static constexpr int steps[] { -12, -5, 0, 5, 7, 12 };
    for (const bool lowLatency : { false, true })
    {
        auto logger = std::make_shared<RecordingLogger>();
        LiveShifter shifter (48000, 2, logger, voiceOptions (lowLatency));
        const int block = (int) shifter.getBlockSize();
        std::vector<float> left ((size_t) block), right ((size_t) block), outLeft ((size_t) block),
            outRight ((size_t) block);
        const float* in[2] { left.data(), right.data() };
        float* out[2] { outLeft.data(), outRight.data() };

        // The seeds are fixed for each mode, so every run sends the same pitch sequence.
        std::mt19937 random (lowLatency ? 11u : 5u);
        tslv::MeasurementNoise noise (3u);
        double sent = 1.0, target = 1.0;
        // This is four seconds of audio; at 48 kHz's 128-sample block it comes to 1500 blocks.
        const int blocks = 4 * 48000 / block;
        for (int k = 0; k < blocks; ++k)
        {
            // Every 30 blocks a new target is picked: one of the six steps plus an offset of -2.00
            // to +2.00 semitones in hundredths. For example, step 7 with offset -150 gives
            // 2^(5.5/12) ≈ 1.374.
            if (k % 30 == 0)
                target = std::pow (2.0, (steps[random() % 6] + ((int) (random() % 401) - 200) / 100.0) / 12.0);
            // The target is snapped first, then approached from the last value sent at no more
            // than the voice's slew limit.
            sent = tslv::RbVoice::slewLimit (tslv::RbVoice::quantise (target), sent);
            shifter.setPitchScale (sent);
            shifter.setFormantScale (1.0 / sent);
            for (int i = 0; i < block; ++i)
                left[(size_t) i] = right[(size_t) i] = noise.next (0.3);
            shifter.shift (in, out);
        }
        EXPECT_TRUE (logger->shortfalls.empty())
            << (lowLatency ? "low latency: " : "normal: ") << logger->shortfalls.size() << " short blocks";
    }
}

TEST (LiveShifter, RunningShortCompletesTheBlockWithSilenceAndSaysSo)
{
    // Jumping between three octaves down and three up, with no slew limit, the stretcher falls
    // behind any head start sized for the voice.
    auto logger = std::make_shared<RecordingLogger>();
    LiveShifter shifter (48000, 1, logger, voiceOptions (true));
    const int block = (int) shifter.getBlockSize();
    std::vector<float> input ((size_t) block), output ((size_t) block);
    const float* in[1] { input.data() };
    float* out[1] { output.data() };

    tslv::MeasurementNoise noise (9u);
    for (int k = 0; k < 800 && logger->shortfalls.empty(); ++k)
    {
        // Every 8 blocks the scale flips between 0.125 and 8, three octaves either way, with
        // nothing limiting the jump.
        shifter.setPitchScale ((k / 8) % 2 == 0 ? 0.125 : 8.0);
        for (auto& x : input)
            x = noise.next (0.5);
        // The output is prefilled with 1 so any sample the shifter leaves unwritten fails the zero
        // check below.
        std::fill (output.begin(), output.end(), 1.0f);
        shifter.shift (in, out);
    }

    ASSERT_FALSE (logger->shortfalls.empty());
    // The first shortfall must ask for a whole block and get part of one. Everything from the last
    // delivered sample to the end of the block must be exactly zero.
    const auto [wanted, got] = logger->shortfalls.front();
    EXPECT_EQ (wanted, block);
    ASSERT_GE (got, 0);
    ASSERT_LT (got, block);
    for (int k = got; k < block; ++k)
        ASSERT_EQ (output[(size_t) k], 0.0f) << k;
}
