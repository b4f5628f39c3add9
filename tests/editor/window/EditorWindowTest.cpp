/*
 * Checks the editor window: the size it remembers across openings, how it scales a fixed 960×600
 * layout, and its delayed saving of a chosen size. It also checks where each control sits, how
 * other window shapes are filled, the settings menu, the timer's rate, and what closing shuts.
 * Tests build a TSLVProcessor and a BriselEditor, either directly or through EditorRig, and read
 * internals through EditorProbe. Tests that save a size run inside a core_test::TemporaryHome.
 * Tests that need a real desktop window skip when there is no display.
 */
#include "editor/support/EditorRig.h"
#include "editor/support/MenuRows.h"
#include "editor/window/WindowSize.h"
#include "support/DesktopInput.h"

#include <gtest/gtest.h>

#include <cmath>

using namespace editor_test;
using P = EditorProbe;

namespace
{
// Searches only the direct children of the scaled content, by component name. If no child has that
// name it returns an empty rectangle, so the comparison fails instead of crashing.
juce::Rectangle<int> boundsIn (BriselEditor& e, const juce::String& name)
{
    for (auto* child : P::content (e).getChildren())
        if (child->getName() == name)
            return child->getBounds();
    return {};
}
} // namespace

TEST (EditorWindow, OpensAtTheRememberedSize)
{
    struct Case
    {
        float stored;
        int width, height;
    };
    // The expected size is 960×600 times the stored scale: 1.25 gives 1200×750, 0.75 gives
    // 720×450, and 2.0 gives 1920×1200.
    for (const auto& c : { Case { 1.25f, 1200, 750 }, Case { 0.75f, 720, 450 }, Case { 2.0f, 1920, 1200 } })
    {
        // Each case gets its own temporary home, so one case's saved size does not reach the next.
        core_test::TemporaryHome home;
        windowsize::save ("TessalineVocals", c.stored);
        TSLVProcessor processor;
        // The new editor reads the stored scale when it is built.
        BriselEditor editor (processor);
        EXPECT_EQ (editor.getWidth(), c.width) << c.stored;
        EXPECT_EQ (editor.getHeight(), c.height) << c.stored;
    }
}

TEST (EditorWindow, ScalesItsContentAsAWholeAndTheMenusWithIt)
{
    EditorRig rig;
    auto& e = rig.e();
    EXPECT_EQ (e.getWidth(), 960); // no settings file: 960 x 600
    EXPECT_EQ (e.getHeight(), 600);

    struct Case
    {
        float asked;
        int width, height;
        float uiScale;
    };
    // 3.0 is clamped to 2× (1920×1200), while the look-and-feel's uiScale stops at 1.5. 0.5 is
    // raised to the 0.75 minimum, and 1.25 is kept as asked.
    for (const auto& c :
         { Case { 3.0f, 1920, 1200, 1.5f }, Case { 0.5f, 720, 450, 0.75f }, Case { 1.25f, 1200, 750, 1.25f } })
    {
        e.setScale (c.asked);
        EXPECT_EQ (e.getWidth(), c.width) << c.asked;
        EXPECT_EQ (e.getHeight(), c.height) << c.asked;
        // The content keeps its 960×600 logical bounds, and only its transform scales it: 1200
        // wide gives 1200/960 = 1.25.
        EXPECT_EQ (P::content (e).getBounds(), juce::Rectangle<int> (0, 0, 960, 600));
        EXPECT_EQ (P::content (e).getTransform(), juce::AffineTransform::scale ((float) c.width / 960.0f));
        EXPECT_FLOAT_EQ (P::lookAndFeel (e)->uiScale, c.uiScale);
        // The notices panel covers the whole editor, outside the scaled content.
        EXPECT_EQ (P::notices (e).getBounds(), e.getLocalBounds());
        // Menu item height is round(uiScale × 28): 0.75 gives 21 and 1.5 gives 42.
        EXPECT_EQ (e.menuOptions (e).getStandardItemHeight(), juce::roundToInt (c.uiScale * 28.0f));
    }

    auto* constrainer = e.getConstrainer();
    ASSERT_NE (constrainer, nullptr);
    // The limits match the clamping above: 720 wide is 0.75×, 1200 tall is 2×, and 1.6 is 960/600.
    EXPECT_EQ (constrainer->getMinimumWidth(), 720);
    EXPECT_EQ (constrainer->getMaximumHeight(), 1200);
    EXPECT_DOUBLE_EQ (constrainer->getFixedAspectRatio(), 1.6);
    EXPECT_TRUE (e.isResizable());
}

