#pragma once

#include <juce_core/juce_core.h>

#include <csignal>
#include <fcntl.h>
#include <spawn.h>
#include <sys/types.h>
#include <sys/wait.h>
#include <unistd.h>

#include <vector>

extern char** environ;

namespace stress
{
/** A child process whose standard output and error go to a file. POSIX. */
class LoggedChild
{
public:
    /** Starts `args` (args[0] is the program); false when it could not start. */
    bool start (const juce::StringArray& args, const juce::File& logFile)
    {
        log = logFile;
        posix_spawn_file_actions_t actions;
        posix_spawn_file_actions_init (&actions);
        const auto path = log.getFullPathName();
        posix_spawn_file_actions_addopen (&actions, 1, path.toRawUTF8(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
        posix_spawn_file_actions_adddup2 (&actions, 1, 2);

        std::vector<juce::String> storage (args.begin(), args.end());
        std::vector<char*> argv;
        for (auto& a : storage)
            argv.push_back (const_cast<char*> (a.toRawUTF8()));
        argv.push_back (nullptr);

        const int error = posix_spawn (&pid, argv[0], &actions, nullptr, argv.data(), environ);
        posix_spawn_file_actions_destroy (&actions);
        started = juce::Time::getMillisecondCounterHiRes();
        return error == 0;
    }

    /** True once the process has ended; then `exitCode` holds its code (128 + signal when killed). */
    bool finished()
    {
        if (pid <= 0)
            return true;
        int status = 0;
        if (::waitpid (pid, &status, WNOHANG) != pid)
            return false;
        exitCode = WIFEXITED (status) ? WEXITSTATUS (status) : 128 + WTERMSIG (status);
        pid = 0;
        return true;
    }

    void kill()
    {
        if (pid > 0)
            ::kill (pid, SIGKILL);
    }

    double secondsRunning() const { return (juce::Time::getMillisecondCounterHiRes() - started) * 0.001; }

    pid_t pid = 0;
    int exitCode = -1;
    juce::File log;

private:
    double started = 0.0;
};
} // namespace stress
