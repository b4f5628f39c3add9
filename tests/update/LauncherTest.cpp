/*
 * Tests launchInstaller, openWebPage and runProgram by putting small shell scripts ahead of the
 * system's programs on PATH. The launcher must pass the download folder to the opener as one
 * argument that no shell reads, and report a failing or missing opener with a fixed message.
 * runProgram must treat a signal-killed program as unsuccessful and wait only a bounded time, or
 * until its stop callback asks. Afterwards it must leave no extra thread in this process and no
 * child to collect, even when the program keeps running.
 */
#include "update/Launcher.h"
#include "support/ProcessTasks.h"
#include "update/support/TempFolder.h"

#include <gtest/gtest.h>

#include <atomic>
#include <csignal>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

using namespace orlensound::update;
using update_test::TempFolder;

namespace
{
// Puts a folder of stand-in programs first on the PATH for the life of the object.
struct StandInPrograms
{
    // Members are built in this order: temp before bin, which names a folder inside it, and
    // savedPath read before the constructor changes PATH.
    TempFolder temp { "tslv-launcher" };
    juce::File bin = temp.folder.getChildFile ("bin");
    juce::String savedPath = juce::SystemStats::getEnvironmentVariable ("PATH", {});

    StandInPrograms()
    {
        bin.createDirectory();
        setenv ("PATH", (bin.getFullPathName() + ":" + savedPath).toRawUTF8(), 1);
    }

    // The destructor also runs when a check fails partway, so PATH is always restored.
    ~StandInPrograms() { setenv ("PATH", savedPath.toRawUTF8(), 1); }

    void write (const juce::String& name, const juce::String& script) const
    {
        const auto program = bin.getChildFile (name);
        // Unix line endings keep the shell line readable as such; 0700 then makes the script
        // runnable by its owner.
        program.replaceWithText ("#!/bin/sh\n" + script + "\n", false, false, "\n");
        chmod (program.getFullPathName().toRawUTF8(), 0700);
    }
};

// The process id a stand-in wrote to a file, once it has.
pid_t pidWrittenTo (const juce::File& file)
{
    for (int i = 0; i < 500 && file.getSize() == 0; ++i)
        juce::Thread::sleep (10);
    // trim drops echo's newline; a file still empty after the wait reads as 0.
    return (pid_t) file.loadFileAsString().trim().getIntValue();
}
} // namespace

TEST (LauncherTest, OpensTheFolderWithArgumentsAndChecksTheAnswer)
{
    StandInPrograms programs;
    const auto record = programs.temp.folder.getChildFile ("arguments.txt");

    auto useOpener = [&] (int exitStatus)
    {
        programs.write ("xdg-open", "for a in \"$@\"; do printf '%s\\n' \"$a\" >> '" + record.getFullPathName() +
                                        "'; done\nexit " + juce::String (exitStatus));
        // Each run starts from an empty record.
        record.deleteFile();
    };

    // A folder name that a shell would act on.
    const auto folder = programs.temp.folder.getChildFile ("it's \"$(touch pwned)\" `x`");
    // The name holds a quote, $( ) and backquotes, so any shell reading of the argument would
    // change it or create a file named pwned.
    folder.createDirectory();
    const auto installer = folder.getChildFile ("TessalineVocalsDemo-2.0.tar.gz");
    installer.replaceWithText ("x");

    useOpener (0);
    EXPECT_EQ (launchInstaller (installer), "");
    // launchInstaller hands the opener the folder that holds the installer, not the installer; an
    // empty result means success.
    EXPECT_EQ (record.loadFileAsString(), folder.getFullPathName() + "\n") << "one argument, passed as it is";
    EXPECT_FALSE (juce::File::getCurrentWorkingDirectory().getChildFile ("pwned").exists());

    useOpener (4);
    // A nonzero exit status from the opener gets the same message as a missing opener.
    EXPECT_EQ (launchInstaller (installer), "Linux would not open the download folder");

    programs.bin.getChildFile ("xdg-open").deleteFile();
    setenv ("PATH", programs.bin.getFullPathName().toRawUTF8(), 1);
    EXPECT_EQ (launchInstaller (installer), "Linux would not open the download folder") << "no opener at all";
    setenv ("PATH", programs.savedPath.toRawUTF8(), 1);

    // A launcher killed by a signal has not succeeded.
    const auto killed = runProgram ({ "/bin/sh", "-c", "kill -9 $$" }, 5000, {});
    EXPECT_TRUE (killed.started);
    EXPECT_TRUE (killed.ended);
    EXPECT_FALSE (killed.succeeded);
}

