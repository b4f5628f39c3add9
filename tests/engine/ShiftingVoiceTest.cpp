// The voice on the real shifter: measured delays, step delays that line every pitch choice's note
// attacks up, ratio leads, the caches, and processing without allocation.

#include "engine/MeasurementNoise.h"
#include "engine/RbVoice.h"
#include "support/AllocationGuard.h"
#include "support/AttackTiming.h"
#include "support/EnvelopeLag.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <vector>

namespace
{
using tslv::RbVoice;

constexpr double pitchRatios[6] { 0.5, 0.7491535384383408, 1.0, 1.3348398541700344, 1.4983070768766815, 2.0 };

std::vector<float> render (RbVoice& voice, const std::vector<float>& input)
{
    std::vector<float> output (input.size());
    for (size_t start = 0; start < input.size(); start += 128)
    {
        const int n = (int) std::min<size_t> (128, input.size() - start);
        const float* in[2] { input.data() + start, input.data() + start };
        float* out[2] { output.data() + start, output.data() + start };
        voice.process (in, out, n, true);
    }
    return output;
}

/** Bursts of noise 40 ms long every 230 ms, like the measurement's but of other noise. A shift
    down an octave smears each burst, so how late it seems depends a little on the burst length:
    25 ms bursts read up to 2.5 ms later in low-latency mode. */
std::vector<float> bursts (double rate, double seconds)
{
    std::vector<float> x ((size_t) (seconds * rate));
    tslv::MeasurementNoise noise (12345u);
    for (size_t i = 0; i < x.size(); ++i)
    {
        const float value = noise.next (0.5);
        x[i] = std::fmod ((double) i / rate, 0.23) < 0.04 ? value : 0.0f;
    }
    return x;
}

} // namespace

/** The voice's delay is the shifter's start delay and the ring's block plus 8, and the few
    milliseconds by which the shifter's content lags its documented start delay (286 samples at
    48 kHz in both modes, about 6 ms). */
static void expectDelayFromStartDelayAndRing (const RbVoice& voice, double rate)
{
    const int structural = (int) voice.shifter->getStartDelay() + voice.blockSize + 8;
    EXPECT_GE (voice.delaySamples, structural);
    EXPECT_LE (voice.delaySamples, structural + (int) (0.008 * rate));
}

TEST (ShiftingVoice, DelayIsTheShiftersStartDelayPlusTheRing)
{
    for (const bool lowLatency : { false, true })
    {
        SCOPED_TRACE (lowLatency ? "low latency" : "normal");
        RbVoice voice;
        voice.prepare (48000.0, 2, lowLatency);
        expectDelayFromStartDelayAndRing (voice, 48000.0);
        EXPECT_LT (voice.delaySamples, RbVoice::delaySearchLimit (48000.0) / 2);
    }
}

TEST (ShiftingVoice, AResetAfterAnyShiftsComesOutTheCachedDelayLate)
{
    // The shifter's resamplers never shrink a buffer grown for a ratio, and a new ratio starts
    // with its buffer half full, so a shifter comes out later after a reset the further its
    // scales have gone. The warm-up takes it to both ends of the range first: whatever a session
    // asked for, a reset leaves the voice exactly as late as the delay measured once and cached.
    // Without the warm-up's scales next to 8, a session up to 8 and down to 1/8 left it 24
    // samples later.
    for (const bool lowLatency : { false, true })
    {
        SCOPED_TRACE (lowLatency ? "low latency" : "normal");
        RbVoice voice;
        voice.prepare (48000.0, 1, lowLatency);
        const int cached = voice.delaySamples;
        const auto noise = bursts (48000.0, 0.2);
        for (const double ratio : { 8.0, 0.125, 4.0, 0.5, 1.0 })
        {
            voice.requestedRatio = ratio;
            render (voice, noise);
        }
        EXPECT_EQ (voice.measureDelay(), cached);
    }
}

TEST (ShiftingVoice, DelaySearchFollowsTheRateUpTo192kHz)
{
    // A voice at 192 kHz (what rates above the voice's own would run without the resampler) is
    // about 11000 samples late: well inside the lags searched there.
    RbVoice voice;
    voice.prepare (192000.0, 1, false);
    EXPECT_LT (voice.delaySamples, RbVoice::delaySearchLimit (192000.0) / 2);
    expectDelayFromStartDelayAndRing (voice, 192000.0);
}

