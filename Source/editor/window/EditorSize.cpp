#include "editor/window/BriselEditor.h"
#include "editor/window/EditorLayout.h"
#include "editor/window/EditorMenus.h"

#include <cmath>

using namespace brisel::layout;

namespace
{
// A host may size the window 0 x 0 (or 1 x 1) before it shows it; the content keeps an
// invertible transform however small the window is.
constexpr float smallestScale = 0.05f;
} // namespace

float BriselEditor::contentScale() const
{
    // The scale at which the base layout fits the window on both sides: a host that forces
    // another shape than 1.6 still shows the whole layout, centred.
    const float fit = std::min ((float) getWidth() / (float) baseWidth, (float) getHeight() / (float) baseHeight);
    return std::max (fit, smallestScale);
}

void BriselEditor::resized()
{
    const auto s = contentScale();

    // A window resized on screen (a corner dragged, a size chosen): its pictures are rebuilt
    // once, when it has settled; meanwhile the last ones are drawn scaled.
    if (isShowing() && lastContentScale > 0.0f && s != lastContentScale)
    {
        holdPictures (true);
        resizeSettle.startTimer (ResizeSettle::quietMs);
    }
    lastContentScale = s;

    const auto left = std::round (((float) getWidth() - baseWidth * s) / 2.0f);
    const auto top = std::round (((float) getHeight() - baseHeight * s) / 2.0f);
    content.setTransform (juce::AffineTransform::scale (s).translated (left, top));
    notices.setBounds (getLocalBounds());

    if (lookAndFeel != nullptr)
        lookAndFeel->uiScale = juce::jlimit (0.75f, 1.5f, s);

    // A burst of resizes saves once, half a second after the last.
    saveSize.sizeChanged();

    updateTimer();
}

void BriselEditor::holdPictures (bool hold)
{
    art.holdPictures = hold;
    for (auto* knob :
         { pitchKnob.get(), crushKnob.get(), squeakKnob.get(), shineKnob.get(), snapKnob.get(), mixKnob.get() })
        if (knob != nullptr)
            knob->painter.keepCache = hold;

    if (!hold)
        repaint();
}

void BriselEditor::ResizeSettle::timerCallback()
{
    stopTimer();
    editor.holdPictures (false);
}

void BriselEditor::setScale (float scale)
{
    scale = juce::jlimit (windowsize::minScale, windowsize::maxScale, scale);
    // The user's choice is remembered even when the host does not let the window take it.
    saveSize.chosen (scale);
    setSize (juce::roundToInt (baseWidth * scale), juce::roundToInt (baseHeight * scale));
}

bool BriselEditor::sizeFits (float scale) const
{
    const auto area = services.userArea != nullptr ? services.userArea (*this) : std::nullopt;
    return brisel::menus::sizeFits (area, scale);
}
