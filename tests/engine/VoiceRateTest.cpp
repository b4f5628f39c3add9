// Which rate the tracker and the voice run at for each host rate.

#include "engine/VoiceRate.h"

#include <gtest/gtest.h>

#include <limits>

TEST (VoiceRate, HostRatesAbove50kHzAreDividedByAPowerOfTwo)
{
    const struct
    {
        double host;
        int divisor;
        double voice;
    } cases[] {
        { 8000.0, 1, 8000.0 },     { 22050.0, 1, 22050.0 },        { 44100.0, 1, 44100.0 },  { 48000.0, 1, 48000.0 },
        { 50000.0, 1, 50000.0 },   { 50001.0, 2, 25000.5 },        { 88200.0, 2, 44100.0 },  { 96000.0, 2, 48000.0 },
        { 176400.0, 4, 44100.0 },  { 192000.0, 4, 48000.0 },       { 352800.0, 8, 44100.0 }, { 384000.0, 8, 48000.0 },
        { 768000.0, 16, 48000.0 }, { 1234567.8, 32, 38580.24375 },
    };
    for (const auto& c : cases)
    {
        EXPECT_EQ (tslv::voicerate::divisorFor (c.host), c.divisor) << c.host;
        EXPECT_DOUBLE_EQ (tslv::voicerate::voiceRateFor (c.host), c.voice) << c.host;
    }
}

TEST (VoiceRate, TheDivisorStaysBoundedForAnInfiniteRate)
{
    EXPECT_EQ (tslv::voicerate::divisorFor (std::numeric_limits<double>::infinity()), 1 << 16);
}
