// The look-and-feel's colours, buttons, alert boxes, text editors and labels.
// Menus and tooltips live in their own files.

#include "editor/kit/LookAndFeel.h"

#include "editor/kit/Palette.h"

namespace brisel
{
namespace
{
    // Shrinks a rectangle by one pixel on every side and clamps width and height at zero, so a
    // 1-pixel stroke drawn on the result stays inside the component and a 1-pixel-wide input
    // becomes a zero-width rectangle at x + 1.
    juce::Rectangle<float> insetByOne (juce::Rectangle<float> bounds)
    {
        return { bounds.getX() + 1.0f, bounds.getY() + 1.0f, juce::jmax (bounds.getWidth() - 2.0f, 0.0f),
                 juce::jmax (bounds.getHeight() - 2.0f, 0.0f) };
    }
} // namespace

// The colour table is filled once here, so every component using this look-and-feel gets the
// palette colours from the start.
LookAndFeel::LookAndFeel (Fonts fontsToUse) : fonts (std::move (fontsToUse)) { setEditorColours(); }

// Maps each stock JUCE colour ID to a palette entry; colours set on the look-and-feel act as
// defaults for any component that has not set its own.
void LookAndFeel::setEditorColours()
{
    const auto& p = palette();
    const std::pair<int, juce::Colour> editorColours[] = {
        { juce::PopupMenu::backgroundColourId, p.panel },
        { juce::PopupMenu::textColourId, p.text },
        { juce::PopupMenu::headerTextColourId, p.textDim },
        { juce::PopupMenu::highlightedBackgroundColourId, p.text },
        { juce::PopupMenu::highlightedTextColourId, p.textOnLight },
        { juce::AlertWindow::backgroundColourId, p.panel },
        { juce::AlertWindow::textColourId, p.text },
        { juce::AlertWindow::outlineColourId, p.border },
        { juce::TextButton::buttonColourId, p.surface },
        { juce::TextButton::buttonOnColourId, p.text },
        { juce::TextButton::textColourOffId, p.text },
        { juce::TextButton::textColourOnId, p.textOnLight },
        { juce::TextEditor::backgroundColourId, p.surface },
        { juce::TextEditor::textColourId, p.text },
        { juce::TextEditor::outlineColourId, p.border },
        { juce::TextEditor::focusedOutlineColourId, p.accent },
        { juce::TextEditor::highlightColourId, p.accent.withAlpha (0.3f) },
        { juce::CaretComponent::caretColourId, p.accent },
        { juce::ScrollBar::thumbColourId, p.textDim.withAlpha (0.5f) },
        { juce::ResizableWindow::backgroundColourId, p.panel },
        { juce::Label::textColourId, p.text },
        { juce::TooltipWindow::backgroundColourId, p.panel },
        { juce::TooltipWindow::textColourId, p.text },
        { juce::TooltipWindow::outlineColourId, p.border },
        // The update card's bar: without these it would show the library's stock colours.
        { juce::ProgressBar::backgroundColourId, p.surface },
        { juce::ProgressBar::foregroundColourId, p.accent },
    };
    for (const auto& [id, colour] : editorColours)
        setColour (id, colour);
}

juce::MouseCursor LookAndFeel::getMouseCursorFor (juce::Component& component)
{
    // Buttons, combo boxes and sliders, including their subclasses since dynamic_cast matches
    // derived types, get the pointing-hand cursor; every other component keeps the base class's
    // cursor.
    if (dynamic_cast<juce::Button*> (&component) != nullptr || dynamic_cast<juce::ComboBox*> (&component) != nullptr ||
        dynamic_cast<juce::Slider*> (&component) != nullptr)
        return juce::MouseCursor::PointingHandCursor;
    return juce::LookAndFeel_V4::getMouseCursorFor (component);
}

// The text match is exact and case-sensitive, so a button labelled "ok" or "Save As" is not
// primary unless toggled on or given the "primary" ID.
bool LookAndFeel::isPrimary (juce::Button& button)
{
    const auto text = button.getButtonText();
    return button.getToggleState() || button.getComponentID() == "primary" || text == "Save" || text == "OK";
}

// The passed background colour is ignored; the fill comes from the palette instead. A primary
// button is light, a pressed one darkens by 0.15, and hovering darkens a primary by 0.08 but
// switches a normal one to surfaceHover.
void LookAndFeel::drawButtonBackground (juce::Graphics& g, juce::Button& button, const juce::Colour&, bool isMouseOver,
                                        bool isButtonDown)
{
    const auto& p = palette();
    const bool primary = isPrimary (button);
    auto body = primary ? p.text : p.surface;
    if (isButtonDown)
        body = body.darker (0.15f);
    else if (isMouseOver)
        body = primary ? body.darker (0.08f) : p.surfaceHover;

    const auto area = insetByOne (button.getLocalBounds().toFloat());
    g.setColour (body);
    g.fillRoundedRectangle (area, 6.0f);
    // A primary button's outline matches its unpressed fill colour, so its border blends in; other
    // buttons get the outline colour.
    g.setColour (primary ? p.text : p.outline);
    g.drawRoundedRectangle (area, 6.0f, 1.0f);
}

juce::Font LookAndFeel::getTextButtonFont (juce::TextButton&, int buttonHeight)
{
    // Text height is 55 % of the button height, capped at 15: a 24-pixel button gets 13.2, and a
    // 30-pixel one would get 16.5 but is capped to 15.
    return fonts.get (true, juce::jmin ((float) buttonHeight * 0.55f, 15.0f), 0.0f);
}

void LookAndFeel::drawButtonText (juce::Graphics& g, juce::TextButton& button, bool, bool)
{
    const auto& p = palette();
    g.setFont (getTextButtonFont (button, button.getHeight()));
    g.setColour (isPrimary (button) ? p.textOnLight : p.text);
    // Keeps 6 pixels of margin left and right and 2 above and below, clamped so a button narrower
    // than 12 pixels yields an empty area rather than a negative width.
    const juce::Rectangle<int> area (6, 2, juce::jmax (button.getWidth() - 12, 0),
                                     juce::jmax (button.getHeight() - 4, 0));
    g.drawFittedText (button.getButtonText(), area, juce::Justification::centred, 1);
}

void LookAndFeel::drawAlertBox (juce::Graphics& g, juce::AlertWindow& alert, const juce::Rectangle<int>& textArea,
                                juce::TextLayout& textLayout)
{
    const auto& p = palette();
    // One pixel smaller than the window so the border, shifted by half a pixel, lands on whole
    // pixels and its right and bottom edges stay visible.
    const juce::Rectangle<float> box (0.0f, 0.0f, (float) juce::jmax (alert.getWidth() - 1, 0),
                                      (float) juce::jmax (alert.getHeight() - 1, 0));
    g.setColour (p.panel);
    g.fillRoundedRectangle (box, 10.0f);
    g.setColour (p.border);
    g.drawRoundedRectangle (box.translated (0.5f, 0.5f), 10.0f, 1.0f);

    g.setColour (p.accent);
    // A short 28 by 2 accent bar, 20 pixels from the left and 6 pixels above the text area's top.
    g.fillRect (juce::Rectangle<float> (20.0f, (float) textArea.getY() - 6.0f, 28.0f, 2.0f));

    g.setColour (p.text);
    textLayout.draw (g, textArea.toFloat());
}

// Returns only the taskbar flag, so alert windows get none of the other window-style flags.
int LookAndFeel::getAlertBoxWindowFlags() { return juce::ComponentPeer::windowAppearsOnTaskbar; }

juce::Font LookAndFeel::getAlertWindowTitleFont() { return fonts.get (true, 17.0f, 0.0f); }

juce::Font LookAndFeel::getAlertWindowMessageFont() { return fonts.get (false, 15.0f, 0.0f); }

juce::Font LookAndFeel::getAlertWindowFont() { return fonts.get (false, 14.0f, 0.0f); }

void LookAndFeel::fillTextEditorBackground (juce::Graphics& g, int width, int height, juce::TextEditor&)
{
    g.setColour (palette().surface);
    g.fillRoundedRectangle (0.0f, 0.0f, (float) width, (float) height, 5.0f);
}

void LookAndFeel::drawTextEditorOutline (juce::Graphics& g, int width, int height, juce::TextEditor& editor)
{
    const auto& p = palette();
    // The true argument also counts focus held by a child of the editor, so the outline stays
    // accented while any part of it is focused.
    g.setColour (editor.hasKeyboardFocus (true) ? p.accent : p.border);
    g.drawRoundedRectangle (0.5f, 0.5f, (float) width - 1.0f, (float) height - 1.0f, 5.0f, 1.2f);
}

void LookAndFeel::drawProgressBar (juce::Graphics& g, juce::ProgressBar& bar, int width, int height, double progress,
                                   const juce::String& textToShow)
{
    // The base class draws only the bar here because it is given empty text; the percentage is
    // drawn below so its ink can change where the fill ends.
    juce::LookAndFeel_V4::drawProgressBar (g, bar, width, height, progress, {});
    if (textToShow.isEmpty())
        return;

    const auto& p = palette();
    // Width of the filled part, e.g. 200 pixels at progress 0.4 gives 80; a value outside 0..1
    // gives 0, so all the text is drawn in light ink.
    const int filled = progress >= 0.0 && progress <= 1.0 ? juce::roundToInt ((double) width * progress) : 0;
    g.setFont (fonts.get (true, (float) height * 0.6f, 0.0f));
    const std::pair<juce::Rectangle<int>, juce::Colour> parts[] = {
        { { 0, 0, filled, height }, p.textOnLight },
        { { filled, 0, width - filled, height }, p.text },
    };
    for (const auto& [clip, ink] : parts)
    {
        // Restores the clip after each pass; without it the second clip would intersect the first,
        // leave nothing visible, and no light text would appear.
        juce::Graphics::ScopedSaveState saved (g);
        g.reduceClipRegion (clip);
        g.setColour (ink);
        // The whole string is drawn on both passes, and the clip decides which ink shows on each
        // side of the fill edge.
        g.drawText (textToShow, 0, 0, width, height, juce::Justification::centred, false);
    }
}

juce::Font LookAndFeel::getLabelFont (juce::Label& label)
{
    const auto font = label.getFont();
    // Only labels still on the default sans-serif face are switched to the editor's typeface,
    // keeping their boldness and height; a label with a typeface of its own keeps it.
    if (font.getTypefaceName() == juce::Font::getDefaultSansSerifFontName())
        return fonts.get (font.isBold(), font.getHeight(), 0.0f);
    return font;
}
} // namespace brisel
