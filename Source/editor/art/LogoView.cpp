/*
 * Draws the header logo in two cached layers: a blurred accent glow and the chrome letters with
 * the subtitle, both rendered for one physical pixel scale and dropped when the view moves or
 * resizes. Each paint first draws the scene behind the view, then the glow at the opacity for
 * `step`, then the letters. When the scale changes the layers are rebuilt, unless the scene art
 * holds its pictures and a glow exists, in which case the old layers are drawn rescaled.
 */
#include "editor/art/LogoView.h"

#include "editor/art/LogoPaths.h"
#include "editor/art/PixelGrid.h"
#include "editor/kit/Palette.h"

#include <cmath>

namespace motion
{
namespace
{
    // The glow is painted at 1/6 of the picture's size and scaled back up, which blurs it.
    constexpr int blurFactor = 6;

    juce::Path parse (const char* svgPathData)
    {
        return juce::Drawable::parseSVGPath (juce::String::fromUTF8 (svgPathData));
    }

    // Concatenates the paths so one fill or stroke covers them all.
    juce::Path joined (std::initializer_list<const juce::Path*> paths)
    {
        juce::Path all;
        for (const auto* path : paths)
            all.addPath (*path);
        return all;
    }

    juce::ColourGradient verticalGradient (juce::Colour top, float topY, juce::Colour bottom, float bottomY, float x)
    {
        return juce::ColourGradient (top, x, topY, bottom, x, bottomY, false);
    }
} // namespace

LogoView::LogoView (SceneArt& sceneArt, const brisel::Fonts& typefaces, juce::String subtitle) :
    art (sceneArt),
    fonts (&typefaces),
    title (std::move (subtitle)),
    letters (parse (logopaths::letters)),
    ring (parse (logopaths::ring)),
    star (parse (logopaths::star)),
    twinkle (parse (logopaths::twinkle)),
    cuts (parse (logopaths::cuts))
{
    setOpaque (true);
    setInterceptsMouseClicks (false, false);
}

LogoView::~LogoView() = default;

void LogoView::moved() { dropLayers(); }

void LogoView::resized() { dropLayers(); }

void LogoView::dropLayers()
{
    glowImage = lettersImage = {};
    cacheScale = -1.0f;
}

// The path origin in view units, e.g. a view at (280, 40) puts it at (20, 12).
juce::Point<float> LogoView::pathOrigin() const { return { 300.0f - (float) getX(), 52.0f - (float) getY() }; }

float LogoView::glowOpacity (int strength)
{
    const int k = juce::jlimit (0, steps, strength);
    // Strength 0 gives 0.85 * 0.62, about 0.53, and strength 8 gives 1.15 * 0.62, about 0.71.
    return juce::jlimit (0.0f, 1.0f, (0.85f + (float) k * 0.3f * 0.125f) * 0.62f);
}

void LogoView::build (float scale)
{
    // Records the scale and covered pixels that paint uses to decide between blitting and
    // rescaling.
    cacheScale = scale;
    const auto pixels = pixelgrid::coveredPixels (getBounds(), scale);
    layerPixels = pixels;
    const auto toPicture = pixelgrid::localToPicture (getPosition(), pixels, scale);
    const auto m = pathOrigin();

    glowImage = silhouetteGlow (toPicture, m, pixels.getWidth(), pixels.getHeight());

    lettersImage = juce::Image (juce::Image::ARGB, pixels.getWidth(), pixels.getHeight(), true);
    juce::Graphics g (lettersImage);
    g.addTransform (toPicture);
    drawLetters (g, m);
    layout().draw (g);
}

juce::Image LogoView::silhouetteGlow (const juce::AffineTransform& toPicture, juce::Point<float> m, int width,
                                      int height) const
{
    // At least 2 x 2 pixels; e.g. a 600-pixel-wide picture blurs at 100.
    const int smallWidth = juce::jmax (width / blurFactor, 2);
    const int smallHeight = juce::jmax (height / blurFactor, 2);
    juce::Image small (juce::Image::ARGB, smallWidth, smallHeight, true);
    {
        juce::Graphics g (small);
        // Exactly the picture's grid shrunk, so the glow sits centred on the letters once scaled back up.
        g.addTransform (toPicture.scaled ((float) smallWidth / (float) width, (float) smallHeight / (float) height));

        const auto silhouette = joined ({ &letters, &ring, &twinkle });
        const auto at = juce::AffineTransform::translation (m);
        const auto accent = brisel::palette().accent;
        g.setColour (accent);
        g.fillPath (silhouette, at);

        // A 5-unit stroke at half alpha widens the silhouette so the glow spreads past the letter
        // edges.
        juce::Path outline;
        juce::PathStrokeType (5.0f, juce::PathStrokeType::curved, juce::PathStrokeType::rounded)
            .createStrokedPath (outline, silhouette);
        g.setColour (accent.withAlpha (0.5f));
        g.fillPath (outline, at);
    }
    // The high-quality upscale from the small picture is what softens the glow.
    return small.rescaled (width, height, juce::Graphics::highResamplingQuality);
}

void LogoView::drawLetters (juce::Graphics& g, juce::Point<float> m) const
{
    const auto t = juce::AffineTransform::translation (m);
    const auto outline = joined ({ &letters, &ring });
    {
        const juce::Graphics::ScopedSaveState uncut (g);
        juce::Path cutMask;
        // The rectangle spans path units -20 to 380 by -20 to 92, around all the letters; with
        // even-odd winding each cut inside it becomes a hole in the clip.
        cutMask.addRectangle (-20.0f, -20.0f, 400.0f, 112.0f);
        cutMask.addPath (cuts);
        cutMask.setUsingNonZeroWinding (false); // every cut is a hole
        g.reduceClipRegion (cutMask, t);

        // Three offset fills build depth: a dark shadow down and right, a purple edge, and a white
        // highlight up and left, all under the chrome fill.
        g.setColour (juce::Colours::black.withAlpha (0.6f));
        g.fillPath (outline, t.translated (1.2f, 2.2f));
        g.setColour (juce::Colour (0xff6a4a86));
        g.fillPath (outline, t.translated (0.5f, 0.9f));
        g.setColour (juce::Colours::white);
        g.fillPath (outline, t.translated (-0.4f, -0.5f));

        // The gradient runs from the letters' top to their bottom in path units and darkens
        // sharply around its middle, between stops 0.42 and 0.58.
        auto chrome =
            verticalGradient (juce::Colour (0xffffffff), m.y + 17.13f, juce::Colour (0xfff6d8ff), m.y + 50.88f, m.x);
        chrome.addColour (0.42, juce::Colour (0xffdcd5ee));
        chrome.addColour (0.5, juce::Colour (0xff8a6aa8));
        chrome.addColour (0.58, juce::Colour (0xff5a3f78));
        chrome.addColour (0.8, juce::Colour (0xffd9a6f0));
        g.setGradientFill (chrome);
        g.fillPath (outline, t);

        const juce::Graphics::ScopedSaveState insideLetters (g);
        // Clipped to the letters, a cyan tint fades in over their lower part, from y 40.755 to the
        // bottom at 50.88.
        g.reduceClipRegion (outline, t);
        g.setGradientFill (
            verticalGradient (juce::Colour (0x0000f0ff), m.y + 40.755f, juce::Colour (0x6600f0ff), m.y + 50.88f, m.x));
        g.fillRect (juce::Rectangle<float> (m.x, m.y + 40.755f, 360.0f, 10.125f));
    }

    // Drawn after the clip is restored, so the cuts never pass through the stars.
    g.setColour (brisel::palette().accent);
    g.fillPath (star, t);
    g.setColour (juce::Colour (0xff7ff7ff));
    g.fillPath (twinkle, t);
}

brisel::Layout LogoView::layout() const
{
    brisel::Layout layout;
    // The subtitle sits at base point (300, 126), 360 wide and 16 high, converted to view units.
    layout.texts.push_back ({ title.toUpperCase(),
                              fonts->get (true, 12.0f, 0.18f),
                              { 300.0f - (float) getX(), 126.0f - (float) getY(), 360.0f, 16.0f },
                              juce::Justification::centred,
                              brisel::palette().text.withAlpha (0.78f) });
    return layout;
}

void LogoView::paint (juce::Graphics& g)
{
    const float scale = pixelgrid::scaleOf (g);
    // Skipping the rebuild leaves cacheScale at the old scale, so the layers below are drawn
    // rescaled instead of blitted.
    if (std::abs (scale - cacheScale) > 0.001f && !(art.holdPictures && glowImage.isValid()))
        build (scale);

    const auto position = getPosition();
    const bool atScale = std::abs (scale - cacheScale) <= 0.001f;
    auto draw = [&] (const juce::Image& layer, float opacity)
    {
        if (atScale)
            pixelgrid::blit (g, layer, position, layerPixels, cacheScale, opacity);
        else
            pixelgrid::drawScaled (g, layer, position, layerPixels, cacheScale, opacity);
    };

    // The logo's shadow is part of the scene's picture.
    art.draw (g, position.toFloat());
    draw (glowImage, glowOpacity (step));
    draw (lettersImage, 1.0f);
}
} // namespace motion
