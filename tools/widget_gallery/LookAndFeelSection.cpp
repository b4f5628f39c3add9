// The look-and-feel's section: a popup menu in every item state at the window scales
// 1 and 1.5, an alert box, text buttons (primary and not, hovered and pressed),
// tooltips, progress bars, text editors and the notices panel over a stand-in editor.

#include "Gallery.h"

#include "editor/kit/LookAndFeel.h"
#include "editor/kit/Palette.h"
#include "editor/window/NoticesOverlay.h"

#include <memory>

namespace gallery
{
// Called in Fixtures just before the displays are queried.
void ignoreHarmlessDisplayErrors(); // DisplayErrors.cpp

namespace
{
    // With these defaults a line is a plain, active, unticked item, so the designated initialisers
    // below only set what differs.
    struct MenuLine
    {
        juce::String text {}, shortcut {};
        bool separator = false, header = false, active = true, highlighted = false, ticked = false, subMenu = false;
    };

    const std::vector<MenuLine>& menuLines()
    {
        // A function-local static, built once, so both passes of drawMenu walk the same lines and
        // sizes[i] stays matched to line i.
        static const std::vector<MenuLine> lines {
            { .text = "Window size", .subMenu = true },
            { .separator = true },
            { .text = "MIDI", .header = true },
            { .text = "Right-click a control to learn it", .active = false },
            { .text = "Clear all MIDI mappings", .highlighted = true },
            { .separator = true },
            { .text = "100 %", .ticked = true },
            { .text = "125 % (ticked, highlighted)", .highlighted = true, .ticked = true },
            { .text = "200 % (disabled, highlighted)", .active = false, .highlighted = true },
            { .text = "Undo", .shortcut = "Ctrl+Z" },
            { .separator = true },
            { .text = juce::String::fromUTF8 ("Third-party notices\xe2\x80\xa6") },
        };
        return lines;
    }

    // Lays a menu out as the library does: items stacked inside the border, a header
    // item half as tall again and a quarter wider than it asks, the window as wide as
    // its widest item.
    juce::Rectangle<int> drawMenu (juce::Graphics* g, brisel::LookAndFeel& lookAndFeel, float uiScale)
    {
        // This writes into the shared look-and-feel, so the latest call wins. Each menu tile
        // therefore sets its scale again when it draws.
        lookAndFeel.uiScale = uiScale;
        // 28 px at scale 1 and 42 px at scale 1.5.
        const int standardHeight = juce::roundToInt (uiScale * 28.0f);
        const int border = lookAndFeel.getPopupMenuBorderSize();

        std::vector<juce::Point<int>> sizes;
        int width = 0;
        for (const auto& line : menuLines())
        {
            int w = 80, h = 16;
            // w and h are passed by reference and overwritten. A header passes -1 instead of the
            // standard height.
            lookAndFeel.getIdealPopupMenuItemSize (line.text, line.separator, line.header ? -1 : standardHeight, w, h);
            if (line.header)
            {
                // Integer growth, for example a 20 x 100 header becomes 30 x 125.
                h += h / 2;
                w += w / 4;
            }
            sizes.push_back ({ w, h });
            width = juce::jmax (width, w);
        }
        int height = 2 * border;
        for (const auto& size : sizes)
            height += size.y;
        const juce::Rectangle<int> bounds (0, 0, width + 2 * border, height);
        // A null Graphics only measures. menuTile uses this pass to size its tile before anything
        // is drawn.
        if (g == nullptr)
            return bounds;

        lookAndFeel.drawPopupMenuBackground (*g, bounds.getWidth(), bounds.getHeight());
        int y = border;
        for (size_t i = 0; i < menuLines().size(); ++i)
        {
            const auto& line = menuLines()[i];
            // Every item spans the widest item's width, not its own.
            const juce::Rectangle<int> area (border, y, width, sizes[i].y);
            // The saved state is restored after each item, so the per-item origin does not add up
            // down the menu.
            juce::Graphics::ScopedSaveState saved (*g);
            g->setOrigin (area.getPosition());
            const auto local = area.withZeroOrigin();
            if (line.header)
                lookAndFeel.drawPopupMenuSectionHeader (*g, local, line.text);
            else
                lookAndFeel.drawPopupMenuItem (*g, local, line.separator, line.active, line.highlighted, line.ticked,
                                               line.subMenu, line.text, line.shortcut, nullptr, nullptr);
            y += sizes[i].y;
        }
        return bounds;
    }

