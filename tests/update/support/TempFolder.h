#pragma once

#include <juce_core/juce_core.h>

#include <sys/stat.h>

namespace update_test
{
// A fresh folder under the system's temporary folder, removed with everything in it
// at the end, including folders that the code under test closed to writing.
struct TempFolder
{
    explicit TempFolder (const juce::String& prefix) : folder (juce::File::createTempFile (prefix))
    {
        folder.createDirectory();
    }

    ~TempFolder()
    {
        chmod (folder.getFullPathName().toRawUTF8(), 0700);

        for (const auto& entry : juce::RangedDirectoryIterator (folder, true, "*", juce::File::findDirectories))
            chmod (entry.getFile().getFullPathName().toRawUTF8(), 0700);

        folder.deleteRecursively();
    }

    const juce::File folder;

    JUCE_DECLARE_NON_COPYABLE (TempFolder)
};

// The permission bits of a file or folder itself (a link is not followed).
inline unsigned modeOf (const juce::File& file)
{
    struct stat info
    {
    };

    if (lstat (file.getFullPathName().toRawUTF8(), &info) != 0)
        return 0xffffffffu;

    return info.st_mode & 0777;
}
} // namespace update_test
