#pragma once

// Cached pictures of the editor's art views, lined up with the physical pixel grid.
//
// The editor scales its content as a whole, so a view's top-left can fall between
// physical pixels (46 units at 1.25 is pixel 57.5). A view that cached a picture of
// round(size x scale) pixels and drew it at its own origin would show the scene
// behind it shifted by part of a pixel against the scene its parent draws around it.
// Instead its picture covers the whole physical pixels the view touches, and the
// scene is drawn into it on the same grid as in the parent.

#include <juce_graphics/juce_graphics.h>

namespace motion::pixelgrid
{
/** Physical pixels per unit of a graphics context, at least 0.25. */
float scaleOf (const juce::Graphics& g);

/** The whole physical pixels covered by a view with these bounds in its parent's
    units (the parent's origin being on a pixel), at that scale; at least 1 x 1. */
juce::Rectangle<int> coveredPixels (juce::Rectangle<int> boundsInParent, float scale);

/** Maps the view's local units to the pixels of a picture covering `pixels`. */
juce::AffineTransform localToPicture (juce::Point<int> viewPosition, juce::Rectangle<int> pixels, float scale);

/** The translation, in the view's own units, that moves its origin onto the pixel
    grid. A view that adds it before drawing, and snaps a cached picture to whole
    pixels in its own units, blits that picture unresampled (the knobs do). */
juce::Point<float> originOnGrid (juce::Point<int> viewPosition, float scale);

/** Draws such a picture in the view's paint: a plain blit onto whole pixels. */
void blit (juce::Graphics& g, const juce::Image& picture, juce::Point<int> viewPosition, juce::Rectangle<int> pixels,
           float scale, float opacity = 1.0f);

/** Draws such a picture made at another scale (while a resize settles), resampled to the
    view's place and size. */
void drawScaled (juce::Graphics& g, const juce::Image& picture, juce::Point<int> viewPosition,
                 juce::Rectangle<int> pixels, float pictureScale, float opacity = 1.0f);
} // namespace motion::pixelgrid
