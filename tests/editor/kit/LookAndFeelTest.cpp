// The editor's look-and-feel: popup-menu metrics at the window's scales, which
// buttons are drawn as primary, how menu items and buttons are painted, and where
// tooltips open near the window's edges.

#include "editor/kit/LookAndFeel.h"
#include "editor/kit/Palette.h"
#include "update/support/CheckerProbe.h"

#include <gtest/gtest.h>

#include <functional>

namespace
{
using brisel::palette;

const juce::Colour backdrop { 0xff0000ff }; // a colour the look-and-feel never paints

// The image is filled with the backdrop before draw runs, so a test can tell painted pixels from
// untouched ones.
juce::Image render (int width, int height, const std::function<void (juce::Graphics&)>& draw)
{
    juce::Image image (juce::Image::ARGB, width, height, true);
    juce::Graphics g (image);
    g.fillAll (backdrop);
    draw (g);
    return image;
}

// Only red, green and blue are compared, each within the tolerance. Alpha is ignored, so a partly
// transparent paint is judged by its blend over the backdrop.
bool near (juce::Colour a, juce::Colour b, int tolerance = 6)
{
    return std::abs (a.getRed() - b.getRed()) <= tolerance && std::abs (a.getGreen() - b.getGreen()) <= tolerance &&
           std::abs (a.getBlue() - b.getBlue()) <= tolerance;
}

// Tests that open real windows skip themselves when there is no primary display, as on a headless
// machine.
bool hasDisplay() { return juce::Desktop::getInstance().getDisplays().getPrimaryDisplay() != nullptr; }

struct LookAndFeelFixture : testing::Test
{
    // Each test gets its own look-and-feel, so a uiScale set in one test does not carry into the
    // next.
    brisel::LookAndFeel lookAndFeel { brisel::Fonts::embedded() };
};

using LookAndFeelMenus = LookAndFeelFixture;
using LookAndFeelButtons = LookAndFeelFixture;
using LookAndFeelTooltips = LookAndFeelFixture;
using LookAndFeelComponents = LookAndFeelFixture;

// The 1x sizes are 28 for an item, 9 for a separator, 16 for a header and 6 for the border, with a
// 15 font. Each is multiplied by the scale and rounded, so at 1.5 the separator is 13.5 and
// becomes 14.
TEST_F (LookAndFeelMenus, MetricsFollowTheWindowScale)
{
    struct Row
    {
        float scale;
        int itemHeight, separatorHeight, headerHeight, border;
        float fontHeight;
    };
    // Halves round to even, as the library's roundToInt does: 6.75 -> 7, 13.5 -> 14, 4.5 -> 4.
    const Row rows[] = {
        { 0.75f, 21, 7, 12, 4, 11.25f },
        { 1.0f, 28, 9, 16, 6, 15.0f },
        { 1.25f, 35, 11, 20, 8, 18.75f },
        { 1.5f, 42, 14, 24, 9, 22.5f },
    };
    for (const auto& row : rows)
    {
        SCOPED_TRACE (row.scale);
        lookAndFeel.uiScale = row.scale;
        int w = 0, h = 0;
        // The standard height passed in comes back as the item height.
        lookAndFeel.getIdealPopupMenuItemSize ("Window size", false, juce::roundToInt (28 * row.scale), w, h);
        EXPECT_EQ (h, row.itemHeight);
        // A separator keeps a width of 50 at every scale in the table.
        lookAndFeel.getIdealPopupMenuItemSize ({}, true, 28, w, h);
        EXPECT_EQ (h, row.separatorHeight);
        EXPECT_EQ (w, 50);
        // A standard height of -1 is how the library asks for a section header's size.
        lookAndFeel.getIdealPopupMenuItemSize ("MIDI", false, -1, w, h);
        EXPECT_EQ (h, row.headerHeight);
        EXPECT_EQ (lookAndFeel.getPopupMenuBorderSize(), row.border);
        EXPECT_FLOAT_EQ (lookAndFeel.getPopupMenuFont().getHeight(), row.fontHeight);
        EXPECT_EQ (lookAndFeel.getPopupMenuFont().getTypefaceName(), "DM Sans");
    }
}

TEST_F (LookAndFeelMenus, ItemWidthsHoldTheBoldTextBesideTheTickAndArrowColumns)
{
    const juce::String text = juce::String::fromUTF8 ("About Corvanth Tessaline Vocal Effect Free Demo\xe2\x80\xa6");
    for (const float s : { 0.75f, 1.0f, 1.5f })
    {
        SCOPED_TRACE (s);
        lookAndFeel.uiScale = s;
        int w = 0, h = 0;
        // A standard height of 0 asks for a normal item. The test then removes every fixed column
        // from the returned width, so at scale 1 the remainder is w - 58 and must still hold the
        // bold 15-high text.
        lookAndFeel.getIdealPopupMenuItemSize (text, false, 0, w, h);
        // Item inset 3s each side, tick column 22s, text inset 2s + 2s + 2s, sub-menu arrow 24s.
        const float column = (float) w - 6 * s - 22 * s - 6 * s - 24 * s;
        EXPECT_GE (column, lookAndFeel.fonts.get (true, 15 * s, 0).getStringWidthFloat (text));
    }

    // Section headers ask for less than the item; the library then adds a quarter.
    lookAndFeel.uiScale = 1.0f;
    int itemW = 0, itemH = 0, headerW = 0, headerH = 0;
    lookAndFeel.getIdealPopupMenuItemSize ("MIDI", false, 0, itemW, itemH);
    lookAndFeel.getIdealPopupMenuItemSize ("MIDI", false, -1, headerW, headerH);
    // The library grows a header by a quarter of its width and half its height. A 16-high header
    // thus becomes 24, and it must still be narrower than a plain item.
    EXPECT_LT (headerW + headerW / 4, itemW);
    EXPECT_EQ (headerH + headerH / 2, 24);
}

TEST_F (LookAndFeelMenus, ItemPaintingByState)
{
    const auto& p = palette();
    const juce::Rectangle<int> area (0, 0, 200, 28);
    // Draws one item, ticked or unticked, with no sub-menu, shortcut, icon or text colour, into a
    // fresh 200 by 28 image.
    auto item = [&] (bool active, bool highlighted, bool ticked)
    {
        return render (200, 28,
                       [&] (juce::Graphics& g) {
                           lookAndFeel.drawPopupMenuItem (g, area, false, active, highlighted, ticked, false, "Item",
                                                          {}, nullptr, nullptr);
                       });
    };
    // Tick dot centre: x = 3 + 22 / 2, y = 14; a body sample far right of the text.
    const int tickX = 14, tickY = 14, bodyX = 190, bodyY = 14;

    struct Row
    {
        const char* name;
        bool active, highlighted;
        juce::Colour body, dot;
    };
    // A plain item leaves its body unpainted. A highlighted active item fills with the text colour
    // and turns its dot to textOnLight so the dot stays visible. A disabled item ignores the
    // highlight.
    const Row rows[] = {
        { "plain", true, false, backdrop, p.accent },
        { "highlighted", true, true, p.text, p.textOnLight },
        { "disabled and highlighted: never lit", false, true, backdrop, p.accent },
    };
    for (const auto& row : rows)
    {
        SCOPED_TRACE (row.name);
        const auto image = item (row.active, row.highlighted, true);
        EXPECT_TRUE (near (image.getPixelAt (bodyX, bodyY), row.body));
        EXPECT_TRUE (near (image.getPixelAt (tickX, tickY), row.dot));
        // Without a tick, the dot position shows only the body colour.
        EXPECT_TRUE (near (item (row.active, row.highlighted, false).getPixelAt (tickX, tickY), row.body));
    }

    // A separator is one line across the middle, inset 10 at each end.
    const auto separator = render (200, 9,
                                   [&] (juce::Graphics& g) {
                                       lookAndFeel.drawPopupMenuItem (g, { 0, 0, 200, 9 }, true, true, false, false,
                                                                      false, {}, {}, nullptr, nullptr);
                                   });
    // The 9-high separator is drawn on row 4. The untouched pixel on row 2 shows the line is thin,
    // and the one at x 5 shows it is inset from the ends.
    EXPECT_TRUE (near (separator.getPixelAt (100, 4), p.separator, 2));
    EXPECT_TRUE (near (separator.getPixelAt (100, 2), backdrop, 2));
    EXPECT_TRUE (near (separator.getPixelAt (5, 4), backdrop, 2));
}

TEST_F (LookAndFeelMenus, SubMenuArrowAndShortcutKeepOutOfTheText)
{
    const auto withArrow = render (200, 28,
                                   [&] (juce::Graphics& g)
                                   {
                                       lookAndFeel.drawPopupMenuItem (g, { 0, 0, 200, 28 }, false, true, false, false,
                                                                      true, "Window size", {}, nullptr, nullptr);
                                   });
    // The chevron sits in the last 24 pixels of the item, drawn in the text ink.
    int inkInArrowColumn = 0;
    // The arrow column runs from x 173 to 196, the last 24 pixels inside the 3-pixel right inset.
    // A tolerance of 60 also counts the chevron's antialiased pixels.
    for (int y = 0; y < 28; ++y)
        for (int x = 197 - 24; x < 197; ++x)
            inkInArrowColumn += near (withArrow.getPixelAt (x, y), palette().text, 60) ? 1 : 0;
    EXPECT_GT (inkInArrowColumn, 4);

    // A long text is squeezed or cut before the arrow column, never drawn over it: the
    // columns between the text's end (173 - 2) and the chevron (about 178 to 186) stay clear.
    const auto longText = render (200, 28,
                                  [&] (juce::Graphics& g)
                                  {
                                      lookAndFeel.drawPopupMenuItem (
                                          g, { 0, 0, 200, 28 }, false, true, false, false, true,
                                          "A very long preset name that cannot fit in this menu", {}, nullptr, nullptr);
                                  });
    int inkBeforeArrow = 0, inkInText = 0;
    for (int y = 0; y < 28; ++y)
    {
        // Columns 172 to 176 lie between the text's end and the chevron. Ink in columns 150 to 169
        // shows the long text was drawn, so a clear gap cannot come from an empty item.
        for (int x = 172; x < 177; ++x)
            inkBeforeArrow += near (longText.getPixelAt (x, y), backdrop, 2) ? 0 : 1;
        for (int x = 150; x < 170; ++x)
            inkInText += near (longText.getPixelAt (x, y), backdrop, 2) ? 0 : 1;
    }
    EXPECT_EQ (inkBeforeArrow, 0);
    EXPECT_GT (inkInText, 10);
}

TEST_F (LookAndFeelButtons, PrimaryButtonsAreTheDialogDefaults)
{
    struct Row
    {
        const char* text;
        const char* id;
        bool toggled, primary;
    };
    // Text matching is exact and case-sensitive, so "ok" and "Save as" are not primary. The ID
    // "primary" makes Download primary, the toggled Learn button is primary, and Later with the ID
    // "secondary" is not.
    const Row rows[] = {
        { "OK", "", false, true },   { "Save", "", false, true },     { "Download", "primary", false, true },
        { "Learn", "", true, true }, { "Cancel", "", false, false },  { "Later", "secondary", false, false },
        { "ok", "", false, false },  { "Save as", "", false, false },
    };
    for (const auto& row : rows)
    {
        juce::TextButton button (row.text);
        button.setComponentID (row.id);
        button.setToggleState (row.toggled, juce::dontSendNotification);
        EXPECT_EQ (brisel::LookAndFeel::isPrimary (button), row.primary) << row.text;
    }
}

TEST_F (LookAndFeelButtons, BodyColourByStateAndInkOnTop)
{
    const auto& p = palette();
    juce::TextButton primary ("OK"), plain ("Cancel");
    for (auto* b : { &primary, &plain })
        b->setSize (96, 28);

    // The body is sampled at (8, 14), left of any text. Red is passed as the colour, so a body
    // that used it would show.
    auto bodyAt = [&] (juce::TextButton& button, bool over, bool down)
    {
        return render (96, 28,
                       [&] (juce::Graphics& g)
                       { lookAndFeel.drawButtonBackground (g, button, juce::Colours::red, over, down); })
            .getPixelAt (8, 14);
    };
    EXPECT_TRUE (near (bodyAt (primary, false, false), p.text, 1));
    // Hover darkens the primary body by 0.08 and pressing darkens it by 0.15. The plain button has
    // its own hover colour, but pressing darkens its surface by 0.15.
    EXPECT_TRUE (near (bodyAt (primary, true, false), p.text.darker (0.08f), 1));
    EXPECT_TRUE (near (bodyAt (primary, true, true), p.text.darker (0.15f), 1));
    EXPECT_TRUE (near (bodyAt (plain, false, false), p.surface, 1));
    EXPECT_TRUE (near (bodyAt (plain, true, false), p.surfaceHover, 1));
    EXPECT_TRUE (near (bodyAt (plain, true, true), p.surface.darker (0.15f), 1));
    EXPECT_FALSE (near (bodyAt (plain, false, false), juce::Colours::red, 40)); // the colour argument is ignored

    // The text: dark on the light body, light on the dark one, bold, at most 15 high.
    auto darkestAndLightest = [&] (juce::TextButton& button)
    {
        const auto image = render (96, 28,
                                   [&] (juce::Graphics& g)
                                   {
                                       lookAndFeel.drawButtonBackground (g, button, {}, false, false);
                                       lookAndFeel.drawButtonText (g, button, false, false);
                                   });
        // Scans the text area for the darkest and lightest brightness. The primary's dark text
        // must go below 0.2, and the plain button's light text must go above 0.8.
        float darkest = 1.0f, lightest = 0.0f;
        for (int x = 20; x < 76; ++x)
            for (int y = 6; y < 22; ++y)
            {
                darkest = juce::jmin (darkest, image.getPixelAt (x, y).getBrightness());
                lightest = juce::jmax (lightest, image.getPixelAt (x, y).getBrightness());
            }
        return std::pair { darkest, lightest };
    };
    EXPECT_LT (darkestAndLightest (primary).first, 0.2f);
    EXPECT_GT (darkestAndLightest (plain).second, 0.8f);
    // A 20-high button gets an 11 font, and a 34-high one reaches the 15 limit.
    EXPECT_FLOAT_EQ (lookAndFeel.getTextButtonFont (plain, 20).getHeight(), 11.0f);
    EXPECT_FLOAT_EQ (lookAndFeel.getTextButtonFont (plain, 34).getHeight(), 15.0f);
    EXPECT_TRUE (lookAndFeel.getTextButtonFont (plain, 34).isBold());
}

TEST_F (LookAndFeelTooltips, FirstLineBoldTheRestDimmer)
{
    const auto& p = palette();
    // tooltipLayout treats text before the first newline as a heading. A tip with no newline gives
    // one line made of a single bold run in the text colour.
    const auto one = lookAndFeel.tooltipLayout ("PITCH");
    ASSERT_EQ (one.getNumLines(), 1);
    ASSERT_EQ (one.getLine (0).runs.size(), 1);
    EXPECT_TRUE (one.getLine (0).runs[0]->font.isBold());
    EXPECT_EQ (one.getLine (0).runs[0]->colour, p.text);

    const auto two = lookAndFeel.tooltipLayout ("PITCH\nShifts the voice by in-key steps.");
    ASSERT_EQ (two.getNumLines(), 2);
    const auto& first = *two.getLine (0).runs.getFirst();
    const auto& last = *two.getLine (1).runs.getLast();
    EXPECT_TRUE (first.font.isBold());
    // The heading is bold at 14, and the body is regular at 13.5 in textDim.
    EXPECT_FLOAT_EQ (first.font.getHeight(), 14.0f);
    EXPECT_FALSE (last.font.isBold());
    EXPECT_FLOAT_EQ (last.font.getHeight(), 13.5f);
    EXPECT_EQ (last.colour, p.textDim);

    // Long bodies wrap by word within 320 pixels.
    const auto longTip = lookAndFeel.tooltipLayout (
        "SNAP\nHow hard the voice is pulled to the nearest note of the key and scale: a slow glide at the "
        "bottom of the range, a hard snap at the top.");
    EXPECT_LE (longTip.getWidth(), 320.0f);
    EXPECT_GE (longTip.getNumLines(), 3);
}

// getTooltipBounds pads the layout by 24 in width and 16 in height, then places the box towards
// the window's middle. To the right, its left edge is at mouse.x + 24; to the left, at mouse.x -
// 36 - w. Below, its top is at mouse.y + 6; above, at mouse.y - 22 - h. So (100, 100) gives (124,
// 106).
TEST_F (LookAndFeelTooltips, OpenTowardsTheMiddleAndStayInsideTheWindow)
{
    const juce::Rectangle<int> window (0, 0, 960, 600);
    const juce::String tip = "UNDO\nUndo the last change (Ctrl+Z).";
    const auto layout = lookAndFeel.tooltipLayout (tip);
    // The layout's width and height are rounded up to whole pixels, as the box is in whole pixels.
    const int w = (int) std::ceil (layout.getWidth()), h = (int) std::ceil (layout.getHeight());

    struct Row
    {
        const char* where;
        juce::Point<int> mouse;
        juce::Point<int> expectedTopLeft;
    };
    const Row rows[] = {
        { "top left: right of and below the mouse", { 100, 100 }, { 124, 106 } },
        { "top right: left of and below", { 900, 40 }, { 900 - 36 - w, 46 } },
        { "bottom left: right of and above", { 60, 560 }, { 84, 560 - 22 - h } },
        { "bottom right: left of and above", { 940, 590 }, { 940 - 36 - w, 590 - 22 - h } },
        { "left edge, low: clamped to the left", { 2, 598 }, { 26, 598 - 22 - h } },
        { "very top right corner", { 959, 0 }, { 959 - 36 - w, 6 } },
    };
    for (const auto& row : rows)
    {
        SCOPED_TRACE (row.where);
        const auto box = lookAndFeel.getTooltipBounds (tip, row.mouse, window);
        EXPECT_EQ (box.getPosition(), row.expectedTopLeft);
        EXPECT_EQ (box.getWidth(), w + 24);
        EXPECT_EQ (box.getHeight(), h + 16);
        // Each box must fit inside the window and leave the mouse point uncovered.
        EXPECT_TRUE (window.contains (box));
        EXPECT_FALSE (box.contains (row.mouse));
    }

    // A window narrower than the tip: the box is cut to the window and pinned to its left and top.
    const juce::Rectangle<int> tiny (10, 20, 80, 30);
    // With the mouse at (85, 45) in an 80 by 30 window, the box comes out exactly equal to the
    // window.
    const auto box = lookAndFeel.getTooltipBounds (tip, { 85, 45 }, tiny);
    EXPECT_EQ (box, tiny);
}

TEST_F (LookAndFeelTooltips, DrawnOnThePanelWithABorder)
{
    const auto& p = palette();
    // On a 200 by 60 tooltip, the bottom middle shows the panel fill and the top edge shows the
    // border within 12.
    const auto image = render (200, 60, [&] (juce::Graphics& g) { lookAndFeel.drawTooltip (g, "PITCH", 200, 60); });
    EXPECT_TRUE (near (image.getPixelAt (100, 55), p.panel, 1));
    EXPECT_TRUE (near (image.getPixelAt (100, 0), p.border, 12));
    EXPECT_TRUE (near (image.getPixelAt (0, 0), backdrop, 40)); // rounded corner
}

TEST_F (LookAndFeelComponents, FontsCursorsAndColours)
{
    const auto& p = palette();
    juce::Label defaultFace ({}, "x"), namedFace ({}, "x");
    // A label using the default face gets the embedded face, keeping its bold style and 19 height.
    // A label naming a face, here the platform's monospaced one, keeps its font unchanged.
    defaultFace.setFont (juce::Font (19.0f, juce::Font::bold));
    namedFace.setFont (juce::Font (juce::Font::getDefaultMonospacedFontName(), 12.0f, juce::Font::plain));
    const auto substituted = lookAndFeel.getLabelFont (defaultFace);
    EXPECT_EQ (substituted.getTypefaceName(), "DM Sans");
    EXPECT_TRUE (substituted.isBold());
    EXPECT_FLOAT_EQ (substituted.getHeight(), 19.0f);
    EXPECT_EQ (lookAndFeel.getLabelFont (namedFace), namedFace.getFont());

    // Without the embedded faces the platform's sans-serif takes over, and it is really there.
    brisel::LookAndFeel fallback { brisel::Fonts {} };
    // A Fonts with no typefaces must still yield a real platform typeface whose text has a
    // measurable width.
    const auto fallbackFont = fallback.getPopupMenuFont();
    EXPECT_NE (fallbackFont.getTypefaceName(), "DM Sans");
    ASSERT_NE (fallbackFont.getTypefacePtr(), nullptr);
    EXPECT_GT (fallbackFont.getStringWidthFloat ("Window size"), 40.0f);

    juce::TextButton button;
    juce::Slider slider;
    juce::Label label;
    // Buttons and sliders show the pointing hand, and labels show the normal cursor.
    EXPECT_EQ (lookAndFeel.getMouseCursorFor (button), juce::MouseCursor (juce::MouseCursor::PointingHandCursor));
    EXPECT_EQ (lookAndFeel.getMouseCursorFor (slider), juce::MouseCursor (juce::MouseCursor::PointingHandCursor));
    EXPECT_EQ (lookAndFeel.getMouseCursorFor (label), juce::MouseCursor (juce::MouseCursor::NormalCursor));

    // Alert windows get exactly the taskbar flag and no other.
    EXPECT_EQ (lookAndFeel.getAlertBoxWindowFlags(), juce::ComponentPeer::windowAppearsOnTaskbar);
    EXPECT_TRUE (lookAndFeel.getAlertWindowTitleFont().isBold());
    EXPECT_FLOAT_EQ (lookAndFeel.getAlertWindowMessageFont().getHeight(), 15.0f);

    // Every component the editor shows takes the palette, including progress bars.
    EXPECT_EQ (lookAndFeel.findColour (juce::ProgressBar::foregroundColourId), p.accent);
    EXPECT_EQ (lookAndFeel.findColour (juce::ProgressBar::backgroundColourId), p.surface);
    EXPECT_EQ (lookAndFeel.findColour (juce::PopupMenu::highlightedBackgroundColourId), p.text);
    EXPECT_EQ (lookAndFeel.findColour (juce::TextEditor::highlightColourId), p.accent.withAlpha (0.3f));
    EXPECT_EQ (lookAndFeel.findColour (juce::ResizableWindow::backgroundColourId), p.panel);
}

TEST_F (LookAndFeelComponents, AlertBoxHasItsAccentBarAndNoIcon)
{
    if (!hasDisplay())
        GTEST_SKIP() << "alert windows need a display";
    const auto& p = palette();
    juce::AlertWindow alert ("Corvanth Tessaline Vocal Effect Free Demo", "Version 1.0.0\nOrlen Sound\norlensound.com",
                             juce::MessageBoxIconType::NoIcon);
    // The alert is drawn with this test's look-and-feel and snapshotted at scale 1. The
    // look-and-feel is then detached from the window.
    alert.setLookAndFeel (&lookAndFeel);
    alert.addButton ("OK", 1, juce::KeyPress (juce::KeyPress::returnKey), juce::KeyPress (juce::KeyPress::escapeKey));
    const auto image = alert.createComponentSnapshot (alert.getLocalBounds(), true, 1.0f);
    alert.setLookAndFeel (nullptr);

    // The accent bar sits 20 pixels in, a little above the text.
    bool sawAccent = false;
    // Searches column 30 in the top half for an accent pixel. Then the bottom middle must show the
    // panel colour.
    for (int y = 0; y < image.getHeight() / 2; ++y)
        sawAccent |= near (image.getPixelAt (30, y), p.accent, 4);
    EXPECT_TRUE (sawAccent);
    EXPECT_TRUE (near (image.getPixelAt (image.getWidth() / 2, image.getHeight() - 4), p.panel, 2));
}

TEST_F (LookAndFeelComponents, UpdateCardDrawsItsPrimaryButtonAndBarInThePalette)
{
    using orlensound::update::UpdateChecker;
    using Probe = orlensound::update::UpdateCheckerProbe;
    const auto& p = palette();

    // The checker is built on this component, which carries the look-and-feel under test. The
    // checker lives in an inner block, so it is destroyed before the look-and-feel is removed.
    juce::Component editor;
    editor.setLookAndFeel (&lookAndFeel);
    editor.setSize (960, 600);
    {
        UpdateChecker checker ("TessalineVocals", "1.0.0", editor, nullptr);
        // The probe sets the release version and installer size directly on the checker.
        Probe::release (checker).version = *orlensound::update::Version::parse ("1.2.0");
        Probe::installer (checker).size = 5242880;

        Probe::show (checker, UpdateChecker::available);
        auto& card = *Probe::overlay (checker);
        auto bodyOf = [] (juce::Button& button)
        { return button.createComponentSnapshot (button.getLocalBounds()).getPixelAt (4, button.getHeight() / 2); };
        // Each button's body is sampled 4 pixels in at half height: light text colour for the
        // primary button, surface for the secondary one.
        EXPECT_TRUE (near (bodyOf (Probe::primaryButton (card)), p.text, 1));
        EXPECT_TRUE (near (bodyOf (Probe::secondaryButton (card)), p.surface, 1));

        Probe::show (checker, UpdateChecker::downloading);
        // 2621440 is half of the 5242880 set above, matching the 0.5 fraction. The bar must show
        // accent at a quarter of its width and surface at seven eighths.
        Probe::setProgress (checker, 2621440, 0.5);
        auto& bar = Probe::bar (card);
        const auto image = bar.createComponentSnapshot (bar.getLocalBounds());
        const int y = bar.getHeight() / 2;
        EXPECT_TRUE (near (image.getPixelAt (bar.getWidth() / 4, y), p.accent, 2));
        EXPECT_TRUE (near (image.getPixelAt (bar.getWidth() * 7 / 8, y), p.surface, 2));
        // Hides the card before the checker goes out of scope.
        Probe::show (checker, UpdateChecker::hidden);
    }
    editor.setLookAndFeel (nullptr);
}
} // namespace