TEST (EditorWindow, RemembersTheSizeHalfASecondAfterResizingOrWhenClosedSooner)
{
    core_test::TemporaryHome home;
    // The file that windowsize::save writes for this plug-in name.
    const auto settings = windowsize::options ("TessalineVocals").getDefaultFile();
    TSLVProcessor processor;
    {
        BriselEditor editor (processor);
        P::tick (editor); // shown and ticking: the opening is over
        EXPECT_FALSE (settings.exists()) << "opening saves nothing";

        // Two resizes in quick succession: only the last one is saved.
        editor.setSize (1000, 625);
        editor.setSize (1100, 688);
        // Nothing is written at once. Saving waits until resizing has paused.
        EXPECT_FALSE (settings.exists());
        // Pumps messages for up to 2 s until the delayed save happens.
        core_test::pumpMessagesUntil ([&] { return settings.exists(); }, 2000);
        // 1100/960 ≈ 1.1458.
        EXPECT_NEAR (windowsize::load ("TessalineVocals"), 1100.0f / 960.0f, 1.0e-4f); // four decimals

        editor.setScale (1.5f); // closed before the half second is up
    }
    // The reopened size of 1440×900 shows that the pending 1.5 was written when the editor was
    // destroyed.
    BriselEditor reopened (processor);
    EXPECT_EQ (reopened.getWidth(), 1440);
    EXPECT_EQ (reopened.getHeight(), 900);
}

// The host's own sizing of its window while it opens is not the user's choice, and a
// plug-in that only shows itself writes nothing to the user's home.
TEST (EditorWindow, OpeningAndClosingWithoutAResizeWritesNothing)
{
    core_test::TemporaryHome home;
    const auto settings = windowsize::options ("TessalineVocals").getDefaultFile();
    TSLVProcessor processor;
    {
        BriselEditor editor (processor);
        editor.setSize (1200, 750); // the host sizes its window while opening
        editor.setSize (960, 600);
        P::tick (editor);
        editor.setSize (960, 600); // and again once shown, to the size it has
        // A predicate that stays false makes this a plain 700 ms wait, longer than the half-second
        // delay.
        core_test::pumpMessagesUntil ([] { return false; }, 700);
    }
    EXPECT_FALSE (settings.exists());

    // With a remembered size, the same: the file is not written again.
    windowsize::save ("TessalineVocals", 1.25f);
    // Records the file's modification time to detect any rewrite.
    const auto written = settings.getLastModificationTime();
    // The pause makes sure a rewrite would show a different modification time.
    juce::Thread::sleep (20);
    {
        BriselEditor editor (processor);
        P::tick (editor);
        editor.setSize (1199, 750); // a host that sizes its window back and forth once shown
        editor.setSize (1200, 750);
    }
    EXPECT_EQ (settings.getLastModificationTime(), written);
}

// A host may refuse a size the editor asks for (keeping its window's size, or sizing
// the editor back): the user's choice is still what the next opening uses.
TEST (EditorWindow, AChosenSizeTheHostRefusesIsStillRemembered)
{
    core_test::TemporaryHome home;
    windowsize::save ("TessalineVocals", 1.25f);
    TSLVProcessor processor;
    {
        BriselEditor editor (processor);
        P::tick (editor);
        ASSERT_EQ (editor.getWidth(), 1200);
        editor.setScale (1.0f);     // "100 %" from the settings menu
        // The editor is left at the host's size, not the one it asked for.
        editor.setSize (1200, 750); // the host answers with the size its window keeps
        core_test::pumpMessagesUntil ([] { return false; }, 700);
        // The window stays at the host's size.
        EXPECT_EQ (editor.getWidth(), 1200);
        // The saved scale is the user's choice, not the width the window kept.
        EXPECT_FLOAT_EQ (windowsize::load ("TessalineVocals"), 1.0f);

        editor.setScale (0.75f); // and chosen again, closed within the wait
        editor.setSize (1200, 750);
    }
    BriselEditor reopened (processor);
    // Reopening at 720 wide (0.75×) shows that the choice was saved on close, although the host
    // had sized the editor back.
    EXPECT_EQ (reopened.getWidth(), 720);
}