TEST (ShiftingVoice, StepDelaysLineEveryPitchChoiceUp)
{
    // Each pitch choice comes out delaySamples + its step delay late, read with the tests' own
    // measures on other signals than the measurement's: sung-like notes' attacks (other
    // fundamentals and levels) within 2 ms of where no shift puts them at every choice, noise
    // bursts within 2 ms, or 4 ms at 22.05 kHz, where the shifter's windows last longer. Where
    // the shifter smears a choice's attacks forward, the step delay follows the notes and the
    // noise bursts come out later: a fifth up by up to 3 ms, an octave up by up to 8 ms. Every
    // shift comes out later than no shift, the further the later.
    constexpr double noiseLateMs[6] { 2.0, 2.0, 2.0, 2.0, 3.0, 8.0 };
    for (const double rate : { 22050.0, 48000.0 })
    {
        const auto noise = bursts (rate, 2.5);
        const auto notes = attack::toneBursts (rate, attack::notesBetween (150.0, 400.0), { -10.0, -24.0 }, 4);
        for (const bool lowLatency : { false, true })
        {
            SCOPED_TRACE (testing::Message() << rate << " Hz, " << (lowLatency ? "low latency" : "normal"));
            const auto steps = tslv::measureStepDelays (rate, lowLatency);
            EXPECT_EQ (steps[2], 0);
            EXPECT_GT (steps[0], steps[1]);
            EXPECT_GT (steps[1], 0);
            EXPECT_GT (steps[3], 0);
            EXPECT_GT (steps[4], steps[3]);
            EXPECT_GT (steps[5], steps[4]);

            double attacks[6] {};
            for (int i = 0; i < 6; ++i)
            {
                auto shifted = [&] (const std::vector<float>& input, int* delay)
                {
                    RbVoice voice;
                    voice.prepare (rate, 1, lowLatency);
                    voice.requestedRatio = RbVoice::quantise (pitchRatios[i]);
                    voice.setFormantScale (1.0 / pitchRatios[i]);
                    *delay = voice.delaySamples;
                    return render (voice, input);
                };
                int voiceDelay = 0;
                const auto output = shifted (noise, &voiceDelay);
                const int expected = voiceDelay + steps[(size_t) i];
                attacks[i] = attack::mean (
                    attack::offsets (notes, shifted (notes.signal, &voiceDelay), expected, (int) (0.06 * rate), rate)
                        .attack);

                const int lag = testing_support::envelopeLag (noise, output, rate, expected - 2000, expected + 2000);
                const double early = (rate < 44100.0 ? 0.004 : 0.002) * rate;
                EXPECT_GE (lag, expected - early) << "noise bursts, choice " << i;
                EXPECT_LE (lag, expected + std::max (early, noiseLateMs[i] * 0.001 * rate))
                    << "noise bursts, choice " << i;
            }
            for (int i = 0; i < 6; ++i)
                EXPECT_NEAR (attacks[i] - attacks[2], 0.0, 0.002 * rate) << "note attacks, choice " << i;
        }
    }
}

TEST (ShiftingVoice, RatioLeadsFollowTheSideOfTheShifterThatAppliesThem)
{
    // A pitch scale below 1 is applied at the shifter's output, to audio that entered it long
    // before: its lead lies a little short of that audio's delay (the voice's delay plus the step
    // delay of its choice), by no more than 25 ms. A scale above 1 is applied at its input, to the
    // audio entering with it: its lead is about one block. Measured once per rate and mode.
    constexpr int choiceOf[tslv::leadCount] { 0, 1, 2, 2, 3, 4, 5 };
    for (const bool lowLatency : { false, true })
    {
        SCOPED_TRACE (lowLatency ? "low latency" : "normal");
        const auto leads = tslv::measureRatioLeads (48000.0, lowLatency);
        const auto steps = tslv::measureStepDelays (48000.0, lowLatency);
        RbVoice voice;
        voice.prepare (48000.0, 1, lowLatency);
        for (int i = 0; i < tslv::leadCount; ++i)
        {
            const int lead = leads[(size_t) i];
            if (tslv::leadSemitones[i] < 0.0)
            {
                const int audio = voice.delaySamples + steps[(size_t) choiceOf[i]];
                EXPECT_LT (lead, audio) << tslv::leadSemitones[i] << " st";
                EXPECT_GT (lead, audio - 0.025 * 48000.0) << tslv::leadSemitones[i] << " st";
            }
            else
            {
                EXPECT_GE (lead, 0) << tslv::leadSemitones[i] << " st";
                EXPECT_LE (lead, 2 * voice.blockSize) << tslv::leadSemitones[i] << " st";
            }
        }

        const int measured = tslv::ratioLeadMeasurementCount();
        EXPECT_EQ (tslv::measureRatioLeads (48000.4, lowLatency), leads);
        EXPECT_EQ (tslv::ratioLeadMeasurementCount(), measured);
    }
}

