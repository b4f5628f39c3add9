// The header logo: the generated outlines keep the word box, ring, stars and cuts,
// the glow step is clamped, and the layers are built once per scale.

#include "editor/art/SceneFixture.h"

#include "editor/art/LogoPaths.h"

#include <gtest/gtest.h>

namespace
{
using scene_fixture::sharesPixels;

// Parses one of the logo's SVG path strings into a JUCE path, the form that every outline check
// below works on.
juce::Path parse (const char* data) { return juce::Drawable::parseSVGPath (data); }

// Counts the separate outlines in a path: each startNewSubPath element begins one, so a path of
// three closed shapes gives 3.
int subPaths (const juce::Path& path)
{
    int count = 0;
    for (juce::Path::Iterator it (path); it.next();)
        count += it.elementType == juce::Path::Iterator::startNewSubPath;
    return count;
}

// Checks the outlines by geometry alone: bounding boxes, centres and point containment, each to
// within 0.01 units.
TEST (LogoPaths, KeepTheWordBoxRingStarsAndCuts)
{
    const auto letters = parse (motion::logopaths::letters);
    const auto ring = parse (motion::logopaths::ring);
    const auto star = parse (motion::logopaths::star);
    const auto twinkle = parse (motion::logopaths::twinkle);
    const auto cuts = parse (motion::logopaths::cuts);

    // The letters and the ring are joined, so the word's box covers both.
    juce::Path word (letters);
    word.addPath (ring);
    const auto box = word.getBounds();
    EXPECT_NEAR (box.getX(), 11.38f, 0.01f);
    EXPECT_NEAR (box.getRight(), 348.81f, 0.01f);
    EXPECT_NEAR (box.getY(), 16.55f, 0.01f);
    EXPECT_NEAR (box.getBottom(), 51.45f, 0.01f);

    const auto ringBox = ring.getBounds();
    EXPECT_NEAR (ringBox.getWidth(), 33.4f, 0.01f);
    EXPECT_NEAR (ringBox.getHeight(), 34.9f, 0.01f);
    EXPECT_NEAR (ringBox.getCentreY(), 34.0f, 0.01f);
    int overlapping = 0; // the ring stands apart from the other letters
    // Samples every half unit over the ring's box, widened by 2 units to the left and right, so a
    // letter that touches or crowds the ring within that margin is counted.
    for (float y = ringBox.getY(); y < ringBox.getBottom(); y += 0.5f)
        for (float x = ringBox.getX() - 2.0f; x < ringBox.getRight() + 2.0f; x += 0.5f)
            overlapping += letters.contains (x, y);
    EXPECT_EQ (overlapping, 0);

    // The counter is a hole under the path's own (non-zero) rule; the band between is solid.
    const auto centre = ringBox.getCentre();
    EXPECT_TRUE (ring.isUsingNonZeroWinding());
    EXPECT_FALSE (ring.contains (centre));
    EXPECT_FALSE (ring.contains (centre.translated (9.5f, 0.0f)));
    EXPECT_TRUE (ring.contains (centre.translated (13.5f, 0.0f)));
    EXPECT_TRUE (ring.contains (centre.translated (0.0f, -14.5f)));

    // The star's box is square, and its centre sits on the ring's centre.
    EXPECT_NEAR (star.getBounds().getWidth(), 2.0f * 8.73f, 0.01f);
    EXPECT_NEAR (star.getBounds().getHeight(), 2.0f * 8.73f, 0.01f);
    EXPECT_LT (star.getBounds().getCentre().getDistanceFrom (centre), 0.01f);
    EXPECT_FALSE (star.contains (centre.translated (4.0f, 4.0f))) << "the sides curve in";
    EXPECT_NEAR (twinkle.getBounds().getWidth(), 2.0f * 5.2f, 0.01f);
    // The twinkle is centred 17 units to the right of the ring's centre and 17.8 units above it.
    EXPECT_LT (twinkle.getBounds().getCentre().getDistanceFrom (centre.translated (17.0f, -17.8f)), 0.01f);

    // The cuts must stay as 11 separate outlines; merging or dropping one changes the count.
    EXPECT_EQ (subPaths (cuts), 11);
    EXPECT_NEAR (cuts.getBounds().getY(), 15.12f, 0.01f);
    EXPECT_NEAR (cuts.getBounds().getBottom(), 52.88f, 0.01f);
    EXPECT_NEAR (cuts.getBounds().getX(), 36.31f - 15.85f, 0.01f);
}

// Each test gets a fresh editor scene, so a step or cached layer set in one test never leaks into
// the next.
struct LogoViewTest : testing::Test
{
    scene_fixture::EditorScene scene;
    motion::LogoView& logo = scene.logo;
};

TEST_F (LogoViewTest, ClampsItsStepAndBrightensTheGlowWithIt)
{
    auto shownAt = [this] (int step)
    {
        logo.step = step;
        return scene.render (1.0f);
    };
    const auto area = logo.getBounds();
    // Renders for steps -3 and 0 are identical, and so are renders for 12 and 8, so the step is
    // clamped to 0..8 before drawing; the third check keeps those two ends from looking the same.
    EXPECT_EQ (scene_fixture::largestDifference (shownAt (-3), shownAt (0), area), 0);
    EXPECT_EQ (scene_fixture::largestDifference (shownAt (12), shownAt (8), area), 0);
    EXPECT_GT (scene_fixture::largestDifference (shownAt (8), shownAt (0), area), 4);

    // The opacity runs from 0.527 at step 0 to 0.713 at step 8 and, like the drawing, clamps
    // out-of-range steps to those ends.
    EXPECT_NEAR (motion::LogoView::glowOpacity (0), 0.527f, 0.0005f);
    EXPECT_NEAR (motion::LogoView::glowOpacity (8), 0.713f, 0.0005f);
    EXPECT_EQ (motion::LogoView::glowOpacity (-1), motion::LogoView::glowOpacity (0));
    EXPECT_EQ (motion::LogoView::glowOpacity (9), motion::LogoView::glowOpacity (8));
}

TEST_F (LogoViewTest, BuildsItsLayersOncePerScaleWhateverTheStep)
{
    // A first render at 1.25 builds the layers; their handles are kept so later renders can be
    // compared by pixel data.
    logo.step = 2;
    scene.render (1.25f);
    const auto glow = logo.glowImage, letters = logo.lettersImage;
    ASSERT_TRUE (letters.isValid());
    // The logo is 400 by 104, so at scale 1.25 its letters layer is 500 by 130 physical pixels.
    EXPECT_EQ (letters.getBounds(), juce::Rectangle<int> (500, 130));

    // Every step from 0 to 8 at the same scale must reuse both layers; sharesPixels compares pixel
    // data, so a rebuilt layer with equal content still fails.
    for (int step = 0; step <= 8; ++step)
    {
        logo.step = step;
        scene.render (1.25f);
    }
    EXPECT_TRUE (sharesPixels (logo.glowImage, glow));
    EXPECT_TRUE (sharesPixels (logo.lettersImage, letters));

    // A new scale forces a rebuild: at 2.0 the layer is 800 by 208.
    scene.render (2.0f);
    EXPECT_FALSE (sharesPixels (logo.lettersImage, letters));
    EXPECT_EQ (logo.lettersImage.getBounds(), juce::Rectangle<int> (800, 208));
}

// The letters, stars and subtitle are the same at every step; only the glow around them changes.
TEST_F (LogoViewTest, GlowStepChangesTheGlowAlone)
{
    logo.step = 0;
    const auto dim = scene.render (1.0f);
    logo.step = 8;
    const auto bright = scene.render (1.0f);

    // Between the two steps the subtitle band may change by at most 2 levels, while the strip just
    // above the letters must change by more than 4.
    const juce::Rectangle<int> subtitle (300, 126, 360, 16), glowAboveLetters (330, 58, 300, 6);
    EXPECT_LE (scene_fixture::largestDifference (dim, bright, subtitle), 2);
    EXPECT_GT (scene_fixture::largestDifference (dim, bright, glowAboveLetters), 4);
}
} // namespace
