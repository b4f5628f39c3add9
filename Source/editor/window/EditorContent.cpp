/*
 * Paints the base layout and fits the header title. paint draws the backdrop art first, then the
 * header and footer bars, thin separators, the wordmark scaled to its slot height and the two
 * header texts. Everything is in base-layout pixels. layout() runs again on every paint: it
 * shrinks the shared font height in quarter-point steps until title, space and subtitle fit the
 * strip.
 */
#include "editor/kit/Palette.h"
#include "editor/window/BriselEditor.h"
#include "editor/window/EditorLayout.h"

#include <cmath>

using namespace brisel::layout;

BriselEditor::Content::Content (BriselEditor& owner) : editor (owner) {}

BriselEditor::Content::~Content() = default;

void BriselEditor::Content::paint (juce::Graphics& g)
{
    const auto& palette = brisel::palette();
    // Drawn first, so the bars, separators and texts paint over it.
    editor.art.draw (g, {});

    g.setColour (palette.background);
    g.fillRect (headerBar);
    g.fillRect (footerBar);

    g.setColour (juce::Colours::white.withAlpha (0.16f));
    for (const auto& separator : footerSeparators)
        g.fillRect (separator);

    if (editor.wordmark.isValid())
    {
        // The width follows the picture's aspect at the slot height; e.g. a 400 x 50 picture in a
        // 10-high slot gets 80 wide.
        const auto w =
            (float) editor.wordmark.getWidth() * wordmarkSlot.getHeight() / (float) editor.wordmark.getHeight();
        g.setOpacity (1.0f);
        g.setImageResamplingQuality (juce::Graphics::highResamplingQuality);
        g.drawImage (editor.wordmark, wordmarkSlot.withWidth (w), juce::RectanglePlacement::stretchToFit);
    }

    for (const auto& item : layout().texts)
    {
        g.setColour (item.colour);
        g.setFont (item.font);
        g.drawText (item.text, item.area, item.justification, false);
    }
}

brisel::Layout BriselEditor::Content::layout() const
{
    const juce::String title ("CORVANTH"), subtitle ("TESSALINE VOCAL EFFECT");
    const auto& fonts = editor.fonts;

    // The largest height from 9.5 down to 7.75 at which both fit the strip; 7.5 unmeasured.
    float h = 9.5f;
    for (;;)
    {
        const auto bold = fonts.get (true, h, 0.1f);
        const auto regular = fonts.get (false, h, 0.1f);
        const auto total = bold.getStringWidthFloat (title + " ") + regular.getStringWidthFloat (subtitle);
        if (total + titleLeft <= titleRight)
            break;
        h -= 0.25f;
        if (h <= 7.5f)
        {
            h = 7.5f;
            break;
        }
    }

    const auto bold = fonts.get (true, h, 0.1f);
    const auto regular = fonts.get (false, h, 0.1f);
    // The subtitle starts after the rounded-up title width plus the width of one space, and takes
    // what remains up to titleRight.
    const auto titleWidth = std::ceil (bold.getStringWidthFloat (title)) + 1.0f;
    const auto& palette = brisel::palette();

    brisel::Layout result;
    result.texts.push_back ({ title,
                              bold,
                              { titleLeft, titleTop, titleWidth, titleHeight },
                              juce::Justification::centredLeft,
                              palette.text });
    const auto x2 = titleLeft + titleWidth + regular.getStringWidthFloat (" ");
    result.texts.push_back ({ subtitle,
                              regular,
                              { x2, titleTop, titleRight - x2, titleHeight },
                              juce::Justification::centredLeft,
                              palette.textDim });
    return result;
}