TEST (EditorWindow, EverythingSitsWhereTheBaseLayoutPutsIt)
{
    EditorRig rig;
    auto& e = rig.e();

    // Bounds are in the unscaled 960×600 layout's coordinates.
    const std::pair<const char*, juce::Rectangle<int>> placed[] = {
        { "Menu", { 240, 6, 28, 28 } },
        { "Save", { 272, 6, 28, 28 } },
        { "Preset", { 304, 6, 216, 28 } },
        { "Previous preset", { 524, 6, 28, 28 } },
        { "Next preset", { 556, 6, 28, 28 } },
        { "A", { 684, 6, 28, 28 } },
        { "B", { 716, 6, 28, 28 } },
        { "A>B", { 748, 6, 44, 28 } },
        { "Undo", { 804, 6, 28, 28 } },
        { "Redo", { 836, 6, 28, 28 } },
        { "Settings", { 876, 6, 28, 28 } },
        { "Help", { 908, 6, 28, 28 } },
        { "Engage", { 800, 552, 136, 40 } },
        { "Double", { 360, 558, 92, 28 } },
        { "Low Latency", { 464, 558, 120, 28 } },
        { "Key", { 336, 450, 88, 40 } },
        { "Scale", { 536, 450, 112, 40 } },
    };
    for (const auto& [name, bounds] : placed)
        EXPECT_EQ (boundsIn (e, name), bounds) << name;

    EXPECT_EQ (P::inMeter (e).getBounds(), juce::Rectangle<int> (24, 544, 120, 56));
    EXPECT_EQ (P::outMeter (e).getBounds(), juce::Rectangle<int> (212, 544, 120, 56));
    EXPECT_EQ (P::logo (e).getBounds(), juce::Rectangle<int> (280, 44, 400, 104));
    EXPECT_EQ (P::glow (e).getBounds(), juce::Rectangle<int> (300, 152, 360, 258));
    EXPECT_EQ (P::sparkleL (e).getBounds(), juce::Rectangle<int> (16, 46, 260, 160));
    EXPECT_EQ (P::sparkleR (e).getBounds(), juce::Rectangle<int> (684, 46, 260, 160));
    EXPECT_EQ (e.knobFor ("pitch")->getBounds(), juce::Rectangle<int> (53, 215, 230, 224));
    EXPECT_EQ (e.knobFor ("squeak")->getBounds(), juce::Rectangle<int> (96, 429, 144, 109));
    EXPECT_EQ (e.knobFor ("mix")->getBounds(), juce::Rectangle<int> (147, 545, 62, 55));
    // Six shades in the art.
    EXPECT_EQ (P::art (e).shades.size(), (size_t) 6);

    // The preset field lies on top of the header keys added before it; the meters
    // ignore the mouse.
    auto& children = P::content (e).getChildren();
    // A later child index is painted later, so the preset field lies over the header keys.
    EXPECT_GT (children.indexOf (&P::presetField (e)), children.indexOf (&P::headerKey (e, "Help")));
    // Both start true, so the test sees the call overwrite them.
    bool self = true, inside = true;
    P::inMeter (e).getInterceptsMouseClicks (self, inside);
    EXPECT_FALSE (self || inside);
    EXPECT_TRUE (P::content (e).isOpaque());
    EXPECT_TRUE (e.isOpaque());
    // The notices panel stays hidden until asked for. Its parent is the editor, not the scaled
    // content.
    EXPECT_FALSE (P::notices (e).isVisible());
    EXPECT_EQ (P::notices (e).getParentComponent(), &e);
}

