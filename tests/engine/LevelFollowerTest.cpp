#include "engine/TessixEngine.h"

#include <gtest/gtest.h>

#include <cmath>

namespace
{
constexpr double rate = 48000.0;
constexpr int chunk = 128;

/** Drives the follower alone with a 1 kHz sine (well above its 100 Hz high-pass). */
struct FollowerRig
{
    FollowerRig() { engine.prepare (rate, chunk, false, {}); }

    /** `seconds` of a sine whose RMS is `rmsDb` dBFS (or silence for -inf). */
    void feed (double seconds, double rmsDb)
    {
        const double amplitude = std::isfinite (rmsDb) ? std::sqrt (2.0) * std::pow (10.0, rmsDb / 20.0) : 0.0;
        const long total = (long) std::lround (seconds * rate);
        for (long done = 0; done < total; done += chunk)
        {
            const int n = (int) std::min<long> (chunk, total - done);
            for (int i = 0; i < n; ++i)
                engine.mono[(size_t) i] =
                    (float) (amplitude * std::sin (6.283185307179586 * 1000.0 * (double) (clock + i) / rate));
            engine.followLevel (n);
            clock += n;
        }
    }

    double gainDb() const { return 20.0 * std::log10 (engine.autoGain.getTargetValue()); }

    tslv::TessixEngine engine;
    long clock = 0;
};
} // namespace

TEST (LevelFollower, AimsTheVoiceAtItsTargetWithinFifteenDecibels)
{
    struct Row
    {
        double inputDb, gainDb;
    };
    for (const auto& row :
         { Row { -29.75, 10.0 }, Row { -19.75, 0.0 }, Row { -40.0, 15.0 }, Row { -2.0, -15.0 }, Row { -55.0, 15.0 } })
    {
        FollowerRig rig;
        rig.feed (4.0, row.inputDb);
        EXPECT_NEAR (rig.gainDb(), row.gainDb, 0.05) << "input " << row.inputDb << " dB";
    }
}

TEST (LevelFollower, StartsAtUnityAndMovesOnlyAfterATenthOfASecondOfVoice)
{
    FollowerRig rig;
    rig.feed (1.0, -INFINITY);
    EXPECT_EQ (rig.engine.autoGain.getTargetValue(), 1.0f);
    rig.feed (0.09, -30.0);
    EXPECT_EQ (rig.engine.autoGain.getTargetValue(), 1.0f);
    rig.feed (0.02, -30.0);
    EXPECT_NEAR (rig.gainDb(), 10.25, 0.05);
}

TEST (LevelFollower, PausesAndDeepDropsDoNotPullItDown)
{
    // After a steady phrase at -30 dB: silence and a 25 dB drop (a breath) leave it exactly where it
    // was (give or take the sine's chunk-to-chunk ripple); a 6 dB drop is followed, upwards.
    struct Row
    {
        double afterDb;
        bool holds;
    };
    for (const auto& row : { Row { -INFINITY, true }, Row { -55.0, true }, Row { -36.0, false } })
    {
        FollowerRig rig;
        rig.feed (3.0, -30.0);
        const double before = rig.gainDb();
        rig.feed (2.0, row.afterDb);
        if (row.holds)
            EXPECT_NEAR (rig.gainDb(), before, 0.01) << row.afterDb;
        else
            EXPECT_GT (rig.gainDb(), before + 1.0) << row.afterDb;
    }
}
