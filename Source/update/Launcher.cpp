#include "update/Launcher.h"

#if !JUCE_WINDOWS
#include <cerrno>
#include <csignal>
#include <ctime>
#include <fcntl.h>
#include <string>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>
#include <vector>

extern char** environ;
#endif

namespace orlensound::update
{
namespace
{
    // How long a launcher may take to say whether it managed; one still running after
    // that has started whatever it opens and is left to finish on its own.
    constexpr int launcherAnswerMs = 3000;
} // namespace

#if JUCE_WINDOWS
LaunchOutcome runProgram (const juce::StringArray& arguments, int, const std::function<bool()>&)
{
    juce::ChildProcess process;
    LaunchOutcome outcome;
    outcome.started = process.start (arguments, 0);
    return outcome;
}
#else
namespace
{
    // What the intermediate process says about the program, as its exit status.
    enum Answer : int
    {
        endedWell = 0,
        endedBadly = 1,
        stillRunning = 2,
        couldNotStart = 3,
    };

    // The program's path as execvp would find it (the children may only call execve).
    std::string findProgram (const juce::String& name)
    {
        const auto runnable = [] (const std::string& path)
        {
            struct stat info
            {
            };
            return ::stat (path.c_str(), &info) == 0 && S_ISREG (info.st_mode) && ::access (path.c_str(), X_OK) == 0;
        };

        if (name.containsChar ('/'))
            return runnable (name.toStdString()) ? name.toStdString() : std::string();

        const auto path = juce::SystemStats::getEnvironmentVariable ("PATH", "/usr/local/bin:/usr/bin:/bin");
        for (const auto& folder : juce::StringArray::fromTokens (path, ":", ""))
        {
            const auto candidate = (folder.isEmpty() ? juce::String (".") : folder) + "/" + name;
            if (runnable (candidate.toStdString()))
                return candidate.toStdString();
        }
        return {};
    }

    bool makeCloseOnExecPipe (int ends[2])
    {
#if JUCE_LINUX || JUCE_BSD
        return ::pipe2 (ends, O_CLOEXEC) == 0;
#else
        if (::pipe (ends) != 0)
            return false;
        ::fcntl (ends[0], F_SETFD, FD_CLOEXEC);
        ::fcntl (ends[1], F_SETFD, FD_CLOEXEC);
        return true;
#endif
    }

    long millisecondsSince (const timespec& start)
    {
        timespec now {};
        ::clock_gettime (CLOCK_MONOTONIC, &now);
        return (long) (now.tv_sec - start.tv_sec) * 1000 + (now.tv_nsec - start.tv_nsec) / 1000000;
    }

    struct Launch
    {
        const char* program;
        char* const* argv;
        int devNull;
        int execFailed[2];
        int waitMs;
        sigset_t noSignals;
    };

    // The child of a process with many threads: from here on only async-signal-safe calls.
    [[noreturn]] void startProgram (const Launch& launch)
    {
        ::close (launch.execFailed[0]);
        for (int fd = 0; fd <= 2; ++fd)
        {
            if (launch.devNull == fd)
                ::fcntl (fd, F_SETFD, 0);
            else
                ::dup2 (launch.devNull, fd);
        }
        ::execve (launch.program, launch.argv, environ);
        const int error = errno;
        [[maybe_unused]] const auto written = ::write (launch.execFailed[1], &error, sizeof error);
        ::_exit (127);
    }

