/*
 * Tests drive UpdateChecker through its card states against a CheckerRig that publishes a signed
 * update list, serves an installer in timed pieces, and records launched files and opened pages.
 * Probe reaches into a checker to press the card's main button, read the card text and download
 * progress, and start or stop background jobs directly. Every test builds its own rig, so servers,
 * download folders and recorded launches are not shared between tests. waitForState and pumpUntil
 * run the message loop, which is how results that worker threads queue for the checker get
 * applied. The product path needs this order: checkNow, available, main button to download, ready,
 * main button to verify and open, main button to close.
 */
#include "ModuleThreads.h"
#include "update/support/CheckerRig.h"

#include <gtest/gtest.h>

using namespace update_test;
using State = UpdateChecker::State;

namespace
{
// Title expected when the check itself fails (no list, a list that does not verify, an unreadable
// build version), as opposed to a release this computer cannot use.
const juce::String checkFailed ("Couldn't check for updates");
} // namespace

// Walks the whole path once, checking the state that each button press sets at once before waiting
// for the next one.
TEST (UpdateCheckerTest, ChecksDownloadsVerifiesAndOpens)
{
    CheckerRig rig;
    // 300000 bytes served in 32768-byte pieces arrive as ten pieces: nine full ones and a last one
    // of 5088 bytes.
    const auto installer = CheckerRig::installerBytes (300000);
    rig.publish ("2.0.0", installer);
    rig.serveInstaller (installer, 32768, 2);
    auto checker = rig.makeChecker();

    checker->checkNow();
    // The state is already checking when checkNow returns, before any reply from the server.
    EXPECT_EQ (checker->getState(), State::checking);
    // The card is an overlay added to the host and sized to the host's whole area.
    ASSERT_NE (Probe::overlay (*checker), nullptr);
    EXPECT_EQ (Probe::overlay (*checker)->getParentComponent(), &rig.host);
    EXPECT_EQ (Probe::overlay (*checker)->getBounds(), rig.host.getLocalBounds());

    // waitForState pumps messages until the worker's result moves the state, and returns false on
    // a timeout so ASSERT stops the test.
    ASSERT_TRUE (CheckerRig::waitForState (*checker, State::available));
    EXPECT_EQ (Probe::release (*checker).version.toString(), "2.0.0");

    // In the available state the main button starts the download, and the state is downloading as
    // soon as the call returns.
    Probe::primary (*checker);
    EXPECT_EQ (checker->getState(), State::downloading);
    ASSERT_TRUE (CheckerRig::waitForState (*checker, State::ready));

    const auto path = Probe::downloadedFile (*checker);
    const juce::File file (path);
    // The installer sits two levels below rig.root: the root, then one folder for this download,
    // then the file.
    EXPECT_EQ (file.getParentDirectory().getParentDirectory(), rig.root);
    EXPECT_EQ (file.getFileName(), "TessalineVocalsDemo-2.0.0.tar.gz");
    EXPECT_EQ (file.getSize(), 300000);
    // The file is read-only and its folder cannot be written, so the file cannot be replaced in
    // place; the test below has to chmod both back before it can change a byte.
    EXPECT_EQ (modeOf (file), 0400u) << "the verified file is read-only";
    EXPECT_EQ (modeOf (file.getParentDirectory()), 0500u);
    EXPECT_EQ (modeOf (rig.root), 0700u);
    // Bytes and progress reach their final values only once the last piece is counted, so 1.0
    // means all 300000 bytes arrived.
    EXPECT_EQ (Probe::downloadedBytes (*checker), 300000);
    EXPECT_DOUBLE_EQ (Probe::progress (*checker), 1.0);

    // In the ready state the main button checks the file again before anything is opened, so
    // verifying comes before installerOpen.
    Probe::primary (*checker);
    EXPECT_EQ (checker->getState(), State::verifying);
    ASSERT_TRUE (CheckerRig::waitForState (*checker, State::installerOpen));
    // The launcher is handed the verified path itself, once.
    EXPECT_EQ (rig.launched, juce::StringArray (path));

    Probe::primary (*checker);
    // The last press hides the card; the overlay stays a child of the host, just invisible.
    EXPECT_EQ (checker->getState(), State::hidden);
    EXPECT_FALSE (Probe::overlay (*checker)->isVisible());
}

