/*
 * Tests the update card that UpdateChecker draws over its host component: the texts cardTextsFor
 * picks for each state and platform, the progress line and bar values, which parts show, the
 * layout numbers and the key handling. CardRig builds a checker with a fixed-width look and feel
 * and a release filled in through UpdateCheckerProbe. show() can then put the card in any state,
 * and the probe reads back its labels, buttons, bar and bounds. sampleFacts carries the same
 * release, so texts computed from it are what the rig's card must display.
 */
#include "update/Platform.h"
#include "update/UpdateCardLayout.h"
#include "update/UpdateCardTexts.h"
#include "update/support/CheckerProbe.h"
#include "update/support/MessagePump.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <iterator>

using namespace orlensound::update;
using Probe = UpdateCheckerProbe;
using State = UpdateChecker::State;

namespace
{
// The single ellipsis character U+2026 that ends the titles of the waiting states.
const juce::String ellipsis = juce::String::charToString ((juce::juce_wchar) 0x2026);

// Gives the card's buttons chosen best widths, so the width rule can be checked exactly.
struct FixedWidthLookAndFeel : juce::LookAndFeel_V4
{
    // The two widths differ by one, so swapped primary and secondary buttons show up in the layout
    // checks.
    int primaryWidth = 72, secondaryWidth = 73;

    int getTextButtonWidthToFitText (juce::TextButton& button, int) override
    {
        // Buttons are told apart by the component ID "primary"; every other button gets the
        // secondary width.
        return button.getComponentID() == "primary" ? primaryWidth : secondaryWidth;
    }
};

// The facts behind the card that CardRig shows in a state.
CardFacts sampleFacts (int state)
{
    // Mirrors the release CardRig sets up, so cardTextsFor on these facts gives the texts the
    // rig's card shows in the same state.
    CardFacts facts;
    facts.state = state;
    facts.currentVersion = "1.0.0";
    facts.releaseName = "Tessaline Vocals";
    facts.releaseVersion = "2.0.0";
    facts.releaseNotes = "Cleaner doubling.";
    facts.failureTitle = "A title";
    facts.failureBody = "A body.";
    facts.platformKey = thisPlatformKey(); // as the checker's settings have it
    return facts;
}

struct CardRig
{
    FixedWidthLookAndFeel lookAndFeel;
    juce::Component host;
    // Declared after lookAndFeel and host, so both exist before the checker is built with them and
    // outlive it on destruction.
    UpdateChecker checker { "TessalineVocals", "1.0.0", host, &lookAndFeel };

    CardRig (int width = 960, int height = 600)
    {
        host.setSize (width, height);
        auto& release = Probe::release (checker);
        release.name = "Tessaline Vocals";
        release.version = *Version::parse ("2.0.0");
        release.notes = "Cleaner doubling.";
        // 5242880 bytes is 5 MiB, shown as 5.2 MB because the progress line divides by a million.
        Probe::installer (checker).size = 5242880;
    }

    UpdateChecker::Overlay& show (State state)
    {
        // The title and body passed here serve as the failure texts, the same ones sampleFacts
        // carries.
        Probe::show (checker, state, "A title", "A body.");
        return *Probe::overlay (checker);
    }
};
} // namespace

