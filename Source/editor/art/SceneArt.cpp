/*
 * Loads the editor's scene and sprite pictures, picks or rescales them for the context's physical
 * pixel scale, and renders the whole base layout into one shared picture. Each Scaled holds 1x and
 * 2x sources plus one rescaled cache: imageFor chooses among them, and draw maps the chosen image
 * back to layout units relative to a drawer's origin. Every Scaled shares holdPictures by pointer,
 * so while it is set nothing is rescaled or re-rendered and the old images are drawn resampled.
 * SceneArt::draw rebuilds its picture through render only when the scale or the shades change,
 * then blits it for each caller's origin.
 */
#include "editor/art/SceneArt.h"

#include "editor/art/EmbeddedResources.h"
#include "editor/art/PixelGrid.h"
#include "editor/kit/Palette.h"

#include <algorithm>
#include <cmath>

namespace
{
// Two scales closer than this count as the same, so float noise in the context's factor does not
// cause a rescale.
constexpr float sameScale = 0.001f;

SceneArt::Scaled scaledPicture (juce::Image x1, juce::Image x2, juce::Rectangle<float> bounds)
{
    SceneArt::Scaled scaled;
    scaled.x1 = std::move (x1);
    scaled.x2 = std::move (x2);
    scaled.bounds = bounds;
    return scaled;
}

SceneArt::Scaled spritePicture (const juce::String& name, juce::Rectangle<float> bounds)
{
    // The result is null when either the colour file or the mask file at that scale is missing;
    // imageFor and draw then fall back or skip.
    return scaledPicture (SceneArt::sprite (name, "1x"), SceneArt::sprite (name, "2x"), bounds);
}

void fillFallbackScene (juce::Graphics& g, juce::Point<float> o)
{
    const auto accent = brisel::palette().accent;
    // A radial gradient centred at (480, 160) in layout units, shifted by the origin, whose radius
    // reaches the scene's bottom-left corner at (0, 544).
    juce::ColourGradient gradient (accent.withMultipliedBrightness (0.34f).withMultipliedSaturation (0.85f),
                                   480.0f - o.x, 160.0f - o.y, juce::Colour (0xff07060a), -o.x, 544.0f - o.y, true);
    gradient.addColour (0.55, accent.withMultipliedBrightness (0.12f));
    g.setGradientFill (gradient);
    // Covers the same rectangle as the scene picture's bounds, so the fallback fills exactly where
    // the picture would.
    g.fillRect (juce::Rectangle<float> (-o.x, 40.0f - o.y, 960.0f, 504.0f));
}

void fillShade (juce::Graphics& g, const SceneArt::Shade& shade, juce::Point<float> o)
{
    const float x = shade.x - o.x, y = shade.y - o.y;
    // Radial: black at 0.55 alpha in the centre, 0.32 at 60% of the radius, and transparent at the
    // radius.
    juce::ColourGradient gradient (juce::Colours::black.withAlpha (0.55f), x, y, juce::Colours::transparentBlack,
                                   x + shade.radius, y, true);
    gradient.addColour (0.6, juce::Colours::black.withAlpha (0.32f));
    g.setGradientFill (gradient);
    g.fillEllipse (x - shade.radius, y - shade.radius, 2.0f * shade.radius, 2.0f * shade.radius);
}

// The soft shadow under the header logo, 460.8 x 151.2 centred at (480, 96.64). It is
// far larger than the logo's own view, so it belongs to the scene: drawn inside the
// view it would end in hard edges where the view ends.
void fillLogoShadow (juce::Graphics& g, juce::Point<float> o)
{
    const juce::Graphics::ScopedSaveState restore (g);
    // A unit circle scaled to radii 230.4 and 75.6 and moved to the centre, which makes the
    // gradient elliptical. The saved state keeps this transform from leaking into later fills.
    g.addTransform (juce::AffineTransform::scale (230.4f, 75.6f).translated (480.0f - o.x, 96.64f - o.y));
    juce::ColourGradient gradient (juce::Colours::black.withAlpha (0.6f), 0.0f, 0.0f, juce::Colours::transparentBlack,
                                   1.0f, 0.0f, true);
    gradient.addColour (0.6, juce::Colours::black.withAlpha (0.42f));
    g.setGradientFill (gradient);
    g.fillEllipse (-1.0f, -1.0f, 2.0f, 2.0f);
}
} // namespace

