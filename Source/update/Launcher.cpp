#include "update/Launcher.h"

#if !JUCE_WINDOWS
#include <cerrno>
#include <fcntl.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

extern char** environ;
#endif

namespace orlensound::update
{
namespace
{
    // How long a launcher may take to say whether it managed; one still running after
    // that has started whatever it opens and is left to finish on its own.
    constexpr int launcherAnswerMs = 15000;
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
    void reapLater (pid_t child)
    {
        // Collects the exit status once the program ends, so no zombie stays behind.
        juce::Thread::launch (
            [child]
            {
                int status = 0;
                while (::waitpid (child, &status, 0) < 0 && errno == EINTR)
                {
                }
            });
    }
} // namespace

LaunchOutcome runProgram (const juce::StringArray& arguments, int waitMs, const std::function<bool()>& shouldStop)
{
    LaunchOutcome outcome;

    if (arguments.isEmpty())
        return outcome;

    std::vector<char*> argv;

    for (const auto& argument : arguments)
        argv.push_back (const_cast<char*> (argument.toRawUTF8()));

    argv.push_back (nullptr);

    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init (&actions);
    posix_spawn_file_actions_addopen (&actions, STDIN_FILENO, "/dev/null", O_RDONLY, 0);
    posix_spawn_file_actions_addopen (&actions, STDOUT_FILENO, "/dev/null", O_WRONLY, 0);
    posix_spawn_file_actions_addopen (&actions, STDERR_FILENO, "/dev/null", O_WRONLY, 0);

    pid_t child = 0;
    const auto spawned = ::posix_spawnp (&child, argv[0], &actions, nullptr, argv.data(), environ);
    posix_spawn_file_actions_destroy (&actions);

    if (spawned != 0)
        return outcome;

    outcome.started = true;
    const auto giveUpAt = juce::Time::getMillisecondCounter() + (juce::uint32) juce::jmax (0, waitMs);

    for (;;)
    {
        int status = 0;
        const auto result = ::waitpid (child, &status, WNOHANG);

        if (result == child)
        {
            outcome.ended = true;
            outcome.succeeded = WIFEXITED (status) && WEXITSTATUS (status) == 0;
            return outcome;
        }

        if (result < 0 && errno != EINTR)
            return outcome;

        if (waitMs <= 0 || juce::Time::getMillisecondCounter() >= giveUpAt || (shouldStop && shouldStop()))
            break;

        juce::Thread::sleep (5);
    }

    reapLater (child);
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
