#include "effects/Distortion.h"
#include "effects/Effect.h"
#include "effects/Hosted.h"
#include "effects/Random.h"

#include <gtest/gtest.h>

#include <latch>
#include <mutex>
#include <thread>

namespace aw = orlensound::airwindows;

namespace
{
const aw::SeedKey driveKey { "TessalineVocals", "crush.drive" };

template <typename Body> void onFreshThread (Body body)
{
    std::thread worker (body);
    worker.join();
}
} // namespace

TEST (EffectSeed, ProductSlotAndNameGiveTheKnownSeed)
{
    EXPECT_EQ (aw::seedFor ("Distortion", driveKey), 0x13b9a428b18fb405ull);

    // The generator is seeded with 0xa236102d, the two halves of that seed folded together.
    aw::detail::Random folded (0x13b9a428b18fb405ull), direct (0xa236102du);
    for (int i = 0; i < 4; ++i)
        EXPECT_EQ (folded.next(), direct.next());

    aw::detail::Random random (aw::seedFor ("Distortion", driveKey));
    EXPECT_EQ (random.next(), 30314);
    EXPECT_EQ (random.next(), 14981);
}

TEST (EffectSeed, UnitDrawsItsDitherStatesFromItsOwnSeed)
{
    auto effect = aw::create ("Distortion", driveKey);
    ASSERT_NE (effect, nullptr);
    EXPECT_EQ (effect->seed(), 0x13b9a428b18fb405ull);

    auto& unit = dynamic_cast<aw::Hosted<aw::fx_Distortion::Distortion>&> (*effect).unit();
    EXPECT_EQ (unit.ditherL, 4294936982u); // 2^32 - 30314
    EXPECT_EQ (unit.ditherR, 4294952315u); // 2^32 - 14981
}

TEST (EffectSeed, EveryPartOfTheKeyCounts)
{
    // Empty key and label hash just the two separating zero bytes; one zero byte alone
    // hashes to 0xaf63bd4c8601b7df, and each further zero byte only multiplies by the prime.
    EXPECT_EQ (aw::seedFor ("", { "", "" }), 0xaf63bd4c8601b7dfull * 0x100000001b3ull);

    const auto base = aw::seedFor ("Distortion", driveKey);
    EXPECT_EQ (aw::seedFor ("Distortion", driveKey), base);
    EXPECT_NE (aw::seedFor ("Distortion", { "TessalineVocals", "crush.bits" }), base);
    EXPECT_NE (aw::seedFor ("Distortion", { "OtherProduct", "crush.drive" }), base);
    EXPECT_NE (aw::seedFor ("DeRez3", driveKey), base);
    // The zero bytes keep the fields apart: moving a character across a boundary changes the seed.
    EXPECT_NE (aw::seedFor ("x", { "ab", "c" }), aw::seedFor ("x", { "a", "bc" }));
    EXPECT_NE (aw::seedFor ("bx", { "a", "" }), aw::seedFor ("x", { "a", "b" }));
}

TEST (EffectRandom, OutsideAnyScopeEachThreadHasItsOwnZeroSeededSequence)
{
    for (int run = 0; run < 2; ++run)
        onFreshThread (
            []
            {
                EXPECT_EQ (aw::detail::rand(), 2732);
                EXPECT_EQ (aw::detail::rand(), 10799);
                EXPECT_EQ (aw::detail::rand(), 9845);
            });
}

TEST (EffectRandom, ScopesNestAndRestore)
{
    onFreshThread (
        []
        {
            aw::detail::Random outer (1), inner (2);
            aw::detail::Random expectOuter (1), expectInner (2);
            {
                const aw::detail::RandomScope outerScope (outer);
                EXPECT_EQ (aw::detail::rand(), expectOuter.next());
                {
                    const aw::detail::RandomScope innerScope (inner);
                    EXPECT_EQ (aw::detail::rand(), expectInner.next());
                    EXPECT_EQ (aw::detail::rand(), expectInner.next());
                }
                EXPECT_EQ (aw::detail::rand(), expectOuter.next());
            }
            EXPECT_EQ (aw::detail::rand(), 2732);
        });
}

TEST (EffectRandom, ScopesOnTwoThreadsNeverShareAGenerator)
{
    // Thread A opens its scope, then thread B opens its own, then both draw while both
    // scopes are open. A shared `current` would hand A the values of B's generator.
    aw::detail::Random randomA (11), randomB (22);
    int drawnA = -1, drawnB = -1;
    std::latch aOpen (1), bOpen (1), aDrew (1);

    std::thread a (
        [&]
        {
            const aw::detail::RandomScope scope (randomA);
            aOpen.count_down();
            bOpen.wait();
            drawnA = aw::detail::rand();
            aDrew.count_down();
        });
    std::thread b (
        [&]
        {
            aOpen.wait();
            const aw::detail::RandomScope scope (randomB);
            bOpen.count_down();
            aDrew.wait();
            drawnB = aw::detail::rand();
        });
    a.join();
    b.join();

    EXPECT_EQ (drawnA, aw::detail::Random (11).next());
    EXPECT_EQ (drawnB, aw::detail::Random (22).next());
}

TEST (EffectRandom, UnitsMadeOnTwoThreadsAtOnceGetTheirOwnDitherStates)
{
    // Many creations racing on two threads must give each unit the states its seed gives
    // when made alone.
    auto statesOf = [] (const aw::SeedKey& key)
    {
        auto effect = aw::create ("Distortion", key);
        auto& unit = dynamic_cast<aw::Hosted<aw::fx_Distortion::Distortion>&> (*effect).unit();
        return std::pair { unit.ditherL, unit.ditherR };
    };

    const aw::SeedKey keyA { "TessalineVocals", "thread.a" }, keyB { "TessalineVocals", "thread.b" };
    const auto expectedA = statesOf (keyA), expectedB = statesOf (keyB);
    ASSERT_NE (expectedA, expectedB);

    int mismatches = 0;
    std::mutex mismatchLock;
    auto worker = [&] (const aw::SeedKey& key, std::pair<std::uint32_t, std::uint32_t> expected)
    {
        for (int i = 0; i < 300; ++i)
            if (statesOf (key) != expected)
            {
                const std::lock_guard<std::mutex> hold (mismatchLock);
                ++mismatches;
            }
    };
    std::thread a (worker, keyA, expectedA), b (worker, keyB, expectedB);
    a.join();
    b.join();
    EXPECT_EQ (mismatches, 0);
}
