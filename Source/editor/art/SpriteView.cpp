/*
 * Animated sprite views. Each view paints the shared scene picture under its own bounds, then the
 * sprite its provider chooses, at an opacity set by its frame step. The three providers capture a
 * SceneArt by reference and return one of its Scaled members, so that SceneArt must outlive every
 * view that uses them.
 */
#include "editor/art/SpriteView.h"

#include "editor/art/PixelGrid.h"

#include <cmath>

namespace motion
{
SpriteView::SpriteView (SceneArt& sceneArt, Provider pictureFor, juce::Rectangle<float> bounds) :
    art (sceneArt), provider (std::move (pictureFor)), area (bounds)
{
    setOpaque (true);
    setInterceptsMouseClicks (false, false);
    // The bounds are grown outward to whole units, so the view covers all of its fractional area.
    const int x = (int) std::floor (area.getX());
    const int y = (int) std::floor (area.getY());
    setBounds (x, y, (int) std::ceil (area.getRight()) - x, (int) std::ceil (area.getBottom()) - y);
}

SpriteView::~SpriteView() = default;

void SpriteView::paint (juce::Graphics& g)
{
    const auto origin = getPosition().toFloat();
    art.draw (g, origin);

    // The frame is clamped to 0..12, and at 0 only the scene shows. Frame 6 draws the sprite at
    // opacity 0.5.
    const int step = juce::jlimit (0, steps, frame);
    if (step > 0 && provider)
        provider (juce::jlimit (0, 1, variant)).draw (g, origin, (float) step / (float) steps);
}

SpriteView::Provider glowProvider (SceneArt& art)
{
    return [&art] (int) -> SceneArt::Scaled& { return art.glow; };
}

SpriteView::Provider sparkleLeftProvider (SceneArt& art)
{
    return [&art] (int variant) -> SceneArt::Scaled& { return variant > 0 ? art.sparkleLeftB : art.sparkleLeftA; };
}

SpriteView::Provider sparkleRightProvider (SceneArt& art)
{
    return [&art] (int variant) -> SceneArt::Scaled& { return variant > 0 ? art.sparkleRightB : art.sparkleRightA; };
}
} // namespace motion
