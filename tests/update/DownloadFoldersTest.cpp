/*
 * Tests the helpers that pick, create, lock and clean up the folders that update downloads are
 * saved into. The root follows the XDG cache setting and otherwise falls back to .cache under the
 * home folder. preparePrivateRoot accepts only an owner-only folder that is ours and not a link.
 * makeDownloadFolder gives each download a new owner-only folder named after the product with a
 * hex suffix. lockDownload makes a verified file and its folder read-only, and
 * removeStaleDownloads and removeDownloadFolder must still delete them. Each test that writes
 * files works inside a TempFolder rather than the real cache.
 */
#include "update/DownloadFolders.h"
#include "update/support/TempFolder.h"

#include <gtest/gtest.h>

#include <sys/stat.h>
#include <unistd.h>

using namespace orlensound::update;
using update_test::modeOf;
using update_test::TempFolder;

namespace
{
void setModificationAge (const juce::File& folder, double days)
{
    folder.setLastModificationTime (juce::Time::getCurrentTime() - juce::RelativeTime::days (days));
}
} // namespace

TEST (DownloadFoldersTest, RootIsUnderTheUsersCacheFolder)
{
    // The variable is process-wide, so its value is saved here and put back at the end; an empty
    // saved value leaves it unset, as the unset step below already did.
    const auto saved = juce::SystemStats::getEnvironmentVariable ("XDG_CACHE_HOME", {});

    setenv ("XDG_CACHE_HOME", "/tmp/some-cache", 1);
    // With an absolute setting, the root is the product's folder directly inside it.
    EXPECT_EQ (defaultDownloadRoot().getFullPathName(), "/tmp/some-cache/Orlen Sound Updates");

    // A relative setting is ignored, as the base-directory rules ask.
    setenv ("XDG_CACHE_HOME", "relative/cache", 1);
    EXPECT_EQ (
        defaultDownloadRoot(),
        juce::File::getSpecialLocation (juce::File::userHomeDirectory).getChildFile (".cache/Orlen Sound Updates"));

    // Unset, the root falls back to the same home-based folder as for a relative setting.
    unsetenv ("XDG_CACHE_HOME");
    EXPECT_EQ (
        defaultDownloadRoot(),
        juce::File::getSpecialLocation (juce::File::userHomeDirectory).getChildFile (".cache/Orlen Sound Updates"));

    // The checks above use EXPECT rather than ASSERT, so this restore is reached even when one of
    // them fails.
    if (saved.isNotEmpty())
        setenv ("XDG_CACHE_HOME", saved.toRawUTF8(), 1);
}

TEST (DownloadFoldersTest, RootMustBePrivate)
{
    TempFolder temp ("tslv-downloads");

    // Made owner-only, with a missing cache folder made too.
    const auto fresh = temp.folder.getChildFile ("cache/Orlen Sound Updates");
    // The parent "cache" does not exist yet; preparing creates it as well, and both end up with
    // mode 0700.
    EXPECT_TRUE (preparePrivateRoot (fresh));
    EXPECT_EQ (modeOf (fresh), 0700u);
    EXPECT_EQ (modeOf (fresh.getParentDirectory()), 0700u);
    // Preparing must be repeatable, since the same root is prepared again on each later use.
    EXPECT_TRUE (preparePrivateRoot (fresh)) << "an existing private root is fine";

    const auto open = temp.folder.getChildFile ("open");
    open.createDirectory();
    // 0755 lets group and others read and enter the folder, which alone is enough to refuse it.
    chmod (open.getFullPathName().toRawUTF8(), 0755);
    EXPECT_FALSE (preparePrivateRoot (open)) << "readable by others";

    const auto elsewhere = temp.folder.getChildFile ("elsewhere");
    elsewhere.createDirectory();
    chmod (elsewhere.getFullPathName().toRawUTF8(), 0700);
    const auto link = temp.folder.getChildFile ("link");
    // The link's target is itself owner-only, so a refusal can only come from the path being a
    // link; without the link the next check would prove nothing, hence ASSERT.
    ASSERT_TRUE (elsewhere.createSymbolicLink (link, true));
    EXPECT_FALSE (preparePrivateRoot (link)) << "a link, even to a private folder";

    const auto notOurs = temp.folder.getChildFile ("not-ours");
    notOurs.createDirectory();
    chmod (notOurs.getFullPathName().toRawUTF8(), 0700);

    // Handing the folder to a different user and group id fails for an ordinary user, so this case
    // is only checked when the test has the rights to change ownership.
    if (chown (notOurs.getFullPathName().toRawUTF8(), 12345, 12345) == 0) // possible as the superuser
    {
        EXPECT_FALSE (preparePrivateRoot (notOurs)) << "owned by another user";
    }
}

