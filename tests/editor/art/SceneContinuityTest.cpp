// The art views are opaque pictures of the scene with something on top: around every
// view's edge the editor must look as if the view were not there, or the window shows
// rectangles. Checked at the editor's positions with the sprites at full strength
// (their masks are clear near the edges) and the logo at its brightest.

#include "editor/art/SceneFixture.h"

#include <gtest/gtest.h>

namespace
{
using scene_fixture::EditorScene;

// Bands of physical pixels along each edge of a view, `depth` deep on both sides.
std::vector<juce::Rectangle<int>> edgeBands (juce::Rectangle<float> bounds, float scale, int depth)
{
    const auto outer = (bounds * scale).getSmallestIntegerContainer().expanded (depth);
    return { outer.withHeight (2 * depth + 1), outer.withTop (outer.getBottom() - 2 * depth - 1),
             outer.withWidth (2 * depth + 1), outer.withLeft (outer.getRight() - 2 * depth - 1) };
}

TEST (SceneContinuity, PixelsContinueAcrossEveryOpaqueViewsEdge)
{
    EditorScene scene;
    for (auto* sprite : { &scene.glow, &scene.sparkleL, &scene.sparkleR })
    {
        sprite->frame = 12;
        sprite->variant = 1;
    }
    scene.logo.step = 8;

    for (float scale : { 1.0f, 1.25f, 2.0f })
    {
        const auto background = scene.renderSceneOnly (scale);
        const auto shown = scene.render (scale);
        for (auto* view : scene.views())
        {
            ASSERT_TRUE (view->isOpaque());
            for (const auto& band : edgeBands (view->getBounds().toFloat(), scale, 3))
            {
                SCOPED_TRACE ("scale " + juce::String (scale) + ", view " + view->getBounds().toString() + ", band " +
                              band.toString());
                EXPECT_LE (scene_fixture::largestDifference (shown, background, band), 1);
            }
        }
    }
}
} // namespace