// Progress reports are coalesced instead of one message per received piece.
TEST (UpdateCheckerTest, DownloadProgressIsPaced)
{
    CheckerRig rig;
    // 96 * 1024 = 98304 bytes, which is 96 pieces of 1024 bytes.
    const auto installer = CheckerRig::installerBytes (96 * 1024);
    rig.publish ("2.0.0", installer);
    rig.serveInstaller (installer, 1024, 4); // 96 small chunks over at least 0.4 s
    auto checker = rig.makeChecker();

    ASSERT_TRUE (CheckerRig::checkAndStartDownload (*checker));
    const auto startedAt = juce::Time::getMillisecondCounter();

    // Every report the card gets, seen as each queued message is handled.
    std::vector<juce::int64> reports;
    // The predicate runs between handled messages, so each distinct byte count it sees is one
    // report the card applied.
    ASSERT_TRUE (pumpUntil (
        [&]
        {
            const auto bytes = Probe::downloadedBytes (*checker);
            if (bytes > 0 && (reports.empty() || reports.back() != bytes))
                reports.push_back (bytes);
            return checker->getState() == State::ready;
        }));
    const auto elapsedMs = juce::Time::getMillisecondCounter() - startedAt;

    ASSERT_FALSE (reports.empty());
    // Whatever the pacing drops, the final count must equal the full size.
    EXPECT_EQ (reports.back(), (juce::int64) installer.getSize()) << "the last chunk always reports";
    // For example 400 ms elapsed allows 400 / 80 + 2 = 7 reports: one per 80 ms window, plus the
    // first and the final one.
    EXPECT_LE (reports.size(), (size_t) (elapsedMs / 80 + 2)) << "at most one report per 80 ms, and the last";
    // Fewer reports than the 96 pieces shows that pieces were merged.
    EXPECT_LT (reports.size(), 96u);
}

