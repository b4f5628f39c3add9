// What the art keeps in memory: one picture of the scene per physical scale, no picture
// per animation step, and while a resize goes on nothing rebuilt: the last pictures are
// drawn scaled until the window has kept its size for a moment.

#include "editor/art/SceneFixture.h"
#include "editor/support/EditorRig.h"
#include "support/DesktopInput.h"

#include <gtest/gtest.h>

#include <set>

namespace
{
using scene_fixture::sharesPixels;
using P = EditorProbe;
using editor_test::EditorRig;

/** The bytes of every picture the editor's art, logo and knobs hold, each counted once. */
size_t heldPictureBytes (BriselEditor& e)
{
    std::set<const void*> seen;
    size_t bytes = 0;
    auto add = [&] (const juce::Image& image)
    {
        if (image.isNull() || !seen.insert (image.getPixelData()).second)
            return;
        const juce::Image::BitmapData data (image, juce::Image::BitmapData::readOnly);
        bytes += (size_t) data.lineStride * (size_t) data.height;
    };

    auto& art = P::art (e);
    add (art.picture);
    for (auto* scaled :
         { &art.scene, &art.glow, &art.sparkleLeftA, &art.sparkleLeftB, &art.sparkleRightA, &art.sparkleRightB })
        for (auto* image : { &scaled->x1, &scaled->x2, &scaled->cache })
            add (*image);
    add (P::logo (e).glowImage);
    add (P::logo (e).lettersImage);
    for (const char* id : { "pitch", "crush", "squeak", "shine", "snap", "mix" })
        for (auto* image : { &e.knobFor (id)->painter.body, &e.knobFor (id)->painter.sheen })
            add (*image);
    return bytes;
}

void paint (juce::Component& c, float scale)
{
    juce::ignoreUnused (c.createComponentSnapshot (c.getLocalBounds(), true, scale));
}
} // namespace

// A long session shows every step of every view: once each picture has been shown, that
// makes no further picture, at any scale.
TEST (ArtPictures, EveryStepOfEveryViewAddsNoPicture)
{
    EditorRig rig;
    auto& e = rig.e();
    for (const float scale : { 1.0f, 1.5f, 2.0f })
    {
        SCOPED_TRACE (scale);
        paint (e, scale);
        for (auto* sprite : { &P::glow (e), &P::sparkleL (e), &P::sparkleR (e) })
            for (int variant = 0; variant < 2; ++variant)
            {
                sprite->frame = motion::SpriteView::steps;
                sprite->variant = variant;
                paint (*sprite, scale);
            }
        const auto afterEachPicture = heldPictureBytes (e);

        for (auto* sprite : { &P::glow (e), &P::sparkleL (e), &P::sparkleR (e) })
            for (int variant = 0; variant < 2; ++variant)
                for (int frame = 0; frame <= motion::SpriteView::steps; ++frame)
                {
                    sprite->frame = frame;
                    sprite->variant = variant;
                    paint (*sprite, scale);
                }
        for (int step = 0; step <= motion::LogoView::steps; ++step)
        {
            P::logo (e).step = step;
            paint (P::logo (e), scale);
        }
        EXPECT_EQ (heldPictureBytes (e), afterEachPicture);
    }
}

TEST (ArtPictures, HeldPicturesAreDrawnScaledAndRebuiltOnceReleased)
{
    scene_fixture::EditorScene scene;
    for (auto* sprite : { &scene.glow, &scene.sparkleL, &scene.sparkleR })
        sprite->frame = 12;
    scene.render (1.25f);
    const auto picture = scene.art.picture, glow = scene.art.glow.cache, letters = scene.logo.lettersImage;

    scene.art.holdPictures = true;
    const auto held = scene.render (1.5f);
    EXPECT_TRUE (sharesPixels (scene.art.picture, picture));
    EXPECT_TRUE (sharesPixels (scene.art.glow.cache, glow));
    EXPECT_TRUE (sharesPixels (scene.logo.lettersImage, letters));

    scene.art.holdPictures = false;
    const auto sharp = scene.render (1.5f);
    EXPECT_EQ (scene.art.picture.getBounds(), juce::Rectangle<int> (1440, 900));
    EXPECT_FALSE (sharesPixels (scene.logo.lettersImage, letters));

    // The held pictures stood in at their places: the two frames differ only in detail.
    for (auto* view : scene.views())
    {
        const auto area = (view->getBounds().toFloat() * 1.5f).getSmallestIntegerContainer();
        const auto centre = area.getCentre();
        const auto a = held.getPixelAt (centre.x, centre.y), b = sharp.getPixelAt (centre.x, centre.y);
        EXPECT_NEAR (a.getBrightness(), b.getBrightness(), 0.15f) << view->getBounds().toString();
    }
}

// The window resized on screen keeps its pictures until it has kept its size for a moment.
TEST (ArtPictures, AResizeOnScreenHoldsThePicturesUntilItSettles)
{
    if (!testing_support::hasDisplay())
        GTEST_SKIP() << "needs a display";

    EditorRig rig;
    auto& e = rig.e();
    testing_support::DesktopWindow window (e);
    core_test::pumpMessagesUntil ([] { return false; }, 100);
    EXPECT_FALSE (P::picturesHeld (e));

    for (int width = 970; width <= 1010; width += 10)
    {
        e.setSize (width, juce::roundToInt (width / 1.6));
        EXPECT_TRUE (P::picturesHeld (e));
        EXPECT_TRUE (e.knobFor ("pitch")->painter.keepCache);
        core_test::pumpMessagesUntil ([] { return false; }, 30);
    }
    EXPECT_TRUE (core_test::pumpMessagesUntil ([&] { return !P::picturesHeld (e); }, 1000));
    EXPECT_FALSE (e.knobFor ("pitch")->painter.keepCache);
}