juce::Image& SceneArt::Scaled::imageFor (float scale)
{
    // An exact 1x or 2x picture is returned as it is; only other scales reach the cache.
    if (x1.isValid() && std::abs (scale - 1.0f) < sameScale)
        return x1;
    if (x2.isValid() && std::abs (scale - 2.0f) < sameScale)
        return x2;
    if (cache.isValid() && std::abs (scale - cacheScale) <= sameScale)
        return cache;

    // While held, nothing is rescaled. The existing cache is used if there is one, else 2x above
    // scale 1 (or when 1x is missing), else 1x; draw then resamples it.
    if (holding != nullptr && *holding)
    {
        if (cache.isValid())
            return cache;
        return (scale > 1.0f && x2.isValid()) || x1.isNull() ? x2 : x1;
    }

    // Rescaling goes from 2x above scale 1 to keep detail, and falls back to whichever picture
    // exists. Example: bounds 360 x 258 at 1.5 give a 540 x 387 cache.
    const auto& source = (scale > 1.0f && x2.isValid()) ? x2 : (x1.isValid() ? x1 : x2);
    const int width = juce::jmax (1, juce::roundToInt (bounds.getWidth() * scale));
    const int height = juce::jmax (1, juce::roundToInt (bounds.getHeight() * scale));
    // There is only one cache, so a new scale replaces the previous one.
    cache = source.rescaled (width, height, juce::Graphics::highResamplingQuality);
    cacheScale = scale;
    return cache;
}

void SceneArt::Scaled::draw (juce::Graphics& g, juce::Point<float> origin, float opacity)
{
    if (opacity <= 0.0f || (x1.isNull() && x2.isNull()))
        return;

    const float scale = motion::pixelgrid::scaleOf (g);
    const auto& image = imageFor (scale);
    if (image.isNull() || bounds.getWidth() <= 0.0f)
        return;
    // This is the chosen image's own density, which differs from scale while held. For example, an
    // image 720 pixels wide over 360 units gives 2.
    const float pixelsPerUnit = (float) image.getWidth() / bounds.getWidth();

    const juce::Graphics::ScopedSaveState restore (g);
    const bool held = holding != nullptr && *holding;
    // When the density matches the context the blit needs no real resampling, so low quality loses
    // nothing. While held, speed is preferred.
    g.setImageResamplingQuality (std::abs (pixelsPerUnit - scale) < sameScale || held
                                     ? juce::Graphics::lowResamplingQuality
                                     : juce::Graphics::mediumResamplingQuality);
    g.setOpacity (juce::jlimit (0.0f, 1.0f, opacity));
    // Image pixels are scaled back to layout units and placed at the bounds' top-left, relative to
    // the drawer's origin.
    g.drawImageTransformed (image, juce::AffineTransform::scale (1.0f / pixelsPerUnit)
                                       .translated (bounds.getX() - origin.x, bounds.getY() - origin.y));
}

SceneArt::SceneArt() :
    scene (scaledPicture (image ("scene@1x.jpg"), image ("scene@2x.jpg"), { 0.0f, 40.0f, 960.0f, 504.0f })),
    glow (spritePicture ("glow", { 300.0f, 152.0f, 360.0f, 258.0f })),
    sparkleLeftA (spritePicture ("sparkle-left-a", { 16.0f, 46.0f, 260.0f, 160.0f })),
    sparkleLeftB (spritePicture ("sparkle-left-b", { 16.0f, 46.0f, 260.0f, 160.0f })),
    sparkleRightA (spritePicture ("sparkle-right-a", { 684.0f, 46.0f, 260.0f, 160.0f })),
    sparkleRightB (spritePicture ("sparkle-right-b", { 684.0f, 46.0f, 260.0f, 160.0f }))
{
    // Every Scaled watches this object's holdPictures. A copy's pointers would still reach the
    // original's flag, so SceneArt cannot be copied.
    for (auto* scaled : { &scene, &glow, &sparkleLeftA, &sparkleLeftB, &sparkleRightA, &sparkleRightB })
        scaled->holding = &holdPictures;
}

juce::Image SceneArt::image (const juce::String& fileName)
{
    return brisel::resources::editorImage (fileName.toRawUTF8());
}

juce::Image SceneArt::sprite (const juce::String& name, const juce::String& scale)
{
    return withMask (image (name + "@" + scale + ".jpg"), image (name + "-alpha@" + scale + ".png"));
}