// Each row sets up a server, a platform key, a system version and a build version, then checks the
// state the check ends in.
TEST (UpdateCheckerTest, CheckOutcomes)
{
    struct Case
    {
        const char* what;
        std::function<void (CheckerRig&)> setUp;
        juce::String platformKey;
        // An empty optional means the system version is unknown.
        std::optional<orlensound::update::Version> system;
        juce::String buildVersion;
        State state;
        // The title and body are only compared in rows that end in State::failed.
        juce::String title, body; // checked in the failure state only
    };

    const auto bytes = CheckerRig::installerBytes (1000);
    const Case cases[] = {
        { "same version",
          [&] (CheckerRig& r) { r.publish ("1.0", bytes); },
          "linux-x64",
          {},
          "1.0.0",
          State::upToDate,
          {},
          {} },
        { "not listed",
          [&] (CheckerRig& r) { r.publish ("2.0.0", bytes, { "linux-x64" }, {}, "SomethingElse"); },
          "linux-x64",
          {},
          "1.0.0",
          State::upToDate,
          {},
          {} },
        { "list missing",
          [] (CheckerRig&) {},
          "linux-x64",
          {},
          "1.0.0",
          State::failed,
          checkFailed,
          "No answer from the update server (the update server answered 404). Check your internet connection and try "
          "again, or get the latest version from the download page." },
        { "signed by another key",
          [&] (CheckerRig& r)
          {
              // A second key pair signs a valid envelope, so only the key differs from what the
              // checker expects.
              TestKeyPair stranger;
              Reply list;
              list.body = bytesOf (stranger.envelopeFor (R"({"schema": 1})"));
              // Routing the list by hand replaces what publish would have served.
              r.server.route ("/updates/manifest.json", list);
          },
          "linux-x64",
          {},
          "1.0.0",
          State::failed,
          checkFailed,
          "The update information could not be verified (the update list's signature does not verify), so nothing was "
          "downloaded. Please get the latest version from the download page." },
        { "Windows-only release seen by the macOS build",
          [&] (CheckerRig& r) { r.publish ("2.0.0", bytes, { "win-x64" }); },
          "mac-universal",
          {},
          "1.0.0",
          State::failed,
          "Version 2.0.0 is available",
          "There is no installer for macOS in this update yet. Please get it from the download page." },
        { "no Linux installer",
          [&] (CheckerRig& r) {
              // The release lists two platforms, but neither is the linux-x64 key that this row's
              // checker uses.
              r.publish ("2.0.0", bytes, { "mac-universal", "win-x64" });
          },
          "linux-x64",
          {},
          "1.0.0",
          State::failed,
          "Version 2.0.0 is available",
          "There is no installer for Linux in this update yet. Please get it from the download page." },
        { "system too old",
          [&] (CheckerRig& r) { r.publish ("2.0.0", bytes, { "mac-universal" }, R"(, "min_os": "12.0")"); },
          "mac-universal", orlensound::update::Version::parse ("11.6"), "1.0.0", State::failed,
          "Version 2.0.0 needs a newer macOS",
          "It needs macOS 12.0 or later, and this computer has 11.6. The version you have keeps working." },
        { "build version not a version",
          [&] (CheckerRig& r) { r.publish ("2.0.0", bytes); },
          "linux-x64",
          {},
          "1.0-beta",
          State::failed,
          checkFailed,
          "This build's version (1.0-beta) is not a version number." },
    };

    // A fresh rig for each row keeps routes and folders from earlier rows out of later ones.
    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.what);
        CheckerRig rig;
        c.setUp (rig);
        // Settings are copied from the rig and then changed, so only the platform and system
        // version differ from the default checker.
        auto settings = rig.settings();
        settings.platformKey = c.platformKey;
        settings.systemVersion = c.system;
        // Built directly instead of through makeChecker, because the build version changes from
        // row to row.
        UpdateChecker checker ("TessalineVocals", c.buildVersion, rig.host, nullptr, settings);

        checker.checkNow();
        ASSERT_TRUE (CheckerRig::waitForState (checker, c.state));

        if (c.state == State::failed)
        {
            EXPECT_EQ (Probe::cardTitle (checker), c.title);
            EXPECT_EQ (Probe::cardBody (checker), c.body);
        }
    }
}

// The address is refused before any request, which the server's request count proves.
TEST (UpdateCheckerTest, UpdateListAddressIsCheckedBeforeConnecting)
{
    CheckerRig rig;
    rig.publish ("2.0.0", CheckerRig::installerBytes (10));
    auto settings = rig.settings();
    // With local http disallowed, the rig's plain-http address fails the https rule.
    settings.allowHttpLocal = false; // so the local http address is refused, as in the product

    UpdateChecker checker ("TessalineVocals", "1.0.0", rig.host, nullptr, settings);
    checker.checkNow();
    ASSERT_TRUE (CheckerRig::waitForState (checker, State::failed));

    EXPECT_EQ (Probe::cardBody (checker),
               "No answer from the update server (the update address is not https). Check your internet connection and "
               "try again, or get the latest version from the download page.");
    // Zero requests shows that the address check comes before connecting.
    EXPECT_EQ (rig.server.requestsFor ("/updates/manifest.json"), 0) << "nothing was sent to the refused address";
}

