/*
 * Manages the private folders that downloads go to: a per-user root, one randomly named folder per
 * download inside it, locking a verified file, and removing folders again. On POSIX systems
 * folders are made with mode 0700, and the root is accepted only when lstat shows a real directory
 * owned by this user with no group or other permissions; on Windows the library's directory calls
 * are used without those checks.
 */
#include "update/DownloadFolders.h"

#include "update/Platform.h"

#if !JUCE_WINDOWS
#include <sys/stat.h>
#include <unistd.h>
#endif

#include <random>

namespace orlensound::update
{
namespace
{
    const juce::String rootName ("Orlen Sound Updates");

    // A name must be the product key, a dash, and at least one lower-case hexadecimal digit, the
    // form makeDownloadFolder builds.
    bool isDownloadFolderName (const juce::String& name, const juce::String& productKey)
    {
        const auto prefix = productKey + "-";
        return name.startsWith (prefix) && name.length() > prefix.length() &&
               name.substring (prefix.length()).containsOnly ("0123456789abcdef");
    }

#if !JUCE_WINDOWS
    bool makeOwnerOnlyFolder (const juce::File& folder)
    {
        return ::mkdir (folder.getFullPathName().toRawUTF8(), 0700) == 0;
    }

    bool isPrivateFolder (const juce::File& folder)
    {
        struct stat info
        {
        };

        if (::lstat (folder.getFullPathName().toRawUTF8(), &info) != 0)
            return false;

        return S_ISDIR (info.st_mode) && info.st_uid == ::geteuid() && (info.st_mode & 077) == 0;
    }

    void setMode (const juce::File& file, mode_t mode) { ::chmod (file.getFullPathName().toRawUTF8(), mode); }
#endif
} // namespace

juce::File defaultDownloadRoot()
{
#if JUCE_LINUX || JUCE_BSD
    const auto cacheHome = juce::SystemStats::getEnvironmentVariable ("XDG_CACHE_HOME", {});
    // XDG_CACHE_HOME is used only when it holds an absolute path; an empty or relative value falls
    // back to ~/.cache.
    const auto base = juce::File::isAbsolutePath (cacheHome)
                          ? juce::File (cacheHome)
                          : juce::File::getSpecialLocation (juce::File::userHomeDirectory).getChildFile (".cache");
    return base.getChildFile (rootName);
#else
    return juce::File::getSpecialLocation (juce::File::tempDirectory).getChildFile (rootName);
#endif
}

bool preparePrivateRoot (const juce::File& root)
{
#if JUCE_WINDOWS
    root.createDirectory();
    return root.isDirectory();
#else
    if (!root.getParentDirectory().isDirectory())
    {
        // The cache folder itself may not exist yet on a fresh account.
        const auto parent = root.getParentDirectory();

        // Only one missing level is made: if the grandparent is missing too, the root is refused.
        if (!parent.getParentDirectory().isDirectory() || !makeOwnerOnlyFolder (parent))
            return false;
    }

    // The result is ignored because the root may already exist; the privacy check alone decides.
    makeOwnerOnlyFolder (root);
    return isPrivateFolder (root);
#endif
}

juce::File makeDownloadFolder (const juce::File& root, const juce::String& productKey)
{
    std::random_device seed;
    // Two draws of the random device fill the high and low halves of the 64-bit seed.
    std::mt19937_64 generator ((static_cast<uint64_t> (seed()) << 32) ^ seed());

    for (int attempt = 0; attempt < 16; ++attempt)
    {
        const auto folder =
            root.getChildFile (productKey + "-" + juce::String::toHexString ((juce::int64) generator()));

#if JUCE_WINDOWS
        if (!folder.exists() && folder.createDirectory())
            return folder;
#else
        // mkdir fails when the name exists, so a clash is retried with a new name, up to 16 times.
        if (makeOwnerOnlyFolder (folder))
            return folder;
#endif
    }

    return {};
}

juce::String installerFileName (const juce::String& productKey, const juce::String& version,
                                const juce::String& platformKey)
{
    return productKey + "-" + version + platformInfo (platformKey).installerEnding;
}

void removeStaleDownloads (const juce::File& root, const juce::String& productKey,
                           const juce::Array<juce::File>& madeHere, const juce::File& keep)
{
    const auto dayAgo = juce::Time::getCurrentTime() - juce::RelativeTime::days (1.0);

    for (const auto& entry : juce::RangedDirectoryIterator (root, false, "*", juce::File::findDirectories))
    {
        const auto folder = entry.getFile();

        // Links, the kept folder, and folders with other names are left alone whatever their age.
        if (folder.isSymbolicLink() || folder == keep || !isDownloadFolderName (folder.getFileName(), productKey))
            continue;

        if (madeHere.contains (folder) || entry.getModificationTime() < dayAgo)
            removeDownloadFolder (folder);
    }
}

void lockDownload (const juce::File& file)
{
#if JUCE_WINDOWS
    file.setReadOnly (true, false);
#else
    setMode (file, 0400);
    // Mode 0500 takes write permission from the folder, so no file can be added, renamed or
    // deleted in it.
    setMode (file.getParentDirectory(), 0500);
#endif
}

void removeDownloadFolder (const juce::File& folder)
{
    if (folder == juce::File() || !folder.isDirectory() || folder.isSymbolicLink())
        return;

#if JUCE_WINDOWS
    for (const auto& entry : juce::RangedDirectoryIterator (folder, false, "*", juce::File::findFiles))
        entry.getFile().setReadOnly (false, false);
#else
    // Write permission comes back first, since a folder locked by lockDownload refuses the
    // deletion of its contents.
    setMode (folder, 0700);
#endif

    folder.deleteRecursively (false);
}
} // namespace orlensound::update
