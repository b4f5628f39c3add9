#pragma once

#include <juce_core/juce_core.h>

#include <sys/prctl.h>
#include <sys/types.h>
#include <unistd.h>

#include <cstdlib>

/** Every thread's stack of a running process, written by gdb. Linux. */
namespace stress
{
/** True when gdb is on the path. */
inline bool haveGdb() { return std::system ("command -v gdb > /dev/null 2>&1") == 0; }

/** Lets any process of this user attach to this one (Yama's ptrace scope would otherwise allow
    only ancestors, and gdb is a child). */
inline void allowStackDumps() { ::prctl (PR_SET_PTRACER, PR_SET_PTRACER_ANY, 0, 0, 0); }

/** Attaches gdb to `process`, writes "thread apply all bt" into `file` under a heading and
    detaches; the process goes on afterwards. Blocks for as long as gdb takes (seconds). */
inline bool dumpStacks (pid_t process, const juce::File& file, const juce::String& heading)
{
    file.getParentDirectory().createDirectory();
    file.appendText ("==== " + heading + " (" + juce::Time::getCurrentTime().toISO8601 (true) + ")\n");
    const auto command = "gdb -p " + juce::String (process) +
                         " -batch -nx -ex 'set pagination off' -ex 'thread apply all bt' >> " +
                         file.getFullPathName().quoted ('\'') + " 2>&1";
    return std::system (command.toRawUTF8()) == 0;
}
} // namespace stress