TEST (LauncherTest, AProgramThatRunsOnIsLeftToTheSystem)
{
    // An opener that runs as long as the browser it starts, as generic xdg-open can.
    StandInPrograms programs;
    const auto pidFile = programs.temp.folder.getChildFile ("pid");
    // exec replaces the shell with sleep, so the id written first is the process that then runs
    // for 30 seconds.
    programs.write ("xdg-open", "echo $$ > '" + pidFile.getFullPathName() + "'\nexec sleep 30");

    const auto threadsBefore = test_support::threadsOfThisProcess();
    const auto startedAt = juce::Time::getMillisecondCounter();
    // The 300 ms wait is far shorter than the sleep, so runProgram must return with ended still
    // false.
    const auto outcome = runProgram ({ "xdg-open", "https://example.com/" }, 300, {});

    EXPECT_TRUE (outcome.started);
    EXPECT_FALSE (outcome.ended);
    EXPECT_LT (juce::Time::getMillisecondCounter() - startedAt, 3000u) << "the answer is awaited a bounded time";
    // The thread names are compared against the snapshot taken before the run, and any added ones
    // are printed.
    EXPECT_TRUE (test_support::threadsAddedSince (threadsBefore).isEmpty())
        << "no thread of ours waits for it: " << test_support::threadsAddedSince (threadsBefore).joinIntoString (", ");

    // It runs on, no longer a child of ours, so nothing of ours has to collect it.
    const auto program = pidWrittenTo (pidFile);
    ASSERT_GT (program, 0);
    // A nonzero parent shows the program still runs; a parent other than this process shows it was
    // handed off.
    EXPECT_NE (test_support::parentOf (program), 0) << "still running";
    EXPECT_NE (test_support::parentOf (program), getpid());
    // waitpid with WNOHANG returns -1 when this process has no child at all left to collect.
    EXPECT_EQ (waitpid (-1, nullptr, WNOHANG), -1) << "no child of ours left to collect";
    // Killed here so the sleep does not outlive the test.
    kill (program, SIGKILL);

    // Opening a page waits for nothing at all.
    pidFile.deleteFile();
    const auto pageStartedAt = juce::Time::getMillisecondCounter();
    openWebPage ("https://example.com/");
    EXPECT_LT (juce::Time::getMillisecondCounter() - pageStartedAt, 2000u);
    EXPECT_TRUE (test_support::threadsAddedSince (threadsBefore).isEmpty());
    kill (pidWrittenTo (pidFile), SIGKILL);
}

TEST (LauncherTest, WaitingEndsWhenAskedToStop)
{
    StandInPrograms programs;
    programs.write ("slow-opener", "exec sleep 30");

    std::atomic<int> asked { 0 };
    const auto startedAt = juce::Time::getMillisecondCounter();
    // The callback is asked repeatedly during the wait; its 21st call returns true and ends it,
    // long before longestLaunchWaitMs.
    const auto outcome = runProgram ({ "slow-opener" }, longestLaunchWaitMs, [&] { return ++asked > 20; });

    EXPECT_TRUE (outcome.started);
    EXPECT_FALSE (outcome.ended);
    // Ending before the full bound shows the stop request, not the timeout, ended the wait.
    EXPECT_LT (juce::Time::getMillisecondCounter() - startedAt, (juce::uint32) longestLaunchWaitMs);
    EXPECT_EQ (waitpid (-1, nullptr, WNOHANG), -1) << "no child of ours left to collect";

    // Longer waits than the bound are cut to it.
    programs.write ("slow-opener", "exec sleep 30");
    const auto boundedAt = juce::Time::getMillisecondCounter();
    // A ten-minute wait must be cut to longestLaunchWaitMs; the check below allows 3 seconds
    // beyond it.
    EXPECT_FALSE (runProgram ({ "slow-opener" }, 600000, {}).ended);
    EXPECT_LT (juce::Time::getMillisecondCounter() - boundedAt, (juce::uint32) longestLaunchWaitMs + 3000u);
}