TEST (UpdateCardTest, TextsForEveryState)
{
    auto facts = sampleFacts (0);
    facts.platformKey = "mac-universal"; // the texts of the other platforms: HandOverTextsFollowThePlatformTable

    struct Row
    {
        int state;
        juce::String title, body, primary, secondary;
        bool notes, progress;
    };

    // State 0 shows nothing at all. Only state 3 shows the notes and only states 4 and 5 show
    // progress; state 8 shows the failure title and body as given.
    const Row rows[] = {
        { 0, "", "", "", "", false, false },
        { 1, "Checking for updates" + ellipsis, "Asking the Orlen Sound update server for the latest version.", "",
          "Cancel", false, false },
        { 2, "You're up to date (1.0.0)", "There is no newer version of Tessaline Vocals.", "OK", "", false, false },
        { 3, "Version 2.0.0 is available", "You have 1.0.0. What's new:", "Download and install", "Later", true,
          false },
        { 4, "Downloading Tessaline Vocals 2.0.0" + ellipsis, "You can keep working while it downloads.", "", "Cancel",
          false, true },
        { 5, "Checking the download" + ellipsis, "Making sure it is exactly the signed release.", "", "", false, true },
        { 6, "Close your DAW to finish",
          "The installer opens next. Save your session and quit your DAW (and any other app using Tessaline Vocals) "
          "before "
          "you click Install -- a plug-in that is in use cannot be replaced.",
          "Open the installer", "Later", false, false },
        { 7, "The installer is open",
          "Save your work, close your DAW, then follow the installer's steps. Tessaline Vocals 2.0.0 is ready the next "
          "time "
          "you open your DAW.",
          "OK", "", false, false },
        { 8, facts.failureTitle, facts.failureBody, "Open download page", "Close", false, false },
    };

    for (const auto& row : rows)
    {
        facts.state = row.state;
        const auto texts = cardTextsFor (facts);
        SCOPED_TRACE (row.state);
        EXPECT_EQ (texts.title, row.title);
        EXPECT_EQ (texts.body, row.body);
        EXPECT_EQ (texts.primary, row.primary);
        EXPECT_EQ (texts.secondary, row.secondary);
        EXPECT_EQ (texts.showNotes, row.notes);
        EXPECT_EQ (texts.showProgress, row.progress);
        // The notes text is filled in for every state, even where showNotes is false.
        EXPECT_EQ (texts.notes, "Cleaner doubling.");
    }

    // Without a release (nothing listed for this product) the card names "this plug-in".
    facts.releaseName = {};
    facts.releaseNotes = {};
    facts.state = 2;
    // Without a release name the body falls back to a generic wording.
    EXPECT_EQ (cardTextsFor (facts).body, "There is no newer version of this plug-in.");
    facts.state = 3;
    // Without notes a placeholder replaces the empty text.
    EXPECT_EQ (cardTextsFor (facts).notes, "(No release notes.)");
}

TEST (UpdateCardTest, HandOverTextsFollowThePlatformTable)
{
    // What the card says once the download is checked: macOS and Windows open an installer,
    // Linux opens the folder that holds the archive.
    struct Row
    {
        const char* key;
        juce::String download, readyTitle, readyBody, open, openedTitle, openedBody;
    };

    const juce::String installerReady ("The installer opens next. Save your session and quit your DAW (and any other "
                                       "app using Tessaline Vocals) before you click Install -- a plug-in that is in "
                                       "use cannot be replaced.");
    const juce::String installerOpened ("Save your work, close your DAW, then follow the installer's steps. Tessaline "
                                        "Vocals 2.0.0 is ready the next time you open your DAW.");
    const Row rows[] = {
        { "mac-universal", "Download and install", "Close your DAW to finish", installerReady, "Open the installer",
          "The installer is open", installerOpened },
        { "win-x64", "Download and install", "Close your DAW to finish", installerReady, "Open the installer",
          "The installer is open", installerOpened },
        { "linux-x64", "Download", "The download is ready",
          "Its folder opens next. Save your session and quit your DAW (and any other app using Tessaline Vocals) "
          "before you unpack it over the plug-in you have -- a plug-in that is in use cannot be replaced.",
          "Open the folder", "The download's folder is open",
          "Save your work and close your DAW, then unpack the download and put Tessaline Vocals in place of the one "
          "you have. Tessaline Vocals 2.0.0 is ready the next time you open your DAW." },
    };

    // The table must cover exactly the known platforms, so a platform added without its texts
    // fails here.
    ASSERT_EQ (knownPlatforms().size(), std::size (rows));
    for (const auto& platform : knownPlatforms())
    {
        SCOPED_TRACE (platform.key);
        // Rows are found by key rather than position, so the order of knownPlatforms does not
        // matter.
        const auto row = std::find_if (std::begin (rows), std::end (rows),
                                       [&] (const Row& r) { return juce::String (r.key) == platform.key; });
        ASSERT_NE (row, std::end (rows));

        auto facts = sampleFacts (3);
        facts.platformKey = platform.key;
        EXPECT_EQ (cardTextsFor (facts).primary, row->download);

        facts.state = 6;
        auto texts = cardTextsFor (facts);
        EXPECT_EQ (texts.title, row->readyTitle);
        EXPECT_EQ (texts.body, row->readyBody);
        EXPECT_EQ (texts.primary, row->open);
        // The secondary text is the same on every platform, so it is not part of the table.
        EXPECT_EQ (texts.secondary, "Later");

        facts.state = 7;
        texts = cardTextsFor (facts);
        EXPECT_EQ (texts.title, row->openedTitle);
        EXPECT_EQ (texts.body, row->openedBody);
        EXPECT_EQ (texts.primary, "OK");
    }

    // notOpenedTitle does not come through cardTextsFor in this test, so it is read straight from
    // the platform table.
    EXPECT_STREQ (platformInfo ("mac-universal").handOver.notOpenedTitle, "The installer didn't open");
    EXPECT_STREQ (platformInfo ("win-x64").handOver.notOpenedTitle, "The installer didn't open");
    EXPECT_STREQ (platformInfo ("linux-x64").handOver.notOpenedTitle, "The download's folder didn't open");

    // The card shows the texts of the checker's platform.
    CardRig rig;
    auto& overlay = rig.show (State::ready);
    // Compared with thisPlatformKey's entry rather than a fixed text, so the check holds on
    // whichever platform runs the test.
    EXPECT_EQ (Probe::primaryButton (overlay).getButtonText(),
               juce::String (platformInfo (thisPlatformKey()).handOver.openButton));
}

