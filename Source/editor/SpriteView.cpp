/*
 * An opaque view that composes the scene under its own bounds plus a sprite at one opacity step,
 * caches each composed frame per variant and step for the current physical scale, and blits the
 * cached frame on later paints.
 */
#include "editor/SpriteView.h"

#include "editor/PixelGrid.h"

#include <cmath>

namespace motion
{
SpriteView::SpriteView (SceneArt& sceneArt, Provider pictureFor, juce::Rectangle<float> bounds) :
    art (sceneArt), provider (std::move (pictureFor)), area (bounds)
{
    setOpaque (true);
    setInterceptsMouseClicks (false, false);
    // Floors the start and ceils the end so whole pixels cover the fractional area, e.g. x 10.5 to
    // 30.5 gives x 10, width 21.
    const int x = (int) std::floor (area.getX());
    const int y = (int) std::floor (area.getY());
    setBounds (x, y, (int) std::ceil (area.getRight()) - x, (int) std::ceil (area.getBottom()) - y);
}

SpriteView::~SpriteView() = default;

void SpriteView::moved() { cacheScale = -1.0f; }

void SpriteView::resized() { cacheScale = -1.0f; }

void SpriteView::paint (juce::Graphics& g)
{
    const float scale = pixelgrid::scaleOf (g);
    // A different physical scale invalidates every cached frame of both variants.
    if (std::abs (scale - cacheScale) > 0.001f)
    {
        for (auto& byVariant : frames)
            for (auto& image : byVariant)
                image = {};
        cacheScale = scale;
    }

    const int step = juce::jlimit (0, steps, frame);
    // Frame 0 shows no sprite, so both variants share slot 0.
    const int shown = frame < 1 ? 0 : juce::jlimit (0, 1, variant);
    const auto pixels = pixelgrid::coveredPixels (getBounds(), scale);
    auto& image = frames[(size_t) shown][(size_t) step];

    if (image.isNull())
    {
        // RGB is enough because the view is opaque and draws the scene first.
        image = juce::Image (juce::Image::RGB, pixels.getWidth(), pixels.getHeight(), true);
        juce::Graphics composer (image);
        composer.addTransform (pixelgrid::localToPicture (getPosition(), pixels, scale));
        const auto origin = getPosition().toFloat();
        art.draw (composer, origin);
        // Step n draws the sprite at n / 12 opacity; step 0 is the scene alone.
        if (step > 0 && provider)
            provider (shown).draw (composer, origin, (float) step / (float) steps);
    }

    pixelgrid::blit (g, image, getPosition(), pixels, scale);
}

// Each provider keeps a reference to art, which must outlive the view.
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