// Every failed download ends with no download folder and nothing launched.
TEST (UpdateCheckerTest, DownloadOutcomesLeaveNoFolderBehind)
{
    const auto good = CheckerRig::installerBytes (200000);
    // 200001 bytes, one more than the list declares.
    auto oneMore = good;
    oneMore.append ("!", 1);
    auto wrongHash = good;
    // Flipping one bit keeps the size at 200000, so only the hash check can catch it.
    wrongHash[100] = (char) (wrongHash[100] ^ 1);

    struct Case
    {
        const char* what;
        std::function<void (CheckerRig&)> serve;
        juce::String title, body;
    };

    // Title shared by the size and server failures; a hash mismatch has its own title.
    const juce::String didNotFinish ("The download didn't finish");
    auto failedBody = [] (const juce::String& error)
    {
        return "The update could not be downloaded (" + error +
               "). Nothing was installed. Try again, or get the installer from the download page.";
    };

    const Case cases[] = {
        { "one byte more", [&] (CheckerRig& r) { r.serveInstaller (oneMore); }, didNotFinish,
          failedBody ("the download is larger than the update list says") },
        { "short",
          [&] (CheckerRig& r)
          {
              // The reply declares 200000 bytes but sends only 1000, and the error text names both
              // numbers.
              Reply reply;
              reply.body = juce::MemoryBlock (good.getData(), 1000);
              reply.declaredLength = 200000;
              r.server.route ("/dl/installer", reply);
          },
          didNotFinish, failedBody ("the download stopped part way (1000 of 200000 bytes)") },
        { "missing", [] (CheckerRig&) {}, didNotFinish, failedBody ("the update server answered 404") },
        { "wrong hash", [&] (CheckerRig& r) { r.serveInstaller (wrongHash); }, "The download could not be verified",
          "It did not match the signed update information, so it was deleted and not opened. Try again, or get the "
          "installer from the download page." },
    };

    // Each row gets its own rig, with the good list published before the row's installer route.
    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.what);
        CheckerRig rig;
        rig.publish ("2.0.0", good);
        c.serve (rig);
        auto checker = rig.makeChecker();

        ASSERT_TRUE (CheckerRig::checkAndStartDownload (*checker));
        ASSERT_TRUE (CheckerRig::waitForState (*checker, State::failed));

        EXPECT_EQ (Probe::cardTitle (*checker), c.title);
        EXPECT_EQ (Probe::cardBody (*checker), c.body);
        // Checked after every kind of failure, the hash mismatch included, where the file had been
        // fully written.
        EXPECT_TRUE (rig.downloadFolders().isEmpty());
        EXPECT_TRUE (rig.launched.isEmpty());
    }
}

// Verification is repeated when Open is pressed, and each way that can fail is reported as its own
// failure.
TEST (UpdateCheckerTest, TheOpenedFileIsTheVerifiedOne)
{
    CheckerRig rig;
    const auto installer = CheckerRig::installerBytes (50000);
    rig.publish ("2.0.0", installer);
    rig.serveInstaller (installer);

    // Uses EXPECT rather than ASSERT because gtest's ASSERT macros cannot be used in a lambda that
    // returns a value.
    auto reachReady = [&] (UpdateChecker& checker)
    {
        EXPECT_TRUE (CheckerRig::checkAndStartDownload (checker));
        EXPECT_TRUE (CheckerRig::waitForState (checker, State::ready));
        return juce::File (Probe::downloadedFile (checker));
    };

    // One checker is reused for all three rounds; each round downloads again to reach ready.
    auto checker = rig.makeChecker();

    // Changed on disk between the check and "Open the installer".
    auto file = reachReady (*checker);
    // The folder and file are made writable first, since they were left at 0500 and 0400.
    chmod (file.getParentDirectory().getFullPathName().toRawUTF8(), 0700);
    chmod (file.getFullPathName().toRawUTF8(), 0600);
    {
        // The stream is scoped so the changed byte is flushed and the file closed before the
        // button is pressed.
        juce::FileOutputStream out (file);
        out.setPosition (10);
        out.writeByte ('X');
    }
    Probe::primary (*checker);
    ASSERT_TRUE (CheckerRig::waitForState (*checker, State::failed));
    EXPECT_EQ (Probe::cardTitle (*checker), "The download could not be verified");
    // On a mismatch the whole download folder is deleted, not only the file.
    EXPECT_FALSE (file.getParentDirectory().exists());
    EXPECT_TRUE (rig.launched.isEmpty());

    // Gone from disk: reported as gone, not as a checksum mismatch.
    file = reachReady (*checker);
    // The folder must be writable before deleteRecursively can remove the read-only file inside
    // it.
    chmod (file.getParentDirectory().getFullPathName().toRawUTF8(), 0700);
    file.getParentDirectory().deleteRecursively();
    Probe::primary (*checker);
    ASSERT_TRUE (CheckerRig::waitForState (*checker, State::failed));
    // A missing file gets the folder-opening title and names the path, not the verification title.
    EXPECT_EQ (Probe::cardTitle (*checker), "The download's folder didn't open");
    EXPECT_EQ (Probe::cardBody (*checker), "The downloaded file is no longer at " + file.getFullPathName() +
                                               ". Try again, or get the installer from the download page.");

    // A launcher that fails is a failure, with the file left for the user.
    rig.launchAnswer = "Linux would not open the download folder";
    file = reachReady (*checker);
    Probe::primary (*checker);
    ASSERT_TRUE (CheckerRig::waitForState (*checker, State::failed));
    EXPECT_EQ (Probe::cardTitle (*checker), "The download's folder didn't open");
    EXPECT_EQ (Probe::cardBody (*checker), "Linux would not open the download folder. It is saved at " +
                                               file.getFullPathName() +
                                               " -- you can open it from there, or get it from the download page.");
    // After a launcher failure the verified file is kept, so the path shown in the card stays
    // valid.
    EXPECT_TRUE (file.existsAsFile());
}