TEST (DownloadFoldersTest, DownloadFoldersAreFreshAndPrivate)
{
    TempFolder temp ("tslv-downloads");
    const auto first = makeDownloadFolder (temp.folder, "TessalineVocalsDemo");
    // Two calls with the same product name must give different folders, so repeated downloads
    // never share one.
    const auto second = makeDownloadFolder (temp.folder, "TessalineVocalsDemo");

    ASSERT_TRUE (first.isDirectory());
    ASSERT_TRUE (second.isDirectory());
    EXPECT_NE (first, second);
    EXPECT_EQ (modeOf (first), 0700u);
    EXPECT_TRUE (first.getFileName().startsWith ("TessalineVocalsDemo-"));
    // The suffix after the first hyphen must be lowercase hex digits only; passing false drops the
    // hyphen itself from the result.
    EXPECT_TRUE (first.getFileName().fromFirstOccurrenceOf ("-", false, false).containsOnly ("0123456789abcdef"));

    // When the root does not exist, nothing is created and the returned path does not exist.
    EXPECT_FALSE (makeDownloadFolder (temp.folder.getChildFile ("missing"), "TessalineVocalsDemo").exists());
}

TEST (DownloadFoldersTest, CleanupRemovesOnlyStaleOrOwnFolders)
{
    TempFolder temp ("tslv-downloads");
    const auto root = temp.folder;
    // The archive-named file is written before backdating, because adding a file to a folder
    // updates that folder's modification time and would undo the age.
    auto make = [&] (const juce::String& name, double ageDays)
    {
        const auto folder = root.getChildFile (name);
        folder.createDirectory();
        folder.getChildFile ("TessalineVocalsDemo-2.0.tar.gz").replaceWithText ("x");
        setModificationAge (folder, ageDays);
        return folder;
    };

    // The suffixes only need to differ; "keep" below is not hex, so that folder does not match the
    // download naming pattern despite its age.
    const auto oldOne = make ("TessalineVocalsDemo-1a", 2.0);
    const auto otherInstance = make ("TessalineVocalsDemo-2b", 0.01);
    const auto ownEarlier = make ("TessalineVocalsDemo-3c", 0.01);
    const auto ownOpened = make ("TessalineVocalsDemo-4d", 2.0);
    const auto otherProduct = make ("OtherPluginDemo-5e", 3.0);
    const auto notOurName = make ("TessalineVocalsDemo-keep", 3.0);

    // A verified download is locked; cleanup must still be able to remove it.
    lockDownload (ownEarlier.getChildFile ("TessalineVocalsDemo-2.0.tar.gz"));

    // The third argument lists folders this checker made, which go whatever their age; the fourth
    // is the folder whose installer was opened, which stays even though it is listed and older
    // than a day.
    removeStaleDownloads (root, "TessalineVocalsDemo", { ownEarlier, ownOpened }, ownOpened);

    EXPECT_FALSE (oldOne.exists()) << "older than a day";
    EXPECT_TRUE (otherInstance.exists()) << "another instance's recent download";
    EXPECT_FALSE (ownEarlier.exists()) << "made by this checker";
    EXPECT_TRUE (ownOpened.exists()) << "its installer was opened";
    EXPECT_TRUE (otherProduct.exists());
    EXPECT_TRUE (notOurName.exists());
}

TEST (DownloadFoldersTest, VerifiedDownloadsAreLocked)
{
    TempFolder temp ("tslv-downloads");
    const auto folder = makeDownloadFolder (temp.folder, "TessalineVocalsDemo");
    const auto file = folder.getChildFile ("TessalineVocalsDemo-2.0.tar.gz");
    file.replaceWithText ("installer");

    // The file ends as owner read-only (0400) and its folder as owner read-and-enter (0500), so
    // nothing in the folder can be added, renamed or replaced.
    lockDownload (file);
    EXPECT_EQ (modeOf (file), 0400u);
    EXPECT_EQ (modeOf (folder), 0500u);

    // A 0500 folder does not allow deleting its entries, so removal must succeed despite the lock
    // set above.
    removeDownloadFolder (folder);
    EXPECT_FALSE (folder.exists());
}
