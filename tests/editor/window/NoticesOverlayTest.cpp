// The notices panel on a stand-in editor: its card geometry, what opening builds and
// shows, every way of closing it (Escape also after clicking into the text), the
// deferred freeing of its children, and the settings-menu item that opens it.

#include "editor/window/NoticesOverlay.h"
#include "support/DesktopInput.h"
#include "support/SourceTree.h"
#include "update/support/MessagePump.h"

#include <gtest/gtest.h>

namespace
{
using orlennotices::Overlay;
using testing_support::DesktopWindow;
using testing_support::hasDisplay;

// The editor's wiring: the panel a hidden child covering the whole window.
struct StandInEditor : juce::Component
{
    // The overlay under test, added as a hidden child so it starts closed.
    Overlay notices;

    // Wanting keyboard focus lets the editor take the focus back when the panel closes, which the
    // Escape test checks. The default 960 x 600 size is also one of the geometry rows.
    explicit StandInEditor (int width = 960, int height = 600)
    {
        setWantsKeyboardFocus (true);
        addChildComponent (notices);
        setSize (width, height);
    }

    // Keeps the overlay covering the whole window; the geometry test resizes the editor and
    // expects the card's children to follow.
    void resized() override { notices.setBounds (getLocalBounds()); }
};

// Returns the first text editor among the overlay's children. It returns null while the panel
// holds none, which is the case before opening and after the clean-up.
juce::TextEditor* textViewOf (Overlay& overlay)
{
    for (auto* child : overlay.getChildren())
        if (auto* view = dynamic_cast<juce::TextEditor*> (child))
            return view;
    return nullptr;
}

// Finds the Close button the same way, or null.
juce::TextButton* closeButtonOf (Overlay& overlay)
{
    for (auto* child : overlay.getChildren())
        if (auto* button = dynamic_cast<juce::TextButton*> (child))
            return button;
    return nullptr;
}

// Runs the deferred clean-up that a dismissal queues.
void runQueuedMessages() { update_test::pumpFor (50); }

TEST (NoticesOverlay, CardGeometryAtEveryWindowSize)
{
    struct Row
    {
        int width, height;
        juce::Rectangle<int> card, view, close;
    };
    // The card is the window less 20 pixels on each side, at most 720 x 560 and at least 200 x
    // 160, centred. At 960 x 600 that gives x (960 - 720) / 2 = 120 and y (600 - 560) / 2 = 20.
    // The view is inset 16 pixels at the sides, 44 at the top and 56 at the bottom, so 688 x 460
    // at 136, 64. Close is 96 x 28, placed 16 from the right and 18 from the bottom: 120 + 720 -
    // 16 - 96 = 728.
    const Row rows[] = {
        { 720, 450, { 20, 20, 680, 410 }, { 36, 64, 648, 310 }, { 588, 384, 96, 28 } },
        { 960, 600, { 120, 20, 720, 560 }, { 136, 64, 688, 460 }, { 728, 534, 96, 28 } },
        { 1920, 1200, { 600, 320, 720, 560 }, { 616, 364, 688, 460 }, { 1208, 834, 96, 28 } },
        // Smaller than the smallest card: the card keeps 200 x 160 and centres (halves truncate toward zero).
        { 150, 100, { -25, -30, 200, 160 }, { -9, 14, 168, 60 }, { 63, 84, 96, 28 } },
    };
    for (const auto& row : rows)
    {
        SCOPED_TRACE (juce::String (row.width) + " x " + juce::String (row.height));
        StandInEditor editor (row.width, row.height);
        EXPECT_EQ (editor.notices.cardBounds(), row.card);
        editor.notices.open();
        ASSERT_NE (textViewOf (editor.notices), nullptr);
        EXPECT_EQ (textViewOf (editor.notices)->getBounds(), row.view);
        EXPECT_EQ (closeButtonOf (editor.notices)->getBounds(), row.close);

        // The children follow a resize of the window.
        editor.setSize (row.width + 100, row.height + 100);
        // At the new size the view is still the card width less 16 pixels on each side.
        EXPECT_EQ (textViewOf (editor.notices)->getBounds().getWidth(), editor.notices.cardBounds().getWidth() - 32);
    }
}

TEST (NoticesOverlay, OpeningShowsTheWholeNoticesTextReadOnlyAndMonospaced)
{
    StandInEditor editor;
    EXPECT_FALSE (editor.notices.isVisible());
    EXPECT_EQ (editor.notices.getNumChildComponents(), 0) << "a closed panel holds no text";

    editor.notices.open();
    EXPECT_TRUE (editor.notices.isVisible());
    auto* view = textViewOf (editor.notices);
    auto* close = closeButtonOf (editor.notices);
    ASSERT_NE (view, nullptr);
    ASSERT_NE (close, nullptr);
    EXPECT_EQ (close->getButtonText(), "Close");

    // The shown text must equal the notices file in the source tree's Resources folder, character
    // for character.
    const auto onDisk = juce::File (testing_support::sourceTree().string())
                            .getChildFile ("Resources/THIRD-PARTY-NOTICES.txt")
                            .loadFileAsString();
    EXPECT_EQ (view->getText(), onDisk);
    EXPECT_TRUE (view->getText().startsWith ("Corvanth Tessaline Vocal Effect Free Demo - Third-party notices"));
    EXPECT_TRUE (view->isReadOnly());
    EXPECT_TRUE (view->isMultiLine());
    // The view opens at the top with no caret and no selection.
    EXPECT_FALSE (view->isCaretVisible());
    EXPECT_EQ (view->getCaretPosition(), 0);
    EXPECT_TRUE (view->getHighlightedRegion().isEmpty());

    // The text lines up in columns: the fallback monospaced face exists and is monospaced.
    const auto font = view->getFont();
    EXPECT_FLOAT_EQ (font.getHeight(), 12.0f);
    EXPECT_NE (font.getTypefacePtr(), nullptr);
    EXPECT_GT (font.getStringWidthFloat ("i"), 0.0f);
    // Ten narrow and ten wide letters measure the same only in a monospaced face.
    EXPECT_FLOAT_EQ (font.getStringWidthFloat ("iiiiiiiiii"), font.getStringWidthFloat ("WWWWWWWWWW"));
    // Lines are not wrapped: the widest rule (78 '=') is wider than the view can show at once.
    EXPECT_GT (view->getTextWidth(), font.getStringWidthFloat (juce::String::repeatedString ("=", 78)) - 1.0f);
}

TEST (NoticesOverlay, EveryWayOfClosingAndNoOtherKey)
{
    StandInEditor editor;
    auto& panel = editor.notices;
    const auto card = panel.cardBounds();

    struct Row
    {
        const char* how;
        std::function<void()> act;
        bool closes;
    };
    // Sends a mouse-down straight to the panel at a point in its own coordinates, with the panel
    // as both event and originating component, so no window is needed.
    const auto mouseAt = [&] (juce::Point<int> at)
    {
        const auto now = juce::Time::getCurrentTime();
        const juce::MouseEvent event (
            juce::Desktop::getInstance().getMainMouseSource(), at.toFloat(), {},
            juce::MouseInputSource::defaultPressure, juce::MouseInputSource::defaultOrientation,
            juce::MouseInputSource::defaultRotation, juce::MouseInputSource::defaultTiltX,
            juce::MouseInputSource::defaultTiltY, &panel, &panel, now, at.toFloat(), now, 1, false);
        panel.mouseDown (event);
    };
    // Only a plain Escape closes; Shift+Escape and Return report the key unhandled. Clicks close
    // only outside the card. getRight and getBottom are one past the last pixel, so those points
    // lie just outside, while the top-left corner is inside.
    const Row rows[] = {
        { "Escape", [&] { EXPECT_TRUE (panel.keyPressed (juce::KeyPress (juce::KeyPress::escapeKey))); }, true },
        { "Shift+Escape",
          [&] {
              EXPECT_FALSE (
                  panel.keyPressed (juce::KeyPress (juce::KeyPress::escapeKey, juce::ModifierKeys::shiftModifier, 0)));
          },
          false },
        { "Return", [&] { EXPECT_FALSE (panel.keyPressed (juce::KeyPress (juce::KeyPress::returnKey))); }, false },
        { "click in the dimmed area",
          [&] {
              mouseAt ({ 5, 300 });
          },
          true },
        { "click on the card's top-left corner", [&] { mouseAt (card.getTopLeft()); }, false },
        { "click on the title", [&] { mouseAt (card.getTopLeft() + juce::Point<int> (40, 20)); }, false },
        { "click just past the card's right edge",
          [&] {
              mouseAt ({ card.getRight(), card.getCentreY() });
          },
          true },
        { "click just below the card",
          [&] {
              mouseAt ({ card.getCentreX(), card.getBottom() });
          },
          true },
        { "the Close button",
          [&]
          {
              // The click is followed by a pump so its queued work runs before visibility is
              // checked.
              closeButtonOf (panel)->triggerClick();
              runQueuedMessages();
          },
          true },
    };
    for (const auto& row : rows)
    {
        SCOPED_TRACE (row.how);
        // Each row opens and pumps first, so any clean-up queued by the previous row has run and
        // every row starts from a freshly built panel.
        panel.open();
        runQueuedMessages();
        row.act();
        // Visibility changes at once, but children are freed only by the queued clean-up, which
        // the check after the next pump covers.
        EXPECT_EQ (panel.isVisible(), !row.closes);
        runQueuedMessages();
        EXPECT_EQ (textViewOf (panel) == nullptr, row.closes) << "children are freed only after closing";
    }
}

TEST (NoticesOverlay, ReopeningBeforeTheCleanUpKeepsTheSameTextAndScroll)
{
    StandInEditor editor;
    auto& panel = editor.notices;
    panel.open();
    auto* view = textViewOf (panel);
    // The caret at the end stands for a scrolled view, whose position must survive a quick reopen.
    view->moveCaretToEnd();
    const auto scrolled = view->getCaretPosition();

    panel.dismiss();
    panel.open(); // before the queued clean-up runs
    runQueuedMessages();
    EXPECT_TRUE (panel.isVisible());
    // Reopening before the clean-up keeps the very same text view, so the queued clean-up must
    // leave an open panel's children alone.
    EXPECT_EQ (textViewOf (panel), view);
    EXPECT_EQ (view->getCaretPosition(), scrolled);

    panel.dismiss();
    runQueuedMessages();
    // Once the clean-up has run on a closed panel, every child is gone and the next open builds
    // the view anew.
    EXPECT_EQ (panel.getNumChildComponents(), 0);
    panel.open();
    EXPECT_EQ (textViewOf (panel)->getCaretPosition(), 0) << "built afresh, from the top";
}

TEST (NoticesOverlay, ThePanelGoneBeforeItsCleanUpOrMenuActionIsHarmless)
{
    juce::PopupMenu menu;
    {
        // The editor and its panel are destroyed at the end of this block, while a clean-up is
        // still queued and the menu still holds an item bound to the panel.
        StandInEditor editor;
        editor.notices.open();
        editor.notices.dismiss();
        orlennotices::addMenuItem (menu, editor.notices);
    }
    // The queued clean-up and then the item's action run after the panel is gone; the test expects
    // neither to touch it.
    runQueuedMessages();
    juce::PopupMenu::MenuItemIterator items (menu);
    ASSERT_TRUE (items.next());
    items.getItem().action(); // the panel is gone: nothing happens
}

TEST (NoticesOverlay, MenuItemOpensThePanel)
{
    StandInEditor editor;
    juce::PopupMenu menu;
    orlennotices::addMenuItem (menu, editor.notices);

    juce::PopupMenu::MenuItemIterator items (menu);
    ASSERT_TRUE (items.next());
    const auto& item = items.getItem();
    // The text ends in a single ellipsis character, U+2026, rather than three dots, and this is
    // the only item added.
    EXPECT_EQ (item.text, juce::String::fromUTF8 ("Third-party notices\xe2\x80\xa6"));
    EXPECT_EQ (item.text.getLastCharacter(), (juce::juce_wchar) 0x2026);
    EXPECT_EQ (item.itemID, -1);
    EXPECT_TRUE (item.isEnabled);
    EXPECT_FALSE (item.isTicked);
    ASSERT_TRUE (item.action != nullptr);
    EXPECT_FALSE (items.next());

    item.action();
    EXPECT_TRUE (editor.notices.isVisible());
}

TEST (NoticesOverlay, EscapeClosesThePanelAfterClickingIntoTheText)
{
    // Focus and mouse routing need real windows, so without a display the test is skipped.
    if (!hasDisplay())
        GTEST_SKIP() << "needs a display";

    StandInEditor editor;
    DesktopWindow window (editor);
    auto& panel = editor.notices;
    panel.open();
    // Opening gives the panel the keyboard focus.
    EXPECT_TRUE (panel.hasKeyboardFocus (false));

    auto* view = textViewOf (panel);
    // A real click moves the focus into the text editor, which sees keys before the panel does;
    // Escape must still close the panel from there.
    window.click (view->getBounds().getCentre());
    ASSERT_TRUE (view->hasKeyboardFocus (true)) << "the click put the focus in the text";

    // Shift+Escape and other keys leave it open; Escape closes it and gives the focus back.
    window.press (juce::KeyPress (juce::KeyPress::escapeKey, juce::ModifierKeys::shiftModifier, 0));
    window.press (juce::KeyPress ('a'));
    EXPECT_TRUE (panel.isVisible());
    // Escape is reported handled, the panel closes, and the focus returns to the editor, which
    // accepts focus.
    EXPECT_TRUE (window.press (juce::KeyPress (juce::KeyPress::escapeKey)));
    EXPECT_FALSE (panel.isVisible());
    EXPECT_TRUE (editor.hasKeyboardFocus (false));

    // The same after clicking the Close button's neighbour, the card's blank area.
    panel.open();
    // 300, 20 from the card's corner lands on the card's blank area, which must neither close the
    // panel nor stop Escape from closing it.
    window.click (panel.cardBounds().getTopLeft() + juce::Point<int> (300, 20));
    EXPECT_TRUE (panel.isVisible());
    EXPECT_TRUE (window.press (juce::KeyPress (juce::KeyPress::escapeKey)));
    EXPECT_FALSE (panel.isVisible());
    // Lets the queued clean-up run while the editor and window still exist.
    runQueuedMessages();
}
} // namespace
