// The scene art: sprites made from colour pictures and masks, the choice between the
// 1x and 2x pictures and the rescaled cache, and the fallback scene.

#include "editor/art/SceneFixture.h"

#include "editor/kit/Palette.h"

#include <gtest/gtest.h>

namespace
{
using scene_fixture::sharesPixels;

TEST (SceneArtSprite, IsNullWithoutAMaskOfTheSameSize)
{
    struct Case
    {
        const char* name;
        const char* scale;
        int width; // 0 when the sprite must be null
        int height;
    };
    // The 2x glow is exactly twice the 1x one. An unknown scale, a picture without a mask, an
    // unknown name or a differently cased name each give a null sprite.
    const Case cases[] = {
        { "glow", "1x", 360, 258 },       { "glow", "2x", 720, 516 }, { "sparkle-right-b", "1x", 260, 160 },
        { "glow", "3x", 0, 0 },           { "scene", "1x", 0, 0 }, // colours but no mask
        { "no-such-sprite", "1x", 0, 0 }, { "Glow", "1x", 0, 0 },  // names are case-sensitive
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE (juce::String (c.name) + "@" + c.scale);
        const auto sprite = SceneArt::sprite (c.name, c.scale);
        if (c.width == 0)
        {
            EXPECT_TRUE (sprite.isNull());
            continue;
        }
        ASSERT_TRUE (sprite.isValid());
        EXPECT_EQ (sprite.getFormat(), juce::Image::ARGB);
        EXPECT_EQ (sprite.getWidth(), c.width);
        EXPECT_EQ (sprite.getHeight(), c.height);
    }

    const auto colour = SceneArt::image ("glow@2x.jpg");
    ASSERT_TRUE (colour.isValid());
    // withMask must reject a mask of a different size, here the 1x mask under the 2x colours, and
    // must also reject an empty input on either side.
    EXPECT_TRUE (SceneArt::withMask (colour, SceneArt::image ("glow-alpha@1x.png")).isNull()) << "mismatched mask";
    EXPECT_TRUE (SceneArt::withMask (colour, {}).isNull()) << "missing mask";
    EXPECT_TRUE (SceneArt::withMask ({}, SceneArt::image ("glow-alpha@2x.png")).isNull()) << "missing colours";
}

TEST (SceneArtSprite, TakesItsColoursFromTheJpegAndItsAlphaFromTheMask)
{
    const auto colour = SceneArt::image ("sparkle-left-a@1x.jpg");
    const auto mask = SceneArt::image ("sparkle-left-a-alpha@1x.png");
    const auto sprite = SceneArt::sprite ("sparkle-left-a", "1x");
    ASSERT_TRUE (colour.isValid() && mask.isValid() && sprite.isValid());

    // Samples every third pixel in each direction; checked counts the opaque pixels, so the test
    // cannot pass on a sprite that is almost clear.
    int checked = 0;
    for (int y = 0; y < sprite.getHeight(); y += 3)
        for (int x = 0; x < sprite.getWidth(); x += 3)
        {
            const auto s = sprite.getPixelAt (x, y), c = colour.getPixelAt (x, y);
            // The sprite's alpha must equal the mask's red channel exactly, so the mask is read as
            // greyscale through its red channel.
            ASSERT_EQ (s.getAlpha(), mask.getPixelAt (x, y).getRed()) << x << ", " << y;
            if (s.getAlpha() < 128)
                continue; // premultiplied storage keeps faint colours only roughly
            ++checked;
            // Colours may differ by 2 levels to allow for rounding through premultiplied storage.
            ASSERT_NEAR (s.getRed(), c.getRed(), 2) << x << ", " << y;
            ASSERT_NEAR (s.getGreen(), c.getGreen(), 2) << x << ", " << y;
            ASSERT_NEAR (s.getBlue(), c.getBlue(), 2) << x << ", " << y;
        }
    EXPECT_GT (checked, 50);
}

TEST (SceneArtScaled, UsesThePicturesAsTheyAreAtOneAndTwoAndRescalesOnceOtherwise)
{
    SceneArt art;
    for (auto* picture :
         { &art.scene, &art.glow, &art.sparkleLeftA, &art.sparkleLeftB, &art.sparkleRightA, &art.sparkleRightB })
    {
        SCOPED_TRACE (picture->bounds.toString());
        ASSERT_TRUE (picture->x1.isValid() && picture->x2.isValid());
        // At 1 and 2, imageFor must hand back the stored picture itself, checked by shared pixel
        // data rather than by equal content.
        EXPECT_TRUE (sharesPixels (picture->imageFor (1.0f), picture->x1));
        EXPECT_TRUE (sharesPixels (picture->imageFor (2.0f), picture->x2));
        EXPECT_TRUE (picture->cache.isNull()) << "nothing is rescaled at 1x and 2x";

        for (float scale : { 1.25f, 1.5f, 0.75f })
        {
            // Any other scale gives a picture of the bounds times the scale, rounded. Asking
            // again, or asking at a scale 0.0005 away, must return that same cached picture.
            const auto first = picture->imageFor (scale);
            EXPECT_EQ (first.getWidth(), juce::roundToInt (picture->bounds.getWidth() * scale));
            EXPECT_EQ (first.getHeight(), juce::roundToInt (picture->bounds.getHeight() * scale));
            EXPECT_TRUE (sharesPixels (picture->imageFor (scale), first)) << "rescaled again at " << scale;
            EXPECT_TRUE (sharesPixels (picture->imageFor (scale + 0.0005f), first)) << "within the tolerance";
        }
    }
    // 1440 by 756 is the scene's bounds of 960 by 504 at scale 1.5.
    EXPECT_EQ (art.scene.imageFor (1.5f).getBounds(), juce::Rectangle<int> (1440, 756));
}

// At whole scales the picture lands on the pixels unchanged: a plain blit, no resampling.
TEST (SceneArtScaled, DrawsTheOneXAndTwoXPicturesPixelForPixel)
{
    SceneArt art;
    for (int scale : { 1, 2 })
    {
        SCOPED_TRACE (scale);
        const auto& source = scale == 1 ? art.scene.x1 : art.scene.x2;
        // The target is exactly the size of the source and the check demands a difference of 0, so
        // any resampling or fractional offset at these scales fails.
        juce::Image drawn (juce::Image::RGB, source.getWidth(), source.getHeight(), true);
        {
            juce::Graphics g (drawn);
            g.addTransform (juce::AffineTransform::scale ((float) scale));
            art.scene.draw (g, { 0.0f, 40.0f }, 1.0f);
        }
        EXPECT_EQ (scene_fixture::largestDifference (drawn, source, drawn.getBounds()), 0);
    }
}

TEST (SceneArtFallback, FillsTheSceneWithAGradientAndStillDrawsTheShades)
{
    SceneArt art;
    // Clearing the scene drops both pictures, so drawing must take the fallback path; the bounds
    // are set again because the cleared record has none.
    art.scene = {};
    art.scene.bounds = { 0, 40, 960, 504 };

    auto render = [&art]
    {
        juce::Image image (juce::Image::RGB, 960, 600, true);
        juce::Graphics g (image);
        art.draw (g, {});
        return image;
    };
    // The same art is rendered first without shades and then with the editor's shades, so the two
    // images differ only by the shading.
    const auto plain = render();
    art.shades = scene_fixture::editorShades();
    const auto shaded = render();

    // The gradient is brightest at its centre, in the accent's hue, and dark at its rim.
    const auto centre = plain.getPixelAt (480, 300);
    EXPECT_GT (centre.getBrightness(), 0.15f);
    EXPECT_NEAR (centre.getHue(), brisel::palette().accent.getHue(), 0.02f);
    // (2, 540), near the bottom-left corner, must be under a third of the centre's brightness.
    EXPECT_LT (plain.getPixelAt (2, 540).getBrightness(), centre.getBrightness() / 3.0f);
    // Above the scene's top at y 40, the image cleared to black stays untouched.
    EXPECT_EQ (plain.getPixelAt (480, 20), juce::Colour (0xff000000)) << "nothing above the scene";

    // (168, 332) is the first entry of the editor's shades, and there the brightness must drop
    // below 60 % of its unshaded value.
    EXPECT_LT (shaded.getPixelAt (168, 332).getBrightness(), 0.6f * plain.getPixelAt (168, 332).getBrightness());
    EXPECT_EQ (shaded.getPixelAt (480, 300), centre) << "no shade here";
}
} // namespace
