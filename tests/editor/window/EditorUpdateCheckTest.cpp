#include "ModuleThreads.h"
#include "editor/support/EditorRig.h"
#include "editor/support/MenuRows.h"
#include "editor/window/EditorTexts.h"
#include "update/Platform.h"
#include "update/UpdateOverlay.h"

// The core and update test helpers each declare JUCE's message pump.
#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Wredundant-decls"
#include "update/support/CheckerRig.h"
#pragma GCC diagnostic pop

#include <gtest/gtest.h>

using namespace editor_test;
using P = EditorProbe;
using State = orlensound::update::UpdateChecker::State;
using update_test::CheckerRig;
using Probe = orlensound::update::UpdateCheckerProbe;

namespace
{
/** An editor whose update checker talks to the local test server. */
struct UpdateRig
{
    CheckerRig server;
    EditorRig editor { [this] (brisel::EditorServices& s) { s.updates = server.settings(); } };

    orlensound::update::UpdateChecker& checker() { return P::updates (editor.e()); }
    orlensound::update::UpdateChecker::Overlay* card() { return Probe::overlay (checker()); }

    bool reaches (State state) { return CheckerRig::waitForState (checker(), state); }
};
} // namespace

TEST (EditorUpdateCheck, CheckForUpdatesWalksTheCardThroughEveryStateToTheHandOver)
{
    UpdateRig rig;
    auto& e = rig.editor.e();
    const auto installer = CheckerRig::installerBytes (300000);
    rig.server.publish ("2.0.0", installer);
    rig.server.serveInstaller (installer, 32768, 2);

    // The menu item is the one with the update id.
    const auto rows = rowsOf (e.buildMainMenu (true));
    EXPECT_EQ (find (rows, "Check for updates" + brisel::texts::ellipsis)->id, 20005);

    e.chooseMainItem (20005);
    EXPECT_EQ (rig.checker().getState(), State::checking);
    auto* card = rig.card();
    ASSERT_NE (card, nullptr);
    EXPECT_EQ (card->getParentComponent(), &e); // over the window, not inside the scaled content
    EXPECT_EQ (card->getBounds(), e.getLocalBounds());
    EXPECT_TRUE (card->isVisible());
    EXPECT_EQ (&card->getLookAndFeel(), P::lookAndFeel (e));
    EXPECT_EQ (Probe::title (*card).getText(), "Checking for updates" + brisel::texts::ellipsis);

    ASSERT_TRUE (rig.reaches (State::available));
    EXPECT_EQ (Probe::title (*card).getText(), "Version 2.0.0 is available");
    const auto& texts = orlensound::update::platformInfo (orlensound::update::thisPlatformKey()).handOver;
    EXPECT_EQ (Probe::primaryButton (*card).getButtonText(), texts.downloadButton); // "Download" on Linux

    // The card follows the window's size.
    e.setScale (1.5f);
    EXPECT_EQ (card->getBounds(), juce::Rectangle<int> (0, 0, 1440, 900));

    Probe::primary (rig.checker());
    ASSERT_TRUE (rig.reaches (State::ready));
    EXPECT_EQ (Probe::title (*card).getText(), texts.readyTitle);
    Probe::primary (rig.checker());
    ASSERT_TRUE (rig.reaches (State::installerOpen));
    EXPECT_EQ (rig.server.launched.size(), 1);

    Probe::primary (rig.checker());
    EXPECT_EQ (rig.checker().getState(), State::hidden);
    EXPECT_FALSE (card->isVisible());
}

TEST (EditorUpdateCheck, UpToDateAndFailureCards)
{
    {
        UpdateRig rig;
        rig.server.publish ("1.0.0", CheckerRig::installerBytes (100));
        rig.editor.e().chooseMainItem (20005);
        ASSERT_TRUE (rig.reaches (State::upToDate));
        EXPECT_EQ (Probe::title (*rig.card()).getText(), "You're up to date (1.0.0)");
    }
    {
        UpdateRig rig; // nothing published: the server answers 404
        rig.editor.e().chooseMainItem (20005);
        ASSERT_TRUE (rig.reaches (State::failed));
        EXPECT_EQ (Probe::title (*rig.card()).getText(), "Couldn't check for updates");
        EXPECT_EQ (Probe::primaryButton (*rig.card()).getButtonText(), "Open download page");
        Probe::primary (rig.checker());
        EXPECT_EQ (rig.server.pagesOpened.size(), 1);
    }
}

// The host waits for a closing editor on its message thread: closing returns at once and
// the download stops in the background, leaving no folder and no thread behind.
TEST (EditorUpdateCheck, ClosingTheEditorDuringADownloadReturnsAtOnceAndTheJobStopsBehind)
{
    UpdateRig rig;
    const auto installer = CheckerRig::installerBytes (400000);
    rig.server.publish ("2.0.0", installer);
    rig.server.serveInstaller (installer, 4096, 20); // slow: about two seconds
    ASSERT_TRUE (CheckerRig::checkAndStartDownload (rig.checker()));
    ASSERT_EQ (rig.checker().getState(), State::downloading);
    ASSERT_TRUE (update_test::pumpUntil ([&] { return !rig.server.downloadFolders().isEmpty(); }, 5000));

    const auto started = juce::Time::getMillisecondCounterHiRes();
    rig.editor.editor.reset();
    EXPECT_LT (juce::Time::getMillisecondCounterHiRes() - started, 100.0);

    EXPECT_TRUE (tslv::moduleThreads::waitForAll (8000)) << "the job ended by itself";
    update_test::pumpFor (100); // its hand-backs find no checker
    EXPECT_TRUE (rig.server.downloadFolders().isEmpty());
}