    // The intermediate process: starts the program, answers for it within waitMs, then
    // ends, leaving a program that runs on to the system.
    [[noreturn]] void answerFor (const Launch& launch)
    {
        struct sigaction defaultAction
        {
        };
        defaultAction.sa_handler = SIG_DFL;
        ::sigaction (SIGCHLD, &defaultAction, nullptr);
        ::sigprocmask (SIG_SETMASK, &launch.noSignals, nullptr);

        const pid_t program = ::fork();
        if (program == 0)
            startProgram (launch);
        ::close (launch.execFailed[1]);
        if (program < 0)
            ::_exit (couldNotStart);

        int error = 0;
        ssize_t got = 0;
        do
            got = ::read (launch.execFailed[0], &error, sizeof error);
        while (got < 0 && errno == EINTR);

        if (got > 0)
        {
            ::waitpid (program, nullptr, 0); // it ends at once
            ::_exit (couldNotStart);
        }

        timespec start {};
        ::clock_gettime (CLOCK_MONOTONIC, &start);
        for (;;)
        {
            int status = 0;
            const pid_t result = ::waitpid (program, &status, WNOHANG);
            if (result == program)
                ::_exit (WIFEXITED (status) && WEXITSTATUS (status) == 0 ? endedWell : endedBadly);
            if ((result < 0 && errno != EINTR) || millisecondsSince (start) >= launch.waitMs)
                ::_exit (stillRunning);
            const timespec pause { 0, 5000000 };
            ::nanosleep (&pause, nullptr);
        }
    }
} // namespace

LaunchOutcome runProgram (const juce::StringArray& arguments, int waitMs, const std::function<bool()>& shouldStop)
{
    LaunchOutcome outcome;

    if (arguments.isEmpty())
        return outcome;

    // Everything the children use is made here: after fork they may not allocate.
    const auto program = findProgram (arguments[0]);
    if (program.empty())
        return outcome;

    std::vector<char*> argv;
    for (const auto& argument : arguments)
        argv.push_back (const_cast<char*> (argument.toRawUTF8()));
    argv.push_back (nullptr);

    Launch launch { program.c_str(), argv.data(), -1, { -1, -1 }, juce::jlimit (0, longestLaunchWaitMs, waitMs), {} };
    sigemptyset (&launch.noSignals);

    launch.devNull = ::open ("/dev/null", O_RDWR | O_CLOEXEC);
    if (launch.devNull < 0)
        return outcome;
    if (!makeCloseOnExecPipe (launch.execFailed))
    {
        ::close (launch.devNull);
        return outcome;
    }

    const pid_t intermediate = ::fork();
    if (intermediate == 0)
        answerFor (launch);

    ::close (launch.devNull);
    ::close (launch.execFailed[0]);
    ::close (launch.execFailed[1]);

    if (intermediate < 0)
        return outcome;

    // The intermediate ends within its own wait; it is ended sooner when we are asked to stop.
    const auto giveUpAt = juce::Time::getMillisecondCounter() + (juce::uint32) (launch.waitMs + 2000);
    for (;;)
    {
        int status = 0;
        const auto result = ::waitpid (intermediate, &status, WNOHANG);

        if (result == intermediate)
        {
            const auto answer = WIFEXITED (status) ? WEXITSTATUS (status) : (int) couldNotStart;
            outcome.started = answer != couldNotStart;
            outcome.ended = answer == endedWell || answer == endedBadly;
            outcome.succeeded = answer == endedWell;
            return outcome;
        }

        if (result < 0 && errno != EINTR)
        {
            // The host reaps every child itself (SIGCHLD ignored): the answer is lost.
            outcome.started = true;
            return outcome;
        }

        if (juce::Time::getMillisecondCounter() >= giveUpAt || (shouldStop && shouldStop()))
            break;

        juce::Thread::sleep (5);
    }

    // The program itself, once started, runs on; only the intermediate is ended.
    ::kill (intermediate, SIGKILL);
    for (int i = 0; i < 200 && ::waitpid (intermediate, nullptr, WNOHANG) == 0; ++i)
        juce::Thread::sleep (5);
    outcome.started = true;
    return outcome;
}
#endif

juce::String launchInstaller (const juce::File& file, const std::function<bool()>& shouldStop)
{
#if JUCE_WINDOWS
    juce::ignoreUnused (shouldStop);
    return file.startAsProcess() ? juce::String() : juce::String ("Windows would not start the installer");
#else
#if JUCE_MAC
    const juce::StringArray command { "/usr/bin/open", "-b", "com.apple.installer", file.getFullPathName() };
    const juce::String failure ("macOS would not open the installer");
#else
    const juce::StringArray command { "xdg-open", file.getParentDirectory().getFullPathName() };
    const juce::String failure ("Linux would not open the download folder");
#endif

    const auto outcome = runProgram (command, launcherAnswerMs, shouldStop);

    if (!outcome.started || (outcome.ended && !outcome.succeeded))
        return failure;

    return {};
#endif
}

void openWebPage (const juce::String& address)
{
#if JUCE_LINUX || JUCE_BSD
    // The library's own browser launch goes through "sh -c"; start the opener directly.
    runProgram ({ "xdg-open", address }, 0, {});
#else
    juce::URL (address).launchInDefaultBrowser();
#endif
}
} // namespace orlensound::update