TEST (EditorWindow, TheTitleFitsLeftOfTheHeaderKeys)
{
    EditorRig rig;
    const auto layout = P::content (rig.e()).layout();
    ASSERT_EQ (layout.texts.size(), (size_t) 2);
    const auto& title = layout.texts[0];
    const auto& subtitle = layout.texts[1];
    EXPECT_EQ (title.text, "CORVANTH");
    EXPECT_EQ (subtitle.text, "TESSALINE VOCAL EFFECT");
    EXPECT_EQ (title.area.getPosition(), juce::Point<float> (24.0f, 21.0f));
    EXPECT_EQ (title.area.getHeight(), 14.0f);
    // The subtitle ends at 234, left of the Menu key at 240.
    EXPECT_EQ (subtitle.area.getRight(), 234.0f);
    // The title's font height may vary only within this range.
    EXPECT_LE (title.font.getHeight(), 9.5f);
    EXPECT_GE (title.font.getHeight(), 7.5f);
    // The subtitle starts one space's width after the title ends.
    EXPECT_NEAR (subtitle.area.getX(), title.area.getRight() + subtitle.font.getStringWidthFloat (" "), 1.0e-3f);
    EXPECT_EQ (title.justification, juce::Justification::centredLeft);
}

TEST (EditorWindow, AWindowOfAnotherShapeShowsTheWholeLayoutCentredOnBlack)
{
    EditorRig rig;
    auto& e = rig.e();
    e.setSize (960, 700); // taller than the designed 1.6
    const auto shot = e.createComponentSnapshot (e.getLocalBounds());
    // The layout scaled to 960 wide is 600 tall. Centred in 700, this leaves 50 px bands above and
    // below, where these two pixels lie.
    EXPECT_EQ (shot.getPixelAt (480, 20).getARGB(), 0xff000000u); // above and below the layout
    EXPECT_EQ (shot.getPixelAt (480, 680).getARGB(), 0xff000000u);
    EXPECT_NE (shot.getPixelAt (480, 300).getARGB(), 0xff000000u); // the scene itself
}

// Hosts that force a window of their own shape: the whole layout fits inside it, footer
// included, centred; a window of 0 or 1 pixels leaves the layout's transform usable.
TEST (EditorWindow, TheLayoutFitsWhateverSizeTheHostGives)
{
    EditorRig rig;
    auto& e = rig.e();
    struct Case
    {
        int width, height;
        float scale;
        juce::Point<float> offset;
    };
    // Scale is min(width/960, height/600), and the leftover space is split evenly. For example,
    // 2000×600 gives scale 1 and (2000−960)/2 = 520. 1200×400 gives 2/3, a 640-wide layout, and
    // (1200−640)/2 = 280.
    const Case cases[] = {
        { 2000, 600, 1.0f, { 520.0f, 0.0f } },        { 1920, 1200, 2.0f, { 0.0f, 0.0f } },
        { 960, 1000, 1.0f, { 0.0f, 200.0f } },        { 1600, 600, 1.0f, { 320.0f, 0.0f } },
        { 1200, 400, 2.0f / 3.0f, { 280.0f, 0.0f } },
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE (juce::String (c.width) + " x " + juce::String (c.height));
        e.setSize (c.width, c.height);
        const auto t = P::content (e).getTransform();
        EXPECT_NEAR (t.mat00, c.scale, 1.0e-6f);
        EXPECT_NEAR (t.mat11, c.scale, 1.0e-6f);
        // Offsets are allowed half a pixel, which leaves room for rounding.
        EXPECT_NEAR (t.mat02, c.offset.x, 0.5f);
        EXPECT_NEAR (t.mat12, c.offset.y, 0.5f);

        // Every control the footer holds is inside the window.
        const juce::Component* footer[] = { &P::engageKey (e), &P::outMeter (e), &P::lowLatencyKey (e),
                                            e.knobFor ("mix") };
        // Each footer control's area is mapped into the editor's coordinates before the
        // containment check.
        for (const auto* c : footer)
            EXPECT_TRUE (e.getLocalBounds().contains (e.getLocalArea (c, c->getLocalBounds()))) << c->getName();
    }

    for (const int side : { 0, 1 })
    {
        SCOPED_TRACE (side);
        e.setSize (side, side);
        const auto t = P::content (e).getTransform();
        // A positive, finite determinant keeps the transform invertible even at 0 or 1 pixels, so
        // points can be mapped back into the layout.
        EXPECT_TRUE (std::isfinite (t.getDeterminant()) && t.getDeterminant() > 0.0f);
        const auto inLayout = P::content (e).getLocalPoint (&e, juce::Point<float> (0.5f, 0.5f));
        EXPECT_TRUE (std::isfinite (inLayout.x) && std::isfinite (inLayout.y));
        EXPECT_TRUE (std::isfinite (P::lookAndFeel (e)->uiScale));
        juce::Image image (juce::Image::RGB, 4, 4, true);
        juce::Graphics g (image);
        // Painting at this size must finish without a failure.
        e.paintEntireComponent (g, false);
    }
}

