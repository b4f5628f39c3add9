#pragma once

// The header logo: "CORVANTH" in chrome letters cut by slanted hairlines, a magenta
// star in the round letter and a small cyan twinkle, over a soft accent glow whose
// strength follows the output level, with the subtitle underneath. The blurred glow and
// the letters are rendered once per physical pixel scale and drawn over the scene's
// picture at each paint, the glow at the strength the output level asks for.

#include "editor/art/SceneArt.h"
#include "editor/kit/Fonts.h"
#include "editor/kit/LayoutRecords.h"

#include <juce_gui_basics/juce_gui_basics.h>

namespace motion
{
class LogoView : public juce::Component
{
public:
    static constexpr int steps = 8; // glow strengths 0..8

    LogoView (SceneArt& art, const brisel::Fonts& fonts, juce::String title);
    ~LogoView() override;

    void paint (juce::Graphics& g) override;
    /** The cached pictures belong to one place and size: moving or resizing drops them. */
    void moved() override;
    void resized() override;

    /** Renders the glow and letter layers (the subtitle with the letters) for a physical scale. */
    void build (float scale);

    /** The accent silhouette of the letters blurred by drawing it at a sixth of the size and
        scaling it back up; `localToPicture` maps the view's units to the picture's pixels. */
    juce::Image silhouetteGlow (const juce::AffineTransform& localToPicture, juce::Point<float> origin, int width,
                                int height) const;

    /** The chrome letters and the stars, with the path origin at `origin` in view units. */
    void drawLetters (juce::Graphics& g, juce::Point<float> origin) const;

    /** The subtitle, centred under the letters. */
    brisel::Layout layout() const;

    /** The glow's opacity at a strength step (clamped to 0..8). */
    static float glowOpacity (int step);

    SceneArt& art;
    const brisel::Fonts* fonts;
    juce::String title;
    juce::Path letters;               // every letter but the round one
    juce::Path ring;                  // the round letter: outer contour and counter
    juce::Path star;                  // inside the ring
    juce::Path twinkle;               // up and right of the ring
    juce::Path cuts;                  // eleven slanted hairlines through the letters
    juce::Image glowImage;            // ARGB: the blurred accent silhouette
    juce::Image lettersImage;         // ARGB: the chrome wordmark and the subtitle
    juce::Rectangle<int> layerPixels; // the physical pixels the layers cover
    float cacheScale = -1.0f;
    int step = 0; // glow strength 0..8, written by the editor

private:
    void dropLayers();
    /** Where the path origin, base point (300, 52), lies in this view's units. */
    juce::Point<float> pathOrigin() const;
};
} // namespace motion