// Two checkers share one rig and one server but keep separate download folders.
TEST (UpdateCheckerTest, TwoCheckersDownloadAtOnceWithoutTouchingEachOther)
{
    CheckerRig rig;
    const auto installer = CheckerRig::installerBytes (400000);
    rig.publish ("2.0.0", installer);
    rig.serveInstaller (installer, 32768, 3);

    juce::Component otherHost;
    // The second checker needs its own host with a size, since the overlay takes its host's
    // bounds.
    otherHost.setSize (960, 600);
    auto first = rig.makeChecker();
    UpdateChecker second ("TessalineVocals", "1.0.0", otherHost, nullptr, rig.settings());

    first->checkNow();
    second.checkNow();
    ASSERT_TRUE (CheckerRig::waitForState (*first, State::available));
    ASSERT_TRUE (CheckerRig::waitForState (second, State::available));

    Probe::primary (*first);
    Probe::primary (second);
    ASSERT_TRUE (CheckerRig::waitForState (*first, State::ready));
    ASSERT_TRUE (CheckerRig::waitForState (second, State::ready));

    const juce::File firstFile (Probe::downloadedFile (*first)), secondFile (Probe::downloadedFile (second));
    // Different parent folders show that each checker writes only to its own folder.
    EXPECT_NE (firstFile.getParentDirectory(), secondFile.getParentDirectory());
    EXPECT_TRUE (firstFile.existsAsFile());
    EXPECT_TRUE (secondFile.existsAsFile());

    // Downloading again replaces this checker's own earlier download only.
    ASSERT_TRUE (CheckerRig::checkAndStartDownload (*first));
    // Downloading again on the first checker deletes its earlier folder, so the folder count stays
    // at 2.
    ASSERT_TRUE (CheckerRig::waitForState (*first, State::ready));
    EXPECT_FALSE (firstFile.getParentDirectory().exists());
    EXPECT_TRUE (secondFile.existsAsFile());
    EXPECT_EQ (rig.downloadFolders().size(), 2);
}