TEST (EditorWindow, TheSettingsMenuSizesTheWindowOpensNoticesAndTheAboutBox)
{
    // These menus and alert windows need a real desktop.
    if (!testing_support::hasDisplay())
        GTEST_SKIP() << "needs a display";

    EditorRig rig;
    auto& e = rig.e();
    juce::Component hostWindow; // the panel takes the keyboard focus, so the editor must show
    hostWindow.setSize (1920, 1200);
    testing_support::DesktopWindow window (hostWindow);
    hostWindow.addAndMakeVisible (e);
    // A usable area of 1280×800 fits 125 % (1200×750) but not 150 % (1440×900), which is why 150 %
    // is disabled.
    rig.userArea = juce::Rectangle<int> (0, 0, 1280, 800);
    auto rows = rowsOf (e.buildSettingsMenu());
    EXPECT_TRUE (find (rows, "125 %")->enabled);
    EXPECT_FALSE (find (rows, "150 %")->enabled);
    EXPECT_TRUE (find (rows, "100 %")->ticked);

    // Settings item 300 is the 200 % size, which makes the window 1920 wide.
    e.chooseSettingsItem (300);
    EXPECT_EQ (e.getWidth(), 1920);
    rows = rowsOf (e.buildSettingsMenu());
    EXPECT_TRUE (find (rows, "200 %")->ticked);
    EXPECT_TRUE (find (rows, "200 %")->enabled); // the current size, though it does not fit
    // Ids 0, -1 and 50 match no size, so the window stays at 1920 wide.
    e.chooseSettingsItem (0);
    e.chooseSettingsItem (-1);
    e.chooseSettingsItem (50);
    EXPECT_EQ (e.getWidth(), 1920);

    // The notices item runs its own action: it opens the panel over the window.
    juce::PopupMenu::Item notices;
    const auto menu = e.buildSettingsMenu();
    // Finds the notices item by the start of its text, because it carries its own action.
    for (juce::PopupMenu::MenuItemIterator it (menu); it.next();)
        if (it.getItem().text.startsWith ("Third-party notices"))
            notices = it.getItem();
    ASSERT_NE (notices.action, nullptr);
    notices.action();
    EXPECT_TRUE (P::notices (e).isVisible());
    P::notices (e).dismiss();

    // Settings item 1 opens the about box.
    e.chooseSettingsItem (1);
    const auto alerts = openAlerts();
    ASSERT_EQ (alerts.size(), 1);
    EXPECT_EQ (alerts[0]->getName(), "Corvanth Tessaline Vocal Effect Free Demo");
    EXPECT_EQ (alertMessage (*alerts[0]), "Version 1.0.0\nOrlen Sound\norlensound.com");
    EXPECT_EQ (alertButtons (*alerts[0]), juce::StringArray ("OK"));
    EXPECT_EQ (&alerts[0]->getLookAndFeel(), P::lookAndFeel (e));
    // Escape must be handled by the alert, and the pump that follows lets it close.
    EXPECT_TRUE (static_cast<juce::Component*> (alerts[0])->keyPressed (juce::KeyPress (juce::KeyPress::escapeKey)));
    core_test::pumpPendingMessages();
    EXPECT_TRUE (openAlerts().isEmpty());
}

