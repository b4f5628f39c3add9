// Which rate the tracker and the voice run at for each host rate, and how the wet path gets there.

#include "engine/VoiceRate.h"

#include <gtest/gtest.h>

#include <limits>

TEST (VoiceRate, EveryHostRateRunsTheVoiceAtABuiltInRate)
{
    // Above 50 kHz the half-band filters divide by a power of two; where that does not land on a
    // built-in rate, the fractional step takes it to the nearest one (by ratio).
    const struct
    {
        double host;
        int divisor;
        double voice;
        bool fractional;
    } cases[] {
        { 22050.0, 1, 22050.0, false },  { 24000.0, 1, 24000.0, false },   { 32000.0, 1, 32000.0, false },
        { 44100.0, 1, 44100.0, false },  { 48000.0, 1, 48000.0, false },   { 88200.0, 2, 44100.0, false },
        { 96000.0, 2, 48000.0, false },  { 176400.0, 4, 44100.0, false },  { 192000.0, 4, 48000.0, false },
        { 384000.0, 8, 48000.0, false }, { 768000.0, 16, 48000.0, false }, { 64000.0, 2, 32000.0, false },
        { 44100.4, 1, 44100.0, false },  { 44055.944, 1, 44100.0, true },  { 47952.048, 1, 48000.0, true },
        { 88111.888, 2, 44100.0, true }, { 49999.0, 1, 48000.0, true },    { 50000.0, 1, 48000.0, true },
        { 50001.0, 2, 24000.0, true },   { 37565.0, 1, 32000.0, true },    { 37567.0, 1, 44100.0, true },
        { 123456.78, 4, 32000.0, true }, { 1234567.8, 32, 44100.0, true }, { 16000.0, 1, 22050.0, true },
        { 8000.0, 1, 22050.0, true },    { 1234.5678, 1, 22050.0, true },
    };
    for (const auto& c : cases)
    {
        const auto plan = tslv::voicerate::planFor (c.host);
        EXPECT_EQ (plan.divisor, c.divisor) << c.host;
        EXPECT_DOUBLE_EQ (plan.stageRate, c.host / c.divisor) << c.host;
        EXPECT_EQ (plan.voiceRate, c.voice) << c.host;
        EXPECT_EQ (plan.fractional, c.fractional) << c.host;
        EXPECT_EQ (plan.resampled(), c.fractional || c.divisor > 1) << c.host;
    }
}

TEST (VoiceRate, HostSamplesPerVoiceSampleAreExactWithoutTheFractionalStep)
{
    EXPECT_EQ (tslv::voicerate::planFor (192000.0).hostPerVoiceSample(), 4.0);
    EXPECT_EQ (tslv::voicerate::planFor (44100.4).hostPerVoiceSample(), 1.0);
    EXPECT_DOUBLE_EQ (tslv::voicerate::planFor (123456.78).hostPerVoiceSample(), 123456.78 / 32000.0);
}

TEST (VoiceRate, TheDivisorStaysBoundedForAnInfiniteRate)
{
    EXPECT_EQ (tslv::voicerate::divisorFor (std::numeric_limits<double>::infinity()), 1 << 16);
}