// Stopping a download, by the card or by destroying the checker, removes its partial folder.
TEST (UpdateCheckerTest, CancelOrCloseMidDownloadLeavesNothing)
{
    CheckerRig rig;
    // 4000000 bytes in 16384-byte pieces is 245 pieces, long enough to stop part way.
    const auto installer = CheckerRig::installerBytes (4000000);
    rig.publish ("2.0.0", installer);
    rig.serveInstaller (installer, 16384, 10);

    // Cancel on the card.
    auto checker = rig.makeChecker();
    ASSERT_TRUE (CheckerRig::checkAndStartDownload (*checker));
    // Waiting for the first bytes makes sure the job is really mid-download before it is stopped.
    ASSERT_TRUE (pumpUntil ([&] { return Probe::downloadedBytes (*checker) > 0; }));

    // The generation number is unchanged, so the extra checkNow started no new job.
    const auto generation = Probe::generation (*checker);
    checker->checkNow(); // while busy: only shows the card again
    EXPECT_EQ (checker->getState(), State::downloading);
    EXPECT_EQ (Probe::generation (*checker), generation);

    // Dismiss stops the job and removes the partial folder before returning, since both are
    // checked without pumping.
    Probe::dismiss (*checker);
    EXPECT_EQ (checker->getState(), State::hidden);
    EXPECT_FALSE (Probe::hasJob (*checker));
    EXPECT_TRUE (rig.downloadFolders().isEmpty());
    // Pumping afterwards lets any queued progress from the stopped job arrive; the state must stay
    // hidden.
    pumpFor (200);
    EXPECT_EQ (checker->getState(), State::hidden) << "nothing from the stopped job is applied";

    // The editor closes: the checker and its host go while the download runs.
    auto host = std::make_unique<juce::Component>();
    // The host gets a size as the rig's host has, so the overlay has bounds to fill.
    host->setSize (960, 600);
    checker = std::make_unique<UpdateChecker> ("TessalineVocals", "1.0.0", *host, nullptr, rig.settings());
    ASSERT_TRUE (CheckerRig::checkAndStartDownload (*checker));
    ASSERT_TRUE (pumpUntil ([&] { return Probe::downloadedBytes (*checker) > 0; }));

    const auto startedAt = juce::Time::getMillisecondCounter();
    checker.reset();
    // Destruction returns within 5 s instead of waiting for the rest of the 4 MB download.
    EXPECT_LT (juce::Time::getMillisecondCounter() - startedAt, 5000u);
    // The checker removes its overlay from the host before the host itself is destroyed.
    EXPECT_EQ (host->getNumChildComponents(), 0);
    host.reset();

    pumpFor (300); // queued progress hand-backs must find no checker
    EXPECT_TRUE (rig.downloadFolders().isEmpty());
}

// Results a job queues for the checker are applied only while that job is still current and the
// checker exists.
TEST (UpdateCheckerTest, StaleHandBacksAreDropped)
{
    CheckerRig rig;
    auto checker = rig.makeChecker();
    // Counts results that reached the checker.
    std::atomic<int> applied { 0 };
    juce::WaitableEvent posted;

    // Starts a job that queues one hand-back, and returns once it is queued.
    auto startPostingJob = [&]
    {
        // startJob runs the function on the job's thread; post queues a callback to be run on the
        // message thread with the checker.
        Probe::startJob (*checker,
                         [&] (UpdateChecker::Job& job)
                         {
                             Probe::post (job, [&] (UpdateChecker&) { ++applied; });
                             // Signalled only after post returns, so the result is already queued
                             // when the wait ends.
                             posted.signal();
                         });
        // The 5000 ms timeout turns a job that never runs into a failed ASSERT rather than a hung
        // test.
        return posted.wait (5000);
    };

    // A finished job's result is applied.
    ASSERT_TRUE (startPostingJob());
    ASSERT_TRUE (pumpUntil ([&] { return applied.load() == 1; }));

    // A job stopped after queueing its result: dropped by the generation.
    ASSERT_TRUE (startPostingJob());
    Probe::stopJob (*checker);
    pumpFor (100);
    EXPECT_EQ (applied.load(), 1);

    // A checker destroyed after a job queued its result: dropped by the weak reference.
    ASSERT_TRUE (startPostingJob());
    checker.reset();
    pumpFor (100);
    EXPECT_EQ (applied.load(), 1);
}

