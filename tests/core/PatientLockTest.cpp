#include "PatientLock.h"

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