    // A stand-in for the editor under the notices panel, so the dimming shows.
    struct StandInEditor : juce::Component
    {
        orlennotices::Overlay notices;

        StandInEditor()
        {
            const auto& p = brisel::palette();
            notices.cardColour = p.panel;
            notices.inkColour = p.text;
            notices.buttonColour = p.text;
            notices.viewColour = p.surface;
            // Added without being made visible; Fixtures calls open() on it.
            addChildComponent (notices);
        }

        // The overlay always covers the whole component.
        void resized() override { notices.setBounds (getLocalBounds()); }

        void paint (juce::Graphics& g) override
        {
            g.setGradientFill (juce::ColourGradient (juce::Colour (0xff1d2733), 0, 0, juce::Colour (0xff3b2a4a), 0,
                                                     (float) getHeight(), false));
            g.fillAll();
            g.setColour (juce::Colour (0xffe040ff).withAlpha (0.8f));
            // Five rings spaced 130 apart from x 60, each with its top at half height. The last
            // one spans x 580 to 670, inside the 720 px width Fixtures gives it.
            for (int i = 0; i < 5; ++i)
                g.drawEllipse (60.0f + (float) i * 130.0f, (float) getHeight() * 0.5f, 90.0f, 90.0f, 4.0f);
        }
    };

    // Everything the tiles draw; the tiles share it and it lives until the sheet is rendered.
    struct Fixtures
    {
        // Declared first, so it is built before the components that point to it and destroyed
        // after them.
        brisel::LookAndFeel lookAndFeel { brisel::Fonts::embedded() };
        double half = 0.5, indeterminate = -1.0;
        // The bar holds a reference to half, which is declared before it and so is still alive
        // when the bar is constructed.
        juce::ProgressBar bar { half };
        juce::TextEditor field, selection;
        StandInEditor editor;
        std::unique_ptr<juce::AlertWindow> alert;

        Fixtures()
        {
            for (auto* c : std::initializer_list<juce::Component*> { &bar, &field, &selection, &editor })
                c->setLookAndFeel (&lookAndFeel);

            field.setText ("My take v2");
            selection.setMultiLine (true);
            selection.setText ("Lead vocal, verse\nwith the doubler on");
            // Selects the first ten characters, "Lead vocal".
            selection.setHighlightedRegion ({ 0, 10 });

            editor.setSize (720, 450);
            // Opened once here, so the component tile shows the panel already open.
            editor.notices.open();

            ignoreHarmlessDisplayErrors();
            // The alert is built only when a primary display exists. Without one, alert stays null
            // and addLookAndFeel skips its tile.
            if (juce::Desktop::getInstance().getDisplays().getPrimaryDisplay() != nullptr)
            {
                alert = std::make_unique<juce::AlertWindow> ("Corvanth Tessaline Vocal Effect Free Demo",
                                                             "Version 1.0.0\nOrlen Sound\norlensound.com",
                                                             juce::MessageBoxIconType::NoIcon);
                alert->setLookAndFeel (&lookAndFeel);
                alert->addButton ("OK", 1, juce::KeyPress (juce::KeyPress::returnKey),
                                  juce::KeyPress (juce::KeyPress::escapeKey));
                // Taken off the desktop straight away. It is only painted through
                // paintEntireComponent.
                alert->removeFromDesktop();
            }
        }

        // Detaches the look-and-feel from every component before the member itself is destroyed,
        // because JUCE expects no component to still use a LookAndFeel when it is deleted.
        ~Fixtures()
        {
            for (auto* c : std::initializer_list<juce::Component*> { &bar, &field, &selection, &editor })
                c->setLookAndFeel (nullptr);
            if (alert != nullptr)
                alert->setLookAndFeel (nullptr);
        }
    };

    Tile menuTile (std::shared_ptr<Fixtures> f, float uiScale)
    {
        // A measuring pass with no Graphics sets the tile to the menu's size. The draw lambda then
        // lays the menu out again at the same scale.
        const auto bounds = drawMenu (nullptr, f->lookAndFeel, uiScale);
        return { "popup menu, uiScale " + juce::String (uiScale, 2), bounds.getWidth(), bounds.getHeight(),
                 [f, uiScale] (juce::Graphics& g) { drawMenu (&g, f->lookAndFeel, uiScale); } };
    }

