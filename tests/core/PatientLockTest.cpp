#include "PatientLock.h"
#include "support/WaitFor.h"

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <thread>

using namespace std::chrono_literals;
using tslv::PatientLock;

TEST (PatientLock, ItsHolderTakesItAgainAndOthersWaitOnlyAsLongAsTheyWillUntilTheLastRelease)
{
    PatientLock lock;
    const auto tryElsewhere = [&] (std::chrono::milliseconds patience)
    {
        bool had = false;
        std::thread (
            [&]
            {
                if ((had = lock.tryLockFor (patience)))
                    lock.unlock();
            })
            .join();
        return had;
    };

    ASSERT_TRUE (lock.tryLockFor (0ms));
    ASSERT_TRUE (lock.tryLockFor (0ms)) << "its holder takes it again";
    const auto start = std::chrono::steady_clock::now();
    EXPECT_FALSE (tryElsewhere (50ms));
    EXPECT_GE (std::chrono::steady_clock::now() - start, 50ms) << "another thread waited its patience";

    lock.unlock();
    EXPECT_FALSE (tryElsewhere (0ms)) << "still held once";
    lock.unlock();
    EXPECT_TRUE (tryElsewhere (0ms));
}

TEST (PatientLock, AWaiterTakesItWhenItIsGivenUp)
{
    PatientLock lock;
    ASSERT_TRUE (lock.tryLockFor (0ms));
    std::atomic<bool> had { false };
    std::thread waiter ([&] { had = lock.tryLockFor (10s); });
    std::this_thread::sleep_for (20ms);
    EXPECT_FALSE (had.load());
    lock.unlock();
    waiter.join();
    EXPECT_TRUE (had.load());

    const PatientLock::Scope scope (lock, 0ms);
    EXPECT_FALSE (scope.isHeld()) << "the waiter holds it now";
}

TEST (PatientLock, ItsHolderTakesItAgainAtOnceAfterGivingBackAnInnerTaking)
{
    // Taken twice and given back once, it is still held: its holder takes it again without
    // waiting for itself (no patience at all), and nobody else has it until the last release.
    PatientLock lock;
    const auto heldElsewhere = [&]
    {
        bool had = false;
        std::thread ([&] { had = PatientLock::Scope (lock, 0ms).isHeld(); }).join();
        return !had;
    };
    {
        const PatientLock::Scope outer (lock, 0ms);
        ASSERT_TRUE (outer.isHeld());
        {
            const PatientLock::Scope inner (lock, 0ms);
            ASSERT_TRUE (inner.isHeld());
        }
        const PatientLock::Scope again (lock, 0ms);
        EXPECT_TRUE (again.isHeld());
        EXPECT_TRUE (heldElsewhere());
    }
    EXPECT_FALSE (heldElsewhere());
}

TEST (PatientLock, AWaiterIsWokenWhenItIsGivenUpLongBeforeItsPatienceRunsOut)
{
    // Round after round the holder gives the lock up once the other thread has asked for it, so
    // that the other is nearly always waiting by then. Woken at once, a round takes about a
    // millisecond; a waiter nobody wakes sleeps out its whole patience, three times the bound.
    constexpr auto patience = 30s, bound = 10s;
    constexpr int rounds = 20;
    PatientLock lock;
    std::atomic<int> held { 0 }, asked { 0 }, had { 0 };
    std::atomic<bool> stop { false };
    std::thread waiter (
        [&]
        {
            for (int round = 1; round <= rounds; ++round)
            {
                if (!test_support::waitFor ([&] { return held >= round || stop; }, bound) || stop)
                    return;
                asked = round;
                if (!lock.tryLockFor (patience))
                    return;
                lock.unlock();
                had = round;
            }
        });

    for (int round = 1; round <= rounds; ++round)
    {
        SCOPED_TRACE (round);
        if (!lock.tryLockFor (0ms))
        {
            ADD_FAILURE() << "the waiter gave it back";
            break;
        }
        held = round;
        const bool asking = test_support::waitFor ([&] { return asked >= round; }, bound);
        lock.unlock();
        if (!asking)
        {
            ADD_FAILURE() << "the waiter never asked";
            break;
        }
        if (!test_support::waitFor ([&] { return had >= round; }, bound))
        {
            ADD_FAILURE() << "the waiter did not get it within " << bound.count() << " s of its release";
            break;
        }
    }
    stop = true;
    waiter.join();
}
