#pragma once

#include "editor/kit/Fonts.h"

#include <juce_gui_basics/juce_gui_basics.h>

namespace brisel
{
/** Gives the standard JUCE components that the editor shows (popup menus, alert
    windows, text buttons, text editors, labels, tooltips, progress bars) the dark
    look of the editor's own widgets. Popup menus grow and shrink with uiScale;
    everything else is drawn at its natural size. */
class LookAndFeel : public juce::LookAndFeel_V4
{
public:
    explicit LookAndFeel (Fonts fontsToUse);

    /** The editor's typefaces (its own copy; copies share the typefaces). */
    Fonts fonts;

    /** The window's scale clamped to 0.75..1.5; the editor writes it on every resize. */
    float uiScale = 1.0f;

    /** Dialog and alert buttons drawn light: toggled on, ID "primary", or "Save" / "OK". */
    static bool isPrimary (juce::Button& button);

    /** A tooltip's text: the first line bold, the rest (from its line break) dimmer. */
    juce::TextLayout tooltipLayout (const juce::String& text) const;

    juce::MouseCursor getMouseCursorFor (juce::Component& component) override;

    void drawButtonBackground (juce::Graphics& g, juce::Button& button, const juce::Colour& backgroundColour,
                               bool isMouseOver, bool isButtonDown) override;
    juce::Font getTextButtonFont (juce::TextButton& button, int buttonHeight) override;
    void drawButtonText (juce::Graphics& g, juce::TextButton& button, bool isMouseOver, bool isButtonDown) override;

    void drawAlertBox (juce::Graphics& g, juce::AlertWindow& alert, const juce::Rectangle<int>& textArea,
                       juce::TextLayout& textLayout) override;
    int getAlertBoxWindowFlags() override;
    juce::Font getAlertWindowTitleFont() override;
    juce::Font getAlertWindowMessageFont() override;
    juce::Font getAlertWindowFont() override;

    void fillTextEditorBackground (juce::Graphics& g, int width, int height, juce::TextEditor& editor) override;
    void drawTextEditorOutline (juce::Graphics& g, int width, int height, juce::TextEditor& editor) override;

    void drawPopupMenuBackground (juce::Graphics& g, int width, int height) override;
    void drawPopupMenuItem (juce::Graphics& g, const juce::Rectangle<int>& area, bool isSeparator, bool isActive,
                            bool isHighlighted, bool isTicked, bool hasSubMenu, const juce::String& text,
                            const juce::String& shortcutKeyText, const juce::Drawable* icon,
                            const juce::Colour* textColour) override;
    void drawPopupMenuSectionHeader (juce::Graphics& g, const juce::Rectangle<int>& area,
                                     const juce::String& sectionName) override;
    juce::Font getPopupMenuFont() override;
    void drawPopupMenuUpDownArrow (juce::Graphics& g, int width, int height, bool isScrollUpArrow) override;
    void getIdealPopupMenuItemSize (const juce::String& text, bool isSeparator, int standardMenuItemHeight,
                                    int& idealWidth, int& idealHeight) override;
    int getPopupMenuBorderSize() override;

    juce::Font getLabelFont (juce::Label& label) override;

    /** The library's bar in the palette's colours, with its percentage in dark ink over the
        filled part and light ink over the rest, so it reads wherever the fill ends. */
    void drawProgressBar (juce::Graphics& g, juce::ProgressBar& bar, int width, int height, double progress,
                          const juce::String& textToShow) override;

    juce::Rectangle<int> getTooltipBounds (const juce::String& tipText, juce::Point<int> screenPosition,
                                           juce::Rectangle<int> parentArea) override;
    void drawTooltip (juce::Graphics& g, const juce::String& text, int width, int height) override;

private:
    void setEditorColours();

    JUCE_DECLARE_NON_COPYABLE (LookAndFeel)
};
} // namespace brisel
