#pragma once

#include <juce_core/juce_core.h>

#include <set>

#include <sys/types.h>
#include <unistd.h>

namespace test_support
{
/** The ids of this process's threads, from its task list (Linux). */
inline std::set<juce::String> threadsOfThisProcess()
{
    std::set<juce::String> ids;
    for (const auto& entry :
         juce::RangedDirectoryIterator (juce::File ("/proc/self/task"), false, "*", juce::File::findDirectories))
        ids.insert (entry.getFile().getFileName());
    return ids;
}

/** The threads in `now` that are not in `before`, each with its name. */
inline juce::StringArray threadsAddedSince (const std::set<juce::String>& before)
{
    juce::StringArray added;
    for (const auto& id : threadsOfThisProcess())
        if (before.count (id) == 0)
            added.add (id + " " + juce::File ("/proc/self/task/" + id + "/comm").loadFileAsString().trim().quoted());
    return added;
}

/** The parent of another process, or 0 when it has gone. */
inline pid_t parentOf (pid_t process)
{
    const auto status = juce::File ("/proc/" + juce::String (process) + "/status").loadFileAsString();
    for (const auto& line : juce::StringArray::fromLines (status))
        if (line.startsWith ("PPid:"))
            return (pid_t) line.fromFirstOccurrenceOf (":", false, false).trim().getIntValue();
    return 0;
}
} // namespace test_support
