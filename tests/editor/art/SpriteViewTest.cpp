// The sprite views: frame 0 is the scene itself, the sprite of the variant shows at the
// frame's strength over the scene's one picture, and a missing sprite leaves only the scene.

#include "editor/art/SceneFixture.h"

#include <gtest/gtest.h>

namespace
{
using scene_fixture::EditorScene;
using scene_fixture::largestDifference;
using scene_fixture::sharesPixels;

// A fractional scale is included so that view edges which do not fall on whole pixels are covered
// too.
constexpr float scales[] = { 1.0f, 1.25f, 2.0f };

// Gives the physical pixel rectangle that covers the view at a scale, rounded outward so that
// partly covered edge pixels count.
juce::Rectangle<int> pixelsOf (const juce::Component& view, float scale)
{
    return (view.getBounds().toFloat() * scale).getSmallestIntegerContainer();
}

struct SpriteViewTest : testing::Test
{
    EditorScene scene;
    // Lists the three sprite views of the scene and leaves out the logo.
    std::vector<motion::SpriteView*> sprites() { return { &scene.glow, &scene.sparkleL, &scene.sparkleR }; }
};

TEST_F (SpriteViewTest, TakesItsBoundsFromItsAreaAndIgnoresTheMouse)
{
    SceneArt& art = scene.art;
    const motion::SpriteView view (art, motion::glowProvider (art), { 16.5f, 46.2f, 260.0f, 159.5f });
    // The bounds are the smallest integer rectangle that holds the area: 16.5..276.5 becomes
    // 16..277, width 261, and 46.2..205.7 becomes 46..206, height 160.
    EXPECT_EQ (view.getBounds(), juce::Rectangle<int> (16, 46, 261, 160));
    EXPECT_TRUE (view.isOpaque());
    bool self = true, children = true;
    view.getInterceptsMouseClicks (self, children);
    EXPECT_FALSE (self);
    EXPECT_FALSE (children);
}

TEST_F (SpriteViewTest, FrameZeroIsTheSceneWhateverTheVariant)
{
    for (float scale : scales)
    {
        // The scene is rendered once per scale with every view hidden and serves as the reference
        // for every case.
        const auto background = scene.renderSceneOnly (scale);
        for (int variant : { 0, 1 })
            for (int frame : { 0, -5 })
            {
                for (auto* sprite : sprites())
                {
                    sprite->frame = frame;
                    sprite->variant = variant;
                }
                const auto shown = scene.render (scale);
                for (auto* sprite : sprites())
                {
                    SCOPED_TRACE (juce::String (scale) + " " + sprite->getBounds().toString() + " variant " +
                                  juce::String (variant) + " frame " + juce::String (frame));
                    // A tolerance of 1 allows for rounding between the view's drawing and the
                    // parent's own painting.
                    EXPECT_LE (largestDifference (shown, background, pixelsOf (*sprite, scale)), 1);
                }
            }
    }
}

TEST_F (SpriteViewTest, ShowsTheSpriteOfItsVariantAndClampsTheFrame)
{
    const float scale = 1.25f;
    const auto background = scene.renderSceneOnly (scale);
    auto showAll = [this, scale] (int frame, int variant)
    {
        for (auto* sprite : sprites())
        {
            sprite->frame = frame;
            sprite->variant = variant;
        }
        return scene.render (scale);
    };
    // Frame 12 is full strength, 40 must clamp to 12, and 6 lies between them; showAll sets every
    // sprite view alike.
    const auto fullA = showAll (12, 0);
    const auto fullB = showAll (12, 1);
    const auto beyond = showAll (40, 1);
    const auto half = showAll (6, 1);

    for (auto* sprite : sprites())
    {
        SCOPED_TRACE (sprite->getBounds().toString());
        const auto area = pixelsOf (*sprite, scale);
        EXPECT_GT (largestDifference (fullB, background, area), 60) << "the sprite shows";
        EXPECT_EQ (largestDifference (beyond, fullB, area), 0) << "frames above 12 show 12";
        const int halfway = largestDifference (half, background, area);
        // Frame 6 must show visibly, by more than 10 levels, yet less than at full strength.
        EXPECT_GT (halfway, 10);
        EXPECT_LT (halfway, largestDifference (fullB, background, area));
    }
    // Both variants show the same glow, while each sparkle view differs between the variants.
    EXPECT_EQ (largestDifference (fullA, fullB, pixelsOf (scene.glow, scale)), 0) << "one glow for both variants";
    for (auto* sparkle : { &scene.sparkleL, &scene.sparkleR })
        EXPECT_GT (largestDifference (fullA, fullB, pixelsOf (*sparkle, scale)), 60) << "two sparkles";
}

// Steps and variants make no pictures: every view blits the scene's one picture, made
// once per scale, and draws its sprite over it.
TEST_F (SpriteViewTest, StepsMakeNoPicturesAndTheSceneIsRenderedOncePerScale)
{
    auto& view = scene.sparkleL;
    view.frame = 7;
    view.variant = 1;
    scene.render (1.25f);
    // The art's cached picture is made at the render's scale: 960 by 600 at 1.25 is 1200 by 750.
    const auto picture = scene.art.picture;
    ASSERT_TRUE (picture.isValid());
    EXPECT_EQ (picture.getBounds(), juce::Rectangle<int> (1200, 750));

    for (int frame = 0; frame <= 12; ++frame)
    {
        view.frame = frame;
        scene.render (1.25f);
    }
    EXPECT_TRUE (sharesPixels (scene.art.picture, picture)) << "rendered again although the scale stayed";

    // At 2.0 a new picture is made, of 1920 by 1200.
    scene.render (2.0f);
    EXPECT_EQ (scene.art.picture.getBounds(), juce::Rectangle<int> (1920, 1200));
}

TEST_F (SpriteViewTest, AMissingSpriteShowsOnlyTheScene)
{
    // An empty Scaled has no pictures to draw; its bounds are copied from the glow, so only the
    // pictures are missing.
    SceneArt::Scaled missing;
    missing.bounds = scene.art.glow.bounds;
    // The provider captures missing by reference; missing lives until the end of the test and so
    // outlasts every render below.
    scene.glow.provider = [&missing] (int) -> SceneArt::Scaled& { return missing; };
    scene.glow.frame = 12;
    for (float scale : scales)
        EXPECT_LE (
            largestDifference (scene.render (scale), scene.renderSceneOnly (scale), pixelsOf (scene.glow, scale)), 1);
}
} // namespace