TEST (EditorWindow, TheTimerRunsOnlyWhileShowingAtTheRateTheSizeAndTheOutputAsk)
{
    if (!testing_support::hasDisplay())
        GTEST_SKIP() << "needs a display";

    EditorRig rig;
    auto& e = rig.e();
    // A rig that is not yet shown runs no timer.
    EXPECT_FALSE (P::timerRunning (e));

    // The host's window holds the editor.
    juce::Component hostWindow;
    hostWindow.setSize (960, 600);
    testing_support::DesktopWindow window (hostWindow);
    hostWindow.addAndMakeVisible (e);
    // 33 ms at 960 logical pixels on a 1× display.
    EXPECT_EQ (P::timerInterval (e), 33);

    rig.displayScale = 2.0;
    e.resized();
    // Scale 2 makes the same window 1920 physical pixels wide, so the timer slows to 66 ms.
    EXPECT_EQ (P::timerInterval (e), 66); // 1920 physical pixels wide

    rig.displayScale = 1.0;
    e.resized();
    EXPECT_EQ (P::timerInterval (e), 33);

    // Ticks up to 40 times, stopping as soon as the idle interval of 250 ms is reached.
    for (int i = 0; i < 40 && P::timerInterval (e) != 250; ++i)
        rig.tickAfter (33.0);
    EXPECT_EQ (P::timerInterval (e), 250); // silent for over a second

    // Even 0.001 (-60 dBFS) of output counts as sound and brings the fast rate back.
    rig.setOutputPeaks (0.001f, 0.0f);
    rig.tickAfter (250.0);
    EXPECT_EQ (P::timerInterval (e), 33);

    e.setVisible (false);
    // Hiding the editor stops the timer, and removing it from the host's window does as well.
    EXPECT_FALSE (P::timerRunning (e));
    e.setVisible (true);
    EXPECT_TRUE (P::timerRunning (e));
    hostWindow.removeChildComponent (&e);
    EXPECT_FALSE (P::timerRunning (e));
}

TEST (EditorWindow, ClosingShutsItsOwnMenusAndAlertsButNotOthers)
{
    if (!testing_support::hasDisplay())
        GTEST_SKIP() << "needs a display";

    EditorRig rig;
    EditorRig other;
    juce::Component hostWindow, otherHostWindow;
    for (auto* host : { &hostWindow, &otherHostWindow })
        host->setSize (960, 600);
    testing_support::DesktopWindow window (hostWindow);
    testing_support::DesktopWindow otherWindow (otherHostWindow);
    hostWindow.addAndMakeVisible (rig.e());
    otherHostWindow.addAndMakeVisible (other.e());

    // Counts the visible desktop components named "menu" that use a given look-and-feel, so each
    // editor's menus are counted apart.
    const auto menus = [] (juce::LookAndFeel* lookAndFeel)
    {
        int count = 0;
        auto& desktop = juce::Desktop::getInstance();
        for (int i = 0; i < desktop.getNumComponents(); ++i)
            if (auto* c = desktop.getComponent (i);
                c->getName() == "menu" && c->isVisible() && &c->getLookAndFeel() == lookAndFeel)
                ++count;
        return count;
    };

    // This editor opens its main menu and the other opens its settings menu. The about box then
    // comes from this editor.
    rig.e().headerKeyClicked ("Menu");
    other.e().headerKeyClicked ("Settings");
    rig.e().chooseSettingsItem (1); // the about box
    core_test::pumpPendingMessages();
    auto* ours = P::lookAndFeel (rig.e());
    auto* theirs = P::lookAndFeel (other.e());
    EXPECT_EQ (menus (ours), 1);
    EXPECT_EQ (menus (theirs), 1);
    EXPECT_EQ (openAlerts().size(), 1);

    const auto visibleMenus = []
    {
        int count = 0;
        auto& desktop = juce::Desktop::getInstance();
        for (int i = 0; i < desktop.getNumComponents(); ++i)
            count += desktop.getComponent (i)->getName() == "menu" && desktop.getComponent (i)->isVisible() ? 1 : 0;
        return count;
    };
    EXPECT_EQ (visibleMenus(), 2);

    // Destroying this editor closes its own menu and the about box, while the other editor's menu
    // stays open.
    rig.editor.reset(); // its look-and-feel goes with it
    EXPECT_TRUE (openAlerts().isEmpty());
    EXPECT_EQ (visibleMenus(), 1);
    EXPECT_EQ (menus (theirs), 1);
    core_test::pumpPendingMessages();
    // The other menu is still open after the pending messages run.
    EXPECT_EQ (menus (theirs), 1);
    // Closes the remaining menu so it does not outlive the test.
    juce::PopupMenu::dismissAllActiveMenus();
    core_test::pumpPendingMessages();
}