juce::Image SceneArt::withMask (const juce::Image& colour, const juce::Image& mask)
{
    // A size mismatch gives a null image rather than a partly masked one.
    if (colour.isNull() || mask.isNull() || colour.getBounds() != mask.getBounds())
        return {};

    juce::Image result (juce::Image::ARGB, colour.getWidth(), colour.getHeight(), true);
    const juce::Image::BitmapData colourPixels (colour, juce::Image::BitmapData::readOnly);
    const juce::Image::BitmapData maskPixels (mask, juce::Image::BitmapData::readOnly);
    juce::Image::BitmapData out (result, juce::Image::BitmapData::writeOnly);
    for (int y = 0; y < result.getHeight(); ++y)
        for (int x = 0; x < result.getWidth(); ++x)
        {
            // Mask brightness in 0..1 becomes alpha: white is opaque and black is transparent.
            const float alpha = maskPixels.getPixelColour (x, y).getBrightness();
            out.setPixelColour (x, y, colourPixels.getPixelColour (x, y).withAlpha (alpha));
        }
    return result;
}

void SceneArt::draw (juce::Graphics& g, juce::Point<float> origin)
{
    const float scale = motion::pixelgrid::scaleOf (g);
    // The picture bakes in the shades, so any change in their count or placement forces a
    // re-render.
    const bool sameShades =
        std::equal (shades.begin(), shades.end(), pictureShades.begin(), pictureShades.end(),
                    [] (const Shade& a, const Shade& b) { return a.x == b.x && a.y == b.y && a.radius == b.radius; });
    const bool atScale = std::abs (scale - pictureScale) < sameScale;

    // The picture is rebuilt when missing, when the shades changed, or at a new scale unless the
    // resize hold is on. While held, the old picture is drawn scaled.
    if (picture.isNull() || !sameShades || (!atScale && !holdPictures))
    {
        // The whole 960 x 600 base layout is rendered, so any drawer can blit its own part. At
        // 1.25 this is 1200 x 750 pixels, and the cleared RGB image leaves black outside the
        // scene.
        const juce::Rectangle<int> base (0, 0, 960, 600);
        const auto pixels = motion::pixelgrid::coveredPixels (base, scale);
        picture = juce::Image (juce::Image::RGB, pixels.getWidth(), pixels.getHeight(), true);
        pictureScale = scale;
        pictureShades = shades;
        juce::Graphics painter (picture);
        painter.addTransform (juce::AffineTransform::scale (scale));
        // Rendered at origin (0, 0), so a picture pixel equals a layout unit times pictureScale.
        render (painter, {});
    }

    const juce::Graphics::ScopedSaveState restore (g);
    // Resampled only while a resize goes on, where speed matters more than smoothness.
    g.setImageResamplingQuality (juce::Graphics::lowResamplingQuality);
    g.setOpacity (1.0f);
    // Dividing by pictureScale, not the current scale, keeps the layout size right while a held
    // picture made at another scale is shown.
    g.drawImageTransformed (picture,
                            juce::AffineTransform::scale (1.0f / pictureScale).translated (-origin.x, -origin.y));
}

void SceneArt::render (juce::Graphics& g, juce::Point<float> origin) const
{
    if (scene.x1.isValid() || scene.x2.isValid())
    {
        // Straight from the 1x or 2x picture: the scene is only ever used through this picture.
        const float scale = motion::pixelgrid::scaleOf (g);
        // Reads 1x or 2x directly, since render is const and cannot call imageFor; it neither
        // fills nor uses the cache.
        const auto& source = (scale > 1.0f && scene.x2.isValid()) || scene.x1.isNull() ? scene.x2 : scene.x1;
        const float pixelsPerUnit = (float) source.getWidth() / scene.bounds.getWidth();
        const juce::Graphics::ScopedSaveState restore (g);
        // High quality when the densities differ, since this render happens once per scale and is
        // then reused.
        g.setImageResamplingQuality (std::abs (pixelsPerUnit - scale) < sameScale
                                         ? juce::Graphics::lowResamplingQuality
                                         : juce::Graphics::highResamplingQuality);
        g.drawImageTransformed (source,
                                juce::AffineTransform::scale (1.0f / pixelsPerUnit)
                                    .translated (scene.bounds.getX() - origin.x, scene.bounds.getY() - origin.y));
    }
    else
    {
        fillFallbackScene (g, origin);
    }

    // Shades go over the scene, and the logo shadow goes over both.
    for (const auto& shade : shades)
        fillShade (g, shade, origin);

    fillLogoShadow (g, origin);
}