TEST (UpdateCardTest, ProgressLineAndBar)
{
    // Bytes are divided by 1,000,000 and shown with one decimal: 2621440 gives 2.6 and 5242880
    // gives 5.2.
    EXPECT_EQ (progressLineFor (4, 2621440, 5242880), "2.6 of 5.2 MB");
    // 1000 bytes is 0.001 MB, which rounds to 0.0.
    EXPECT_EQ (progressLineFor (4, 0, 1000), "0.0 of 0.0 MB");
    EXPECT_EQ (progressLineFor (4, 12000000, 12000000), "12.0 of 12.0 MB");
    // While verifying, the line no longer depends on the byte counts.
    EXPECT_EQ (progressLineFor (5, 1, 2), "Checking size and checksum" + ellipsis);
    EXPECT_DOUBLE_EQ (barValueFor (4, 0.5), 0.5);
    // While verifying, the bar gets -1 instead of the fraction, so it shows no amount.
    EXPECT_DOUBLE_EQ (barValueFor (5, 0.5), -1.0);

    CardRig rig;
    auto& overlay = rig.show (State::downloading);
    // Takes the bytes received and the fraction; the shown overlay must pick both up.
    Probe::setProgress (rig.checker, 2621440, 0.5);
    EXPECT_DOUBLE_EQ (Probe::bar (overlay).value, 0.5);
    EXPECT_EQ (Probe::progressLine (overlay).getText(), "2.6 of 5.2 MB");

    rig.show (State::verifying);
    // Only a value below zero is required here; the exact -1 comes from barValueFor above.
    EXPECT_LT (Probe::bar (overlay).value, 0.0);
    EXPECT_EQ (Probe::progressLine (overlay).getText(), "Checking size and checksum" + ellipsis);
}

TEST (UpdateCardTest, BarWithoutAnAmountAnimatesOnlyWhileItShows)
{
    CardRig rig;
    // The bar only animates once it is drawn, so the host needs a real window on the desktop and
    // must be visible.
    rig.host.addToDesktop (0);
    rig.host.setVisible (true);
    auto& overlay = rig.show (State::verifying);
    auto& bar = Probe::bar (overlay);

    // Drawn without an amount, the bar starts its own timer ...
    ASSERT_TRUE (update_test::pumpUntil ([&] { return bar.isAnimating(); }, 5000));

    // ... and stops it once it shows an amount again,
    rig.show (State::downloading);
    // Changing state reuses the same overlay and bar, so one bar reference follows every change.
    EXPECT_TRUE (update_test::pumpUntil ([&] { return !bar.isAnimating(); }, 2000));

    // or is no longer showing.
    rig.show (State::verifying);
    ASSERT_TRUE (update_test::pumpUntil ([&] { return bar.isAnimating(); }, 5000));
    rig.show (State::ready);
    // Ready hides the bar, which stops it animating.
    EXPECT_TRUE (update_test::pumpUntil ([&] { return !bar.isAnimating(); }, 2000));

    rig.show (State::verifying);
    ASSERT_TRUE (update_test::pumpUntil ([&] { return bar.isAnimating(); }, 5000));
    rig.host.setVisible (false);
    // Hiding the host hides the bar too, without any change of state.
    EXPECT_TRUE (update_test::pumpUntil ([&] { return !bar.isAnimating(); }, 2000));
}

