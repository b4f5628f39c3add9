/*
 * Keeps cached view pictures aligned to the physical pixel grid. scaleOf reads the context's
 * pixels per unit, coveredPixels turns a view's bounds into the whole pixels it touches, and
 * localToPicture maps view units into a picture covering those pixels. drawPicture goes the other
 * way: it undoes the scale and shifts by the pixel rectangle's origin minus the view position, so
 * a picture rendered through localToPicture lands back on the same pixels.
 */
#include "editor/art/PixelGrid.h"

#include <cmath>

namespace motion::pixelgrid
{
float scaleOf (const juce::Graphics& g)
{
    // The 0.25 floor keeps the callers that divide by this scale away from a zero or negative
    // factor.
    return juce::jmax (0.25f, g.getInternalContext().getPhysicalPixelScaleFactor());
}

juce::Rectangle<int> coveredPixels (juce::Rectangle<int> boundsInParent, float scale)
{
    // Example: bounds (46, 0, 20, 10) at 1.25 span x 57.5 to 82.5, so left is floor(57.501) = 57
    // and right is ceil(82.499) = 83, which makes the picture 26 pixels wide.
    const auto area = boundsInParent.toFloat() * scale;
    // A hair of tolerance, so that 46 x 1.25 computed as 57.500004 covers no extra row.
    const int left = (int) std::floor (area.getX() + 1.0e-3f);
    const int top = (int) std::floor (area.getY() + 1.0e-3f);
    const int right = (int) std::ceil (area.getRight() - 1.0e-3f);
    const int bottom = (int) std::ceil (area.getBottom() - 1.0e-3f);
    // A zero-size view still gets a 1 x 1 picture, so the picture is never empty.
    return { left, top, juce::jmax (1, right - left), juce::jmax (1, bottom - top) };
}

juce::AffineTransform localToPicture (juce::Point<int> viewPosition, juce::Rectangle<int> pixels, float scale)
{
    // Applied in order to a local point p: (p + viewPosition) x scale - pixels origin. With the
    // view at 46, scale 1.25 and pixels starting at 57, local 0 maps to picture x 0.5.
    return juce::AffineTransform::translation ((float) viewPosition.x, (float) viewPosition.y)
        .scaled (scale)
        .translated ((float) -pixels.getX(), (float) -pixels.getY());
}

juce::Point<float> originOnGrid (juce::Point<int> viewPosition, float scale)
{
    const auto origin = viewPosition.toFloat() * scale;
    // The pixel position of the origin is rounded and the gap is turned back into units. At 46 and
    // 1.25 the origin is at 57.5, which rounds to 58, giving +0.4 units.
    return { (std::round (origin.x) - origin.x) / scale, (std::round (origin.y) - origin.y) / scale };
}

namespace
{
    void drawPicture (juce::Graphics& g, const juce::Image& picture, juce::Point<int> viewPosition,
                      juce::Rectangle<int> pixels, float scale, float opacity,
                      juce::Graphics::ResamplingQuality quality)
    {
        const juce::Graphics::ScopedSaveState restore (g);
        g.setImageResamplingQuality (quality);
        g.setOpacity (opacity);
        // This is the inverse of localToPicture: picture pixel q lands at q / scale + pixels
        // origin / scale - viewPosition. Picture x 0.5 at 1.25 gives 0.4 + 45.6 - 46 = 0, local 0
        // again.
        g.drawImageTransformed (picture, juce::AffineTransform::scale (1.0f / scale)
                                             .translated ((float) pixels.getX() / scale - (float) viewPosition.x,
                                                          (float) pixels.getY() / scale - (float) viewPosition.y));
    }
} // namespace

void blit (juce::Graphics& g, const juce::Image& picture, juce::Point<int> viewPosition, juce::Rectangle<int> pixels,
           float scale, float opacity)
{
    drawPicture (g, picture, viewPosition, pixels, scale, opacity, juce::Graphics::lowResamplingQuality);
}

void drawScaled (juce::Graphics& g, const juce::Image& picture, juce::Point<int> viewPosition,
                 juce::Rectangle<int> pixels, float pictureScale, float opacity)
{
    // Only while a resize goes on, where speed matters more than smoothness.
    drawPicture (g, picture, viewPosition, pixels, pictureScale, opacity, juce::Graphics::lowResamplingQuality);
}
} // namespace motion::pixelgrid