    Tile buttonsTile (std::shared_ptr<Fixtures> f)
    {
        // A grid of 3 columns, 124 apart, by 4 rows, 40 apart. Columns are normal, highlighted,
        // and highlighted and down, matching the two flags passed below.
        return { "text buttons: normal, hover, down", 3 * 124, 4 * 40,
                 [f] (juce::Graphics& g)
                 {
                     struct Kind
                     {
                         const char* text;
                         const char* id;
                         bool toggled;
                     };
                     const Kind kinds[] = { { "OK", "", false },
                                            { "Download", "primary", false },
                                            { "Cancel", "", false },
                                            { "Learn", "", true } };
                     for (int row = 0; row < 4; ++row)
                     {
                         // A temporary button that is never shown. It exists only to carry the
                         // text, component ID and toggle state to the look-and-feel draw calls.
                         juce::TextButton button (kinds[row].text);
                         button.setComponentID (kinds[row].id);
                         button.setToggleState (kinds[row].toggled, juce::dontSendNotification);
                         button.setSize (112, 32);
                         for (int column = 0; column < 3; ++column)
                         {
                             juce::Graphics::ScopedSaveState saved (g);
                             g.setOrigin ({ 6 + column * 124, 4 + row * 40 });
                             f->lookAndFeel.drawButtonBackground (g, button, {}, column >= 1, column == 2);
                             f->lookAndFeel.drawButtonText (g, button, column >= 1, column == 2);
                         }
                     }
                 } };
    }

    Tile tooltipTile (std::shared_ptr<Fixtures> f, const juce::String& label, const juce::String& tip)
    {
        // Only the box's width and height are used. The tip is drawn at the tile's own origin, not
        // at the 10,10 anchor.
        const auto box = f->lookAndFeel.getTooltipBounds (tip, { 10, 10 }, { 0, 0, 960, 600 });
        return { label, box.getWidth(), box.getHeight(), [f, tip, box] (juce::Graphics& g) {
                    f->lookAndFeel.drawTooltip (g, tip, box.getWidth(), box.getHeight());
                } };
    }

    Tile progressTile (std::shared_ptr<Fixtures> f)
    {
        return { "progress: 0, 50 %, 100 %, indeterminate", 320, 4 * 28,
                 [f] (juce::Graphics& g)
                 {
                     f->bar.setSize (300, 18);
                     // -1 is JUCE's indeterminate progress value, and it gets empty text. The
                     // values are passed straight to drawProgressBar, not read from the bar.
                     const double values[] = { 0.0, 0.5, 1.0, -1.0 };
                     for (int i = 0; i < 4; ++i)
                     {
                         juce::Graphics::ScopedSaveState saved (g);
                         g.setOrigin ({ 10, 5 + i * 28 });
                         g.reduceClipRegion (0, 0, 300, 18); // as the bar's own bounds clip it in the card
                         const auto text = values[i] >= 0.0 ? juce::String (juce::roundToInt (values[i] * 100)) + "%"
                                                            : juce::String();
                         f->lookAndFeel.drawProgressBar (g, f->bar, 300, 18, values[i], text);
                     }
                 } };
    }
} // namespace

void addLookAndFeel (Sheet& sheet)
{
    // One Fixtures object backs every tile in the section, and the lambdas keep it alive by
    // copying the shared_ptr.
    auto f = std::make_shared<Fixtures>();
    Section section { "Look-and-feel", {} };
    section.tiles.push_back (menuTile (f, 1.0f));
    section.tiles.push_back (menuTile (f, 1.5f));
    section.tiles.push_back (buttonsTile (f));
    section.tiles.push_back (tooltipTile (f, "tooltip, one line", "ENGAGE"));
    section.tiles.push_back (tooltipTile (f, "tooltip, two runs",
                                          "SNAP\nHow hard the voice is pulled to the nearest note of the key and "
                                          "scale: a glide at the bottom, a hard snap at the top."));
    section.tiles.push_back (progressTile (f));
    section.tiles.push_back (Sheet::componentTile ("text editor", f->field, 220, 30));
    section.tiles.push_back (Sheet::componentTile ("text editor with a selection", f->selection, 220, 52));
    // Only present when the constructor found a primary display.
    if (f->alert != nullptr)
    {
        auto& alert = *f->alert;
        section.tiles.push_back ({ "alert box (about)", alert.getWidth(), alert.getHeight(),
                                   [f] (juce::Graphics& g) { f->alert->paintEntireComponent (g, true); } });
    }
    section.tiles.push_back (Sheet::componentTile ("notices panel over a 720 x 450 editor", f->editor, 720, 450));
    sheet.add (std::move (section));
}
} // namespace gallery