TEST (UpdateCardTest, ConfigureShowsWhatTheStateAsks)
{
    CardRig rig;

    // Every state but hidden, which hides the card instead of filling it and is checked after the
    // loop.
    for (auto state : { State::checking, State::upToDate, State::available, State::downloading, State::verifying,
                        State::ready, State::installerOpen, State::failed })
    {
        SCOPED_TRACE ((int) state);
        auto& overlay = rig.show (state);

        // sampleFacts takes the state as an int, into which State converts.
        const auto texts = cardTextsFor (sampleFacts (state));

        EXPECT_TRUE (overlay.isVisible());
        EXPECT_EQ (Probe::title (overlay).getText(), texts.title);
        EXPECT_EQ (Probe::body (overlay).getText(), texts.body);
        EXPECT_EQ (Probe::primaryButton (overlay).getButtonText(), texts.primary);
        EXPECT_EQ (Probe::secondaryButton (overlay).getButtonText(), texts.secondary);
        // A button is shown exactly when its text is not empty.
        EXPECT_EQ (Probe::primaryButton (overlay).isVisible(), texts.primary.isNotEmpty());
        EXPECT_EQ (Probe::secondaryButton (overlay).isVisible(), texts.secondary.isNotEmpty());
        EXPECT_EQ (Probe::notes (overlay).isVisible(), texts.showNotes);
        EXPECT_EQ (Probe::bar (overlay).isVisible(), texts.showProgress);
        EXPECT_EQ (Probe::progressLine (overlay).isVisible(), texts.showProgress);
        EXPECT_EQ (Probe::notes (overlay).getText(), "Cleaner doubling.");
    }

    Probe::show (rig.checker, State::hidden);
    EXPECT_FALSE (Probe::overlay (rig.checker)->isVisible());
}

