#pragma once

#include "update/Connection.h"
#include "update/UpdateList.h"
#include "update/UpdateSettings.h"

#include <juce_gui_basics/juce_gui_basics.h>

#include <functional>
#include <memory>

namespace orlensound::update
{
// The check-for-updates flow: fetches and verifies the signed update list, offers
// a newer release, downloads and verifies its installer and hands it to the system.
// Network and file work runs on one worker job at a time; results come back to the
// message thread and apply only while they belong to the current job. Its card
// covers the host component until it is dismissed.
class UpdateChecker : public juce::ComponentListener
{
public:
    enum State : int
    {
        hidden = 0,
        checking = 1,
        upToDate = 2,
        available = 3,
        downloading = 4,
        verifying = 5,
        ready = 6,
        installerOpen = 7,
        failed = 8,
    };

    class Overlay;
    class Job;

    UpdateChecker (const juce::String& productId, const juce::String& currentVersion, juce::Component& host,
                   juce::LookAndFeel* lookAndFeel, UpdateSettings settings = {});
    ~UpdateChecker() override;

    // Starts a check, or brings the card back while a job runs.
    void checkNow();

    State getState() const { return state; }

    // The address rules applied to the update list's own address.
    static bool urlAllowedForManifest (const juce::String& address, bool allowHttpLocal);

    void componentMovedOrResized (juce::Component& component, bool wasMoved, bool wasResized) override;

private:
    friend struct UpdateCheckerProbe; // tests and the card screenshot tool

    using Body = std::function<void (Job&)>;
    using Change = std::function<void (UpdateChecker&)>;

    static bool isBusy (int state) { return state == checking || state == downloading || state == verifying; }

    void showCard();
    void startJob (Body body);
    void stopJob();
    // Asks the job to stop and waits up to waitMs; a job still running then ends by itself.
    void stopJob (int waitMs);
    // Called on the job's thread: queues the change for the message thread, where it
    // is applied only while the checker lives and the job is still its current one.
    static void post (const Job& job, Change change);

    void checked (const Verdict& verdict, const juce::String& platformKey, const std::optional<Version>& systemVersion);
    void fail (const juce::String& title, const juce::String& body);
    void startDownload();
    void openInstaller();
    void openDownloadPage();
    void hashRefused();
    void primaryClicked();
    void dismiss();
    bool escapeDismisses() const { return state != verifying; }

    const juce::String productId;
    const juce::String currentVersion;
    juce::Component& host;
    juce::LookAndFeel* lookAndFeel = nullptr;
    const UpdateSettings settings;

    State state = hidden;
    Release release;
    Installer installer;
    juce::StringArray allowedHosts;
    juce::String downloadedFile;
    double progress = 0.0;
    juce::int64 downloadedBytes = 0;
    juce::String cardTitle, cardBody;

    // Download folders this checker made and still knows about, and the one whose
    // installer it opened (which is never cleaned up from here).
    juce::Array<juce::File> madeFolders;
    juce::File openedFolder;

    std::unique_ptr<Overlay> overlay;
    std::unique_ptr<Job> job;
    int generation = 0;

    JUCE_DECLARE_WEAK_REFERENCEABLE (UpdateChecker)
    JUCE_DECLARE_NON_COPYABLE (UpdateChecker)
};

class UpdateChecker::Job : public juce::Thread
{
public:
    Job (Body work, int jobGeneration, juce::WeakReference<UpdateChecker> checker);
    ~Job() override;

    void run() override;

    // True when the job has been asked to stop, by its thread's exit signal or by
    // its connection being cancelled.
    bool stopRequested() const { return threadShouldExit() || connection.isCancelled(); }

    Body body;
    const int generation;
    const juce::WeakReference<UpdateChecker> owner; // only for hand-backs
    Connection connection;
};
} // namespace orlensound::update
