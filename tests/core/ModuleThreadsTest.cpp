/*
 * Tests the module-wide thread count. Each Worker is counted by starting() before startThread, and
 * it holds a Running guard for the whole of run(), so running() and waitForAll() see it until its
 * WaitableEvent is signalled. The first test checks that waitForAll gives up while a worker runs,
 * succeeds once it has left, and leaves no extra process threads behind. The second test hands a
 * started thread to adopt() and checks that it is deleted only after it ends.
 */
#include "ModuleThreads.h"
#include "support/ProcessTasks.h"

#include <gtest/gtest.h>

#include <atomic>

namespace
{
// A thread of ours that works until released.
class Worker : public juce::Thread
{
public:
    Worker() : juce::Thread ("module thread test") {}
    // stopThread with a negative timeout waits without limit, so the destructor returns only after
    // run() has finished.
    ~Worker() override { stopThread (-1); }

    void run() override
    {
        const tslv::moduleThreads::Running running;
        // The wait is bounded at ten seconds, so a test that never signals still lets the thread
        // leave and the count fall.
        release.wait (10000);
    }

    juce::WaitableEvent release;
};

std::unique_ptr<Worker> startWorker()
{
    auto worker = std::make_unique<Worker>();
    // starting() comes before startThread, so the thread is counted before it can run. A start
    // that fails is taken back with notStarted, leaving the count as it was.
    tslv::moduleThreads::starting();
    if (!worker->startThread())
        tslv::moduleThreads::notStarted();
    return worker;
}
} // namespace

TEST (ModuleThreadsTest, TheLastInstanceWaitsUntilOurThreadsHaveLeft)
{
    const auto before = test_support::threadsOfThisProcess();
    ASSERT_TRUE (tslv::moduleThreads::waitForAll (0)) << "none running at the start";

    auto worker = startWorker();
    EXPECT_EQ (tslv::moduleThreads::running(), 1);
    EXPECT_FALSE (tslv::moduleThreads::waitForAll (50)) << "bounded: it gives up while one runs";

    worker->release.signal();
    EXPECT_TRUE (tslv::moduleThreads::waitForAll (5000));
    EXPECT_EQ (tslv::moduleThreads::running(), 0);
    EXPECT_TRUE (test_support::threadsAddedSince (before).isEmpty())
        << "its task is gone, not only its work: " << test_support::threadsAddedSince (before).joinIntoString (", ");
}

TEST (ModuleThreadsTest, AnAdoptedThreadIsDeletedOnceItHasEnded)
{
    auto worker = startWorker();
    auto& release = worker->release;
    std::atomic<bool> deleted { false };

    struct Watched : Worker
    {
        std::atomic<bool>* flag = nullptr;
        ~Watched() override { *flag = true; }
    };

    auto watched = std::make_unique<Watched>();
    watched->flag = &deleted;
    tslv::moduleThreads::starting();
    ASSERT_TRUE (watched->startThread());
    auto& watchedRelease = watched->release;
    tslv::moduleThreads::adopt (std::move (watched));

    EXPECT_FALSE (deleted) << "kept while its thread runs";
    watchedRelease.signal();
    release.signal();
    EXPECT_TRUE (tslv::moduleThreads::waitForAll (5000));
    EXPECT_TRUE (deleted) << "deleted once it ended";
}
