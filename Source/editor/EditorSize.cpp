/*
 * Fits the editor's content to its window by scaling it to the width, keeps the look-and-feel's UI
 * scale within bounds and starts the delayed size save on each resize. It also turns a requested
 * scale into a window size and checks whether a scale fits the user's screen area.
 */
#include "editor/BriselEditor.h"
#include "editor/EditorLayout.h"
#include "editor/EditorMenus.h"

using namespace brisel::layout;

void BriselEditor::resized()
{
    // The scale follows the width alone, so a window twice the base width gives s 2 and a UI scale
    // clamped to 1.5.
    const auto s = (float) getWidth() / (float) baseWidth;
    content.setTransform (juce::AffineTransform::scale (s));
    notices.setBounds (getLocalBounds());

    if (lookAndFeel != nullptr)
        lookAndFeel->uiScale = juce::jlimit (0.75f, 1.5f, s);

    // A burst of resizes saves once, half a second after the last.
    saveSize.sizeChanged();

    updateTimer();
}

void BriselEditor::setScale (float scale)
{
    scale = juce::jlimit (windowsize::minScale, windowsize::maxScale, scale);
    setSize (juce::roundToInt (baseWidth * scale), juce::roundToInt (baseHeight * scale));
}

bool BriselEditor::sizeFits (float scale) const
{
    // Without a userArea service the area is empty and menus::sizeFits decides without it.
    const auto area = services.userArea != nullptr ? services.userArea (*this) : std::nullopt;
    return brisel::menus::sizeFits (area, scale);
}