// A job that ignores the stop request is given up after stopTimeoutMs and left to finish on its
// own thread.
TEST (UpdateCheckerTest, AJobThatWillNotStopIsHandedOffNotKilled)
{
    CheckerRig rig;
    auto settings = rig.settings();
    // A 100 ms stop timeout keeps the stop call short while the job is blocked for up to 10 s.
    settings.stopTimeoutMs = 100;
    UpdateChecker checker ("TessalineVocals", "1.0.0", rig.host, nullptr, settings);

    juce::WaitableEvent release, finished;
    // The job's lambda holds a copy of the sentinel, so watch expiring shows when that lambda, and
    // its captures, are destroyed.
    auto sentinel = std::make_shared<int> (0);
    std::weak_ptr<int> watch = sentinel;

    Probe::startJob (checker,
                     [&release, &finished, sentinel] (UpdateChecker::Job&)
                     {
                         release.wait (10000); // ignores the exit signal, like a call stuck in a system library
                         finished.signal();
                     });
    // After this reset only the job's copy keeps the sentinel alive.
    sentinel.reset();

    const auto startedAt = juce::Time::getMillisecondCounter();
    Probe::stopJob (checker);
    // stopJob gives up within 3 s even though the job is still waiting on release.
    EXPECT_LT (juce::Time::getMillisecondCounter() - startedAt, 3000u);
    EXPECT_FALSE (Probe::hasJob (checker));
    EXPECT_FALSE (watch.expired()) << "the job still runs";

    // The job's thread is still counted by moduleThreads, so waiting for all module threads fails
    // while it runs.
    EXPECT_FALSE (tslv::moduleThreads::waitForAll (100)) << "the plug-in's module must stay while it runs";

    release.signal();
    // The job reaches its own end once released.
    EXPECT_TRUE (finished.wait (5000)) << "it was not killed: it ran to its end";
    EXPECT_TRUE (pumpUntil ([&] { return watch.expired(); }, 5000)) << "what it held went once it ended";
    EXPECT_TRUE (tslv::moduleThreads::waitForAll (5000)) << "and its thread is gone";
}

// Pressing the main button on a failed card opens the release page, or the fallback page when the
// release page is empty or contains quotes and shell characters.
TEST (UpdateCheckerTest, DownloadPageIsOpenedOnlyWhenItIsPlain)
{
    CheckerRig rig;
    auto checker = rig.makeChecker();

    Probe::release (*checker).page = "https://example.com/releases/2.0";
    // show sets the card to the given state, title and body without running a check.
    Probe::show (*checker, State::failed, "t", "b");
    Probe::primary (*checker);
    EXPECT_EQ (checker->getState(), State::hidden);

    Probe::release (*checker).page = "https://example.com/\"$(rm -rf ~)\"";
    Probe::show (*checker, State::failed, "t", "b");
    Probe::primary (*checker);

    Probe::release (*checker).page = {};
    Probe::show (*checker, State::failed, "t", "b");
    Probe::primary (*checker);

    // Exactly three pages were opened: the plain release page once, then the fallback page twice.
    EXPECT_EQ (rig.pagesOpened, juce::StringArray ({ "https://example.com/releases/2.0", "https://orlensound.com",
                                                     "https://orlensound.com" }));
}

// The installer address is checked against the list's allowed hosts when the download starts, and
// a mismatch fails with its own title.
TEST (UpdateCheckerTest, InstallerAddressIsCheckedAgainstTheListsHosts)
{
    CheckerRig rig;
    auto checker = rig.makeChecker();
    // Set directly on the checker's installer record, bypassing the host check that the list
    // reader does.
    Probe::installer (*checker).url = "https://elsewhere.example.com/t.tar.gz";
    Probe::show (*checker, State::available);
    Probe::primary (*checker);
    ASSERT_TRUE (CheckerRig::waitForState (*checker, State::failed));
    EXPECT_EQ (Probe::cardTitle (*checker), "Download refused");
    EXPECT_EQ (Probe::cardBody (*checker), "The installer's address is not one we trust.");
}