TEST (ShiftingVoice, CachesKeepRateChannelsAndModeApart)
{
    // An unusual rate, so that nothing else in the test run has measured it yet.
    const double rate = 37800.0;
    const int before = tslv::voiceDelayMeasurementCount();
    auto prepareVoice = [rate] (int channels, bool lowLatency)
    {
        RbVoice voice;
        voice.prepare (rate, channels, lowLatency);
        return voice.delaySamples;
    };

    prepareVoice (1, false);
    EXPECT_EQ (tslv::voiceDelayMeasurementCount(), before + 1);
    prepareVoice (2, false);
    EXPECT_EQ (tslv::voiceDelayMeasurementCount(), before + 2);
    prepareVoice (2, true);
    EXPECT_EQ (tslv::voiceDelayMeasurementCount(), before + 3);
    prepareVoice (1, false);
    prepareVoice (2, true);
    prepareVoice (37800.4, false); // rounds to the same rate
    EXPECT_EQ (tslv::voiceDelayMeasurementCount(), before + 3);
}

TEST (ShiftingVoice, AVoiceThatMeasuredItsDelayShiftsLikeOneThatLookedItUp)
{
    // The shifter does not forget everything on reset: a voice that had run the measurement
    // through itself shifted a tone down an octave differently afterwards (by up to half full
    // scale at first), so measurements made with several voices at once depended on which of
    // them measured first. A rate nothing else measures.
    const double rate = 31000.0;
    std::vector<float> tone ((size_t) (0.5 * rate));
    for (size_t i = 0; i < tone.size(); ++i)
        tone[i] = 0.2f * (float) std::sin (2.0 * 3.141592653589793 * 220.0 * (double) i / rate);

    for (const bool lowLatency : { false, true })
    {
        auto shifted = [&]
        {
            RbVoice voice;
            voice.prepare (rate, 1, lowLatency);
            voice.requestedRatio = 0.5;
            voice.setFormantScale (2.0);
            return render (voice, tone);
        };
        const int before = tslv::voiceDelayMeasurementCount();
        const auto measuring = shifted();
        ASSERT_EQ (tslv::voiceDelayMeasurementCount(), before + 1);
        EXPECT_EQ (measuring, shifted()) << (lowLatency ? "low latency" : "normal");
    }
}

TEST (ShiftingVoice, ProcessAllocatesNothingAcrossThePitchRange)
{
    RbVoice voice;
    voice.prepare (48000.0, 2, false);

    std::vector<float> left (300, 0.0f), right (300, 0.0f);
    tslv::MeasurementNoise noise (7u);
    float* channels[2] { left.data(), right.data() };

    const double requests[] { 1.0, 2.0, 0.5, 1.0, 8.0, 0.125, 1.26, 0.94, 1.0 };
    testing_support::AllocationGuard guard;
    for (const double ratio : requests)
    {
        voice.requestedRatio = ratio;
        voice.setFormantScale (std::clamp (1.0 / ratio, 0.125, 8.0));
        for (int block = 0; block < 40; ++block)
        {
            for (size_t i = 0; i < left.size(); ++i)
                left[i] = right[i] = noise.next (0.5);
            const int count = block % 3 == 0 ? 300 : 77;
            voice.process (channels, channels, count, true);
        }
    }
    EXPECT_EQ (guard.count(), 0u);
}