TEST (UpdateCardTest, LayoutNumbers)
{
    {
        CardRig rig;
        // The ready state is used because it shows both buttons.
        auto& overlay = rig.show (State::ready); // both buttons
        const auto card = Probe::card (overlay);
        EXPECT_EQ (card.getWidth(), 460); // 492 - 32
        // Centred in the 960-wide host: (960 - 460) / 2 = 250.
        EXPECT_EQ (card.getX(), 250);

        const auto& title = Probe::title (overlay);
        const auto& body = Probe::body (overlay);
        EXPECT_EQ (title.getX(), card.getX() + 22);
        EXPECT_EQ (title.getY(), card.getY() + 22);
        // The text column is the card width minus 22 on each side: 460 - 44 = 416.
        EXPECT_EQ (title.getWidth(), 416); // the text column: 492 - 76
        EXPECT_EQ (body.getY(), title.getBottom() + 8);
        // 44 is the 22 of padding above and below; from the body's bottom to the padding, 54 holds
        // the 34-high button row and the 20 above it.
        EXPECT_EQ (card.getHeight(), title.getHeight() + body.getHeight() + 8 + 54 + 44);
        // Centred vertically in the 600-high host.
        EXPECT_EQ (card.getY(), 300 - card.getHeight() / 2);

        const auto& primary = Probe::primaryButton (overlay);
        const auto& secondary = Probe::secondaryButton (overlay);
        // These results fit the rule shown at the end: the best width plus 24, never less than 96.
        EXPECT_EQ (primary.getWidth(), 96) << "best width 72";
        EXPECT_EQ (secondary.getWidth(), 97) << "best width 73";
        EXPECT_EQ (primary.getHeight(), 34);
        EXPECT_EQ (primary.getRight(), card.getRight() - 22);
        EXPECT_EQ (primary.getBottom(), card.getBottom() - 22);
        EXPECT_EQ (secondary.getRight(), primary.getX() - 10);
    }

    {
        CardRig rig;
        rig.lookAndFeel.secondaryWidth = 150;
        auto& overlay = rig.show (State::checking); // secondary only
        const auto card = Probe::card (overlay);
        const auto& secondary = Probe::secondaryButton (overlay);
        // The right edge keeps the 10-wide gap that would sit beside a primary button.
        EXPECT_EQ (secondary.getRight(), card.getRight() - 22 - 10) << "the gap stays without the primary";
        // A best width of 150 gives 150 + 24 = 174.
        EXPECT_EQ (secondary.getWidth(), 174);
    }

    {
        CardRig rig (400, 600); // narrow
        auto& overlay = rig.show (State::available);
        const auto card = Probe::card (overlay);
        // In a 400-wide host the card takes all but 16 on each side: 400 - 32 = 368, starting at
        // 16.
        EXPECT_EQ (card.getWidth(), 368);
        EXPECT_EQ (card.getX(), 16);
        // The notes span the card less its padding: 368 - 44 = 324.
        EXPECT_EQ (Probe::notes (overlay).getWidth(), 324);

        // Room to spare: the notes take 150 - 10.
        EXPECT_EQ (Probe::notes (overlay).getHeight(), 140);
        EXPECT_EQ (Probe::notes (overlay).getY(), Probe::body (overlay).getBottom() + 10);
    }

    {
        CardRig rig (960, 150); // a very short editor
        auto& overlay = rig.show (State::available);
        const auto card = Probe::card (overlay);
        // The card keeps the same 16 margin above and below, so it is at most 150 - 32 = 118 high.
        EXPECT_LE (card.getHeight(), 150 - 32);
        EXPECT_EQ (Probe::notes (overlay).isVisible(), true);

        const auto inner = card.reduced (22);
        const auto& primary = Probe::primaryButton (overlay);
        EXPECT_EQ (primary.getBottom(), inner.getBottom()) << "the button row stays at the bottom";
        // The button keeps its 34 height unless the inner area is lower than that.
        EXPECT_EQ (primary.getHeight(), juce::jmin (34, inner.getHeight()));

        // The stacked parts never run past the inner area; the last ones shrink first.
        for (auto* part : std::initializer_list<juce::Component*> { &Probe::title (overlay), &Probe::body (overlay),
                                                                    &Probe::notes (overlay) })
            EXPECT_LE (part->getBottom(), inner.getBottom());
        // The notes stay visible, limited to 48 in this height.
        EXPECT_LE (Probe::notes (overlay).getHeight(), 48);
    }

    // The width rule itself.
    EXPECT_EQ (cardButtonWidth (72), 96);
    EXPECT_EQ (cardButtonWidth (73), 97);
    // Even a zero best width gives the 96 minimum.
    EXPECT_EQ (cardButtonWidth (0), 96);
}

TEST (UpdateCardTest, KeysAreSwallowedAndEscapeDismissesExceptWhileChecking)
{
    CardRig rig;
    auto& overlay = rig.show (State::verifying);
    // keyPressed returns true for every key, so none reaches the host behind the card.
    EXPECT_TRUE (overlay.keyPressed (juce::KeyPress (juce::KeyPress::escapeKey)));
    EXPECT_EQ (rig.checker.getState(), State::verifying) << "Escape does nothing while the download is checked";

    rig.show (State::upToDate);
    EXPECT_TRUE (overlay.keyPressed (juce::KeyPress ('a')));
    EXPECT_EQ (rig.checker.getState(), State::upToDate);
    // Escape in any other state hides the card and sets the state to hidden.
    EXPECT_TRUE (overlay.keyPressed (juce::KeyPress (juce::KeyPress::escapeKey)));
    EXPECT_EQ (rig.checker.getState(), State::hidden);
    EXPECT_FALSE (overlay.isVisible());

    rig.show (State::failed);
    // triggerClick delivers the click through the message loop, so the hidden state is awaited
    // with pumpUntil.
    Probe::secondaryButton (overlay).triggerClick();
    EXPECT_TRUE (update_test::pumpUntil ([&] { return rig.checker.getState() == State::hidden; }, 2000))
        << "Close dismisses";
}

TEST (UpdateCardTest, FollowsTheHostsSize)
{
    CardRig rig;
    auto& overlay = rig.show (State::upToDate);
    rig.host.setSize (1200, 750);
    // The overlay follows the host's size and covers all of it.
    EXPECT_EQ (overlay.getBounds(), juce::Rectangle<int> (0, 0, 1200, 750));
    // The card keeps its 460 width, since a wider host only adds margin.
    EXPECT_EQ (Probe::card (overlay).getWidth(), 460);
}
