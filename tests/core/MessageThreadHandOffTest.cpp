#include "MessageThreadHandOff.h"
#include "CoreTestSupport.h"
#include "support/WaitFor.h"

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <memory>
#include <thread>

using namespace std::chrono_literals;
using tslv::MessageThreadHandOff;
using namespace core_test;

TEST (MessageThreadHandOff, ACallerOnAnotherThreadGoesOnOnlyOnceTheJobHasEnded)
{
    // The job holds on until its caller has gone on, or for half a second: a caller that went on
    // as soon as the job started would find it unfinished. Both waits of the caller are far longer.
    MessageThreadHandOff handOff;
    std::atomic<bool> ended { false }, callerWentOn { false }, endedWhenCallerWentOn { false };
    std::thread caller (
        [&]
        {
            handOff.runAndWait (
                [&]
                {
                    test_support::waitFor ([&] { return callerWentOn.load(); }, 500ms);
                    ended = true;
                },
                30s, 30s);
            endedWhenCallerWentOn = ended.load();
            callerWentOn = true;
        });
    EXPECT_TRUE (pumpMessagesUntil ([&] { return callerWentOn.load(); }, 30000));
    caller.join();
    EXPECT_TRUE (ended.load());
    EXPECT_TRUE (endedWhenCallerWentOn.load());
}

// The owner's posted work uses the owner: once the owner has called invalidate(), or the hand-off
// is gone with it, that work must not run, wherever it was posted from.
TEST (MessageThreadHandOff, WorkPostedBeforeInvalidateOrDestructionNeverRuns)
{
    struct Case
    {
        const char* name;
        bool postedFromAnotherThread, destroyed;
    };
    for (const auto& c : { Case { "posted here, then invalidated", false, false },
                           Case { "run from another thread, then destroyed", true, true } })
    {
        SCOPED_TRACE (c.name);
        auto handOff = std::make_unique<MessageThreadHandOff>();
        std::atomic<bool> ran { false }, kept { false };
        if (c.postedFromAnotherThread)
            std::thread ([&] { handOff->run ([&] { ran = true; }); }).join();
        else
            ASSERT_TRUE (handOff->post ([&] { ran = true; }));

        // Work posted by another owner that stays shows that the messages are handled.
        MessageThreadHandOff staying;
        ASSERT_TRUE (staying.post ([&] { kept = true; }));

        if (c.destroyed)
            handOff.reset();
        else
            handOff->invalidate();
        pumpPendingMessages();

        EXPECT_TRUE (kept.load());
        EXPECT_FALSE (ran.load());
    }
}
