/*
 * Checks for updates, downloads and verifies the installer, and hands it over, showing each step
 * on an overlay card over the host component. Each network or file task runs as a Job on its own
 * thread and captures copies of what it needs. Results come back through post, which queues a
 * change on the message thread and drops it when the checker is gone or a newer job has started.
 * The usual path is checking, then available, downloading, verifying and ready, then verifying
 * again and installerOpen. Failures end in failed and dismissal in hidden, and showCard brings the
 * overlay in line with state. The file's size and SHA-256 are checked after the download and again
 * right before it is opened.
 */
#include "update/UpdateChecker.h"

#include "ModuleThreads.h"
#include "update/FileHash.h"
#include "update/ProgressPacer.h"
#include "update/UpdateOverlay.h"
#include "update/UrlRules.h"

namespace orlensound::update
{
namespace
{
    // One mebibyte (1024 × 1024 bytes), the most the update list's download may hold.
    constexpr int largestUpdateList = 1048576;

    const juce::String checkFailedTitle ("Couldn't check for updates");

    // Existence and size are checked before the hash is computed. The listed hash is lowercased
    // before the comparison, so a list may give it in capitals.
    bool matchesInstaller (const juce::File& file, const Installer& installer, const std::function<bool()>& shouldStop)
    {
        return file.existsAsFile() && file.getSize() == installer.size &&
               sha256Of (file, shouldStop) == installer.sha256.toLowerCase();
    }
} // namespace

//==============================================================================
UpdateChecker::Job::Job (Body work, int jobGeneration, juce::WeakReference<UpdateChecker> checker) :
    juce::Thread ("Orlen Sound updater"),
    body (std::move (work)),
    generation (jobGeneration),
    owner (std::move (checker))
{
}

UpdateChecker::Job::~Job()
{
    // Only ever deleted once its thread has ended (see stopJob).
    stopThread (-1);
}

void UpdateChecker::Job::run()
{
    const tslv::moduleThreads::Running running;
    body (*this);
    body = nullptr; // what it captured goes now, not when the job object is deleted
}

//==============================================================================
UpdateChecker::UpdateChecker (const juce::String& productIdToUse, const juce::String& versionOfThisBuild,
                              juce::Component& hostComponent, juce::LookAndFeel* lookAndFeelToUse,
                              UpdateSettings settingsToUse) :
    productId (productIdToUse + "Demo"),
    currentVersion (versionOfThisBuild),
    host (hostComponent),
    lookAndFeel (lookAndFeelToUse),
    settings (std::move (settingsToUse))
{
    // Listening to the host keeps the overlay covering it on resize; the destructor removes the
    // listener.
    host.addComponentListener (this);
}

UpdateChecker::~UpdateChecker()
{
    // The host waits for a closing editor on its message thread: a job still running is
    // told to stop and left to end in the background (counted as the module's thread).
    stopJob (0);
    host.removeComponentListener (this);

    // The overlay leaves the host before the checker's members are destroyed.
    if (overlay != nullptr)
        host.removeChildComponent (overlay.get());

    // Hand-backs still queued must find no checker.
    masterReference.clear();
}

// The address's own domain is the only host passed, so urlAllowed judges the address against
// itself and the http-local setting.
bool UpdateChecker::urlAllowedForManifest (const juce::String& address, bool allowHttpLocal)
{
    return urlAllowed (address, juce::StringArray (juce::URL (address).getDomain().toLowerCase()), allowHttpLocal);
}

void UpdateChecker::componentMovedOrResized (juce::Component&, bool, bool wasResized)
{
    if (wasResized && overlay != nullptr)
        overlay->setBounds (host.getLocalBounds());
}

//==============================================================================
void UpdateChecker::startJob (Body body)
{
    // Any running job is stopped first, so at most one Job is held. Example: a job made at
    // generation 1 is stopped (2), the new one gets 3, and the old job's queued changes carry 1
    // and are dropped.
    stopJob();
    ++generation;
    job = std::make_unique<Job> (std::move (body), generation, juce::WeakReference<UpdateChecker> (this));
    // starting is called before the thread runs, and notStarted takes it back when startThread
    // fails.
    tslv::moduleThreads::starting();

    if (!job->startThread())
        tslv::moduleThreads::notStarted();
}

// Uses the settings' wait; the destructor instead passes 0 and does not wait.
void UpdateChecker::stopJob() { stopJob (settings.stopTimeoutMs); }

void UpdateChecker::stopJob (int waitMs)
{
    if (job == nullptr)
        return;

    job->signalThreadShouldExit();
    // The connection is cancelled as well as the thread flagged, and the bodies check isCancelled
    // after get and stopRequested after download.
    job->connection.cancel();

    // A job that did not stop in time is never killed (that could leave a lock held): it
    // is kept until its thread ends, and the plug-in's module stays loaded until then.
    if (job->waitForThreadToExit (waitMs))
        job.reset();
    else
        tslv::moduleThreads::adopt (std::move (job));

    // Bumped whether the job ended or was adopted, so changes it already queued find a different
    // generation and are dropped.
    ++generation;
}

// The checker is held weakly and the generation is copied, so a change runs on the message thread
// only for the same checker and job that queued it.
void UpdateChecker::post (const Job& job, Change change)
{
    juce::MessageManager::callAsync (
        [checker = job.owner, jobGeneration = job.generation, change = std::move (change)]
        {
            if (auto* target = checker.get(); target != nullptr && target->generation == jobGeneration)
                change (*target);
        });
}

void UpdateChecker::fail (const juce::String& title, const juce::String& body)
{
    cardTitle = title;
    cardBody = body;
    state = failed;
    showCard();
}

//==============================================================================
void UpdateChecker::checkNow()
{
    // While isBusy holds for the state, a second request only shows the card again and starts
    // nothing.
    if (isBusy (state))
    {
        showCard();
        return;
    }

    // An unparseable build version fails here without any network request.
    const auto thisVersion = Version::parse (currentVersion);

    if (!thisVersion.has_value())
    {
        fail (checkFailedTitle, "This build's version (" + currentVersion + ") is not a version number.");
        return;
    }

    // Cleared so nothing from an earlier check can be downloaded or opened after this check fails.
    release = {};
    allowedHosts.clear();
    downloadedFile.clear();

    state = checking;
    showCard();

    // Everything the job reads is captured by value, so the job's thread never reads the checker's
    // members.
    startJob (
        [address = settings.updateListAddress, publicKey = settings.publicKey, allowHttpLocal = settings.allowHttpLocal,
         platformKey = settings.platformKey, systemVersion = settings.systemVersion, productKey = productId,
         current = *thisVersion] (Job& worker)
        {
            Connection::Got got;

            // The address is checked before anything is sent to it.
            if (!urlAllowedForManifest (address, allowHttpLocal))
            {
                got.error = "the update address is not https";
            }
            else
            {
                got = worker.connection.get (address, largestUpdateList);

                // A cancelled fetch returns without posting; the stopper has already moved the
                // card on.
                if (worker.connection.isCancelled())
                    return;
            }

            // A status other than 200 or any error text counts as no answer.
            if (got.status != 200 || got.error.isNotEmpty())
            {
                post (worker,
                      [error = got.error] (UpdateChecker& self)
                      {
                          self.fail (
                              checkFailedTitle,
                              "No answer from the update server (" + error +
                                  "). Check your internet connection and try again, or get the latest version from "
                                  "the download page.");
                      });
                return;
            }

            const auto text =
                juce::String::fromUTF8 (static_cast<const char*> (got.body.getData()), (int) got.body.getSize());
            // A refusal of any kind stops here, before evaluate or any download.
            const auto opened = openManifest (text, publicKey, allowHttpLocal);

            if (opened.refusal != Refusal::none)
            {
                post (
                    worker,
                    [error = opened.error] (UpdateChecker& self)
                    {
                        self.fail (
                            checkFailedTitle,
                            "The update information could not be verified (" + error +
                                "), so nothing was downloaded. Please get the latest version from the download page.");
                    });
                return;
            }

            const auto verdict = evaluate (opened.manifest, productKey, current, platformKey, systemVersion);

            // The allowed hosts from the opened list are stored on the message thread;
            // startDownload later checks the installer's address against them.
            post (worker,
                  [verdict, platformKey, systemVersion, hosts = opened.manifest.allowedHosts] (UpdateChecker& self)
                  {
                      self.allowedHosts = hosts;
                      self.checked (verdict, platformKey, systemVersion);
                  });
        });
}

// Stores the release and installer, then maps the verdict to a state. noInstaller and needsNewerOs
// show a failure card with their own words, and every other kind shows up to date.
void UpdateChecker::checked (const Verdict& verdict, const juce::String& platformKey,
                             const std::optional<Version>& systemVersion)
{
    release = verdict.release;
    installer = verdict.installer;

    const juce::String osWord (platformInfo (platformKey).osWord);
    const auto v = release.version.toString();

    switch (verdict.kind)
    {
        case Verdict::available:
            state = available;
            break;
        case Verdict::noInstaller:
            cardTitle = "Version " + v + " is available";
            cardBody =
                "There is no installer for " + osWord + " in this update yet. Please get it from the download page.";
            state = failed;
            break;
        case Verdict::needsNewerOs:
            cardTitle = "Version " + v + " needs a newer " + osWord;
            cardBody = "It needs " + osWord + " " + installer.minOs + " or later";

            // The computer's version is named only when it is known.
            if (systemVersion.has_value())
                cardBody << ", and this computer has " << systemVersion->toString();

            cardBody << ". The version you have keeps working.";
            state = failed;
            break;
        case Verdict::upToDate:
        case Verdict::notListed:
        default:
            state = upToDate;
            break;
    }

    showCard();
}

//==============================================================================
void UpdateChecker::startDownload()
{
    // Checked on the message thread before the job starts; the job gets only the result.
    const auto addressAllowed = urlAllowed (installer.url, allowedHosts, settings.allowHttpLocal);

    progress = 0.0;
    downloadedBytes = 0;
    state = downloading;
    showCard();

    // madeFolders and openedFolder go to the job as copies, for removeStaleDownloads to use.
    startJob (
        [installerToGet = installer, productKey = productId, version = release.version.toString(),
         platformKey = settings.platformKey, addressAllowed, root = settings.downloadRoot, madeHere = madeFolders,
         keep = openedFolder] (Job& worker)
        {
            auto failDownload = [&] (const juce::String& error)
            {
                post (worker,
                      [error] (UpdateChecker& self)
                      {
                          self.fail (
                              "The download didn't finish",
                              "The update could not be downloaded (" + error +
                                  "). Nothing was installed. Try again, or get the installer from the download page.");
                      });
            };

            // A refused address ends the job before any folder is made or any byte fetched.
            if (!addressAllowed)
            {
                post (worker, [] (UpdateChecker& self)
                      { self.fail ("Download refused", "The installer's address is not one we trust."); });
                return;
            }

            if (!preparePrivateRoot (root))
            {
                failDownload ("could not write to " + root.getFullPathName());
                return;
            }

            removeStaleDownloads (root, productKey, madeHere, keep);

            const auto folder = makeDownloadFolder (root, productKey);

            if (!folder.isDirectory())
            {
                failDownload ("could not write to " + root.getFullPathName());
                return;
            }

            const auto file = folder.getChildFile (installerFileName (productKey, version, platformKey));
            // The pacer starts with its last report 1000 ms back, more than the 80 ms interval, so
            // the first chunk is reported at once.
            ProgressPacer pacer (installerToGet.size, juce::Time::getMillisecondCounter());

            const auto got = worker.connection.download (
                installerToGet.url, file, installerToGet.size,
                [&] (juce::int64 total)
                {
                    // Returning false asks the download to stop once the thread is told to exit.
                    if (worker.threadShouldExit())
                        return false;

                    if (pacer.shouldReport (total, juce::Time::getMillisecondCounter()))
                    {
                        // Example: 2,600,000 of 5,200,000 bytes gives 0.5; a listed size below 1
                        // gives 0 instead of a division by zero.
                        const auto fraction =
                            installerToGet.size < 1 ? 0.0 : (double) total / (double) installerToGet.size;

                        post (worker,
                              [total, fraction] (UpdateChecker& self)
                              {
                                  self.downloadedBytes = total;
                                  self.progress = fraction;

                                  if (self.overlay != nullptr)
                                      self.overlay->refreshProgress();
                              });
                    }

                    return true;
                });

            // A stopped job removes its folder and posts nothing, since a newer state has taken
            // over.
            if (worker.stopRequested())
            {
                removeDownloadFolder (folder);
                return;
            }

            if (got.status != 200 || got.error.isNotEmpty())
            {
                removeDownloadFolder (folder);
                failDownload (got.error);
                return;
            }

            // Posted before the hash is computed, so the card shows the check while it runs.
            post (worker,
                  [] (UpdateChecker& self)
                  {
                      self.state = verifying;
                      self.showCard();
                  });

            if (!file.existsAsFile())
            {
                removeDownloadFolder (folder);
                failDownload ("the downloaded file is missing");
                return;
            }

            // Closed to changes before it is checked, so what was checked stays what is opened.
            lockDownload (file);
            // The hash can be cut short through stopRequested, so the stop check after it comes
            // before the result is used.
            const auto matches = matchesInstaller (file, installerToGet, [&worker] { return worker.stopRequested(); });

            if (worker.stopRequested())
            {
                removeDownloadFolder (folder);
                return;
            }

            // A mismatched file is deleted with its folder before the failure card shows.
            if (!matches)
            {
                removeDownloadFolder (folder);
                post (worker, [] (UpdateChecker& self) { self.hashRefused(); });
                return;
            }

            // Only a file that passed sets downloadedFile, and its folder joins madeFolders, which
            // later downloads pass to removeStaleDownloads.
            post (worker,
                  [path = file.getFullPathName(), folder] (UpdateChecker& self)
                  {
                      self.downloadedFile = path;
                      self.madeFolders.addIfNotAlreadyThere (folder);
                      self.state = ready;
                      self.showCard();
                  });
        });
}

void UpdateChecker::hashRefused()
{
    fail ("The download could not be verified",
          "It did not match the signed update information, so it was deleted and not opened. Try again, or get the "
          "installer from the download page.");
}

// Checks the saved file again before handing it over, with the card showing verifying meanwhile.
void UpdateChecker::openInstaller()
{
    state = verifying;
    showCard();

    startJob (
        [path = downloadedFile, installerToOpen = installer, launch = settings.launch] (Job& worker)
        {
            const juce::File file (path);
            const auto shouldStop = [&worker] { return worker.stopRequested(); };

            // A vanished file clears the saved path, so the old one is not offered again.
            if (!file.existsAsFile())
            {
                post (worker,
                      [path] (UpdateChecker& self)
                      {
                          self.downloadedFile.clear();
                          self.fail (platformInfo (self.settings.platformKey).handOver.notOpenedTitle,
                                     "The downloaded file is no longer at " + path +
                                         ". Try again, or get the installer from the download page.");
                      });
                return;
            }

            const auto matches = matchesInstaller (file, installerToOpen, shouldStop);

            // A stopped job posts nothing, even when the check had finished.
            if (shouldStop())
                return;

            if (!matches)
            {
                // A file that changed since it was checked is removed with its whole folder.
                removeDownloadFolder (file.getParentDirectory());
                post (worker,
                      [] (UpdateChecker& self)
                      {
                          self.downloadedFile.clear();
                          self.hashRefused();
                      });
                return;
            }

            // Opened right after the second check, on this thread, so the launcher's
            // answer can be awaited without holding up the editor.
            const auto error = launch (file, shouldStop);

            post (worker,
                  [error, path] (UpdateChecker& self)
                  {
                      if (error.isEmpty())
                      {
                          // The opened file's folder is remembered and passed to the next download
                          // as the folder to keep.
                          self.openedFolder = juce::File (path).getParentDirectory();
                          self.state = installerOpen;
                          self.showCard();
                          return;
                      }

                      self.fail (platformInfo (self.settings.platformKey).handOver.notOpenedTitle,
                                 error + ". It is saved at " + path +
                                     " -- you can open it from there, or get it from the download page.");
                  });
        });
}

void UpdateChecker::openDownloadPage()
{
    // The release's page is used only when pageSafeToOpen accepts it, and otherwise the home page.
    settings.openPage (pageSafeToOpen (release.page) ? release.page : settings.homePage);
}

//==============================================================================
void UpdateChecker::primaryClicked()
{
    // One button for each state: download, open, open the page and close, or close.
    if (state == available)
        startDownload();
    else if (state == ready)
        openInstaller();
    else if (state == failed)
    {
        openDownloadPage();
        dismiss();
    }
    else
        dismiss();
}

// A busy job is stopped before the card hides, so none of its changes arrive later.
void UpdateChecker::dismiss()
{
    if (isBusy (state))
        stopJob();

    state = hidden;
    showCard();
}

// The overlay is made once and reused. The hidden state only hides it. Any other state adds it to
// the host if it is not already there, sizes it to the host, brings it to the front without taking
// focus and lets it configure for the current state.
void UpdateChecker::showCard()
{
    if (overlay == nullptr)
    {
        overlay = std::make_unique<Overlay> (*this);

        if (lookAndFeel != nullptr)
            overlay->setLookAndFeel (lookAndFeel);
    }

    if (state == hidden)
    {
        overlay->setVisible (false);
        return;
    }

    if (overlay->getParentComponent() != &host)
        host.addChildComponent (overlay.get());

    overlay->setBounds (host.getLocalBounds());
    overlay->setVisible (true);
    overlay->toFront (false);
    overlay->configure();
}
} // namespace orlensound::update
