#pragma once

// The painted scene behind the editor's controls and the animated sprites that light
// it up: the pictures come from the embedded resources at 1x and 2x, the sprites get
// their transparency from separate greyscale masks, and every picture is chosen or
// rescaled once for the display's physical pixel scale. Positions are in the editor's
// 960 x 600 base layout; whoever draws part of the scene passes its own top-left in
// that layout as the origin.

#include <juce_graphics/juce_graphics.h>

#include <vector>

class SceneArt
{
public:
    /** A soft dark pool under a control, centred at (x, y). */
    struct Shade
    {
        float x = 0.0f;
        float y = 0.0f;
        float radius = 0.0f;
    };

    /** One picture at 1x and 2x, and the last rescaled copy for other scales. */
    struct Scaled
    {
        juce::Image x1;                // null when missing
        juce::Image x2;                // null when missing
        juce::Rectangle<float> bounds; // where the picture lies in the base layout
        juce::Image cache;             // the last rescaled picture
        float cacheScale = -1.0f;      // its scale; -1 when there is none

        /** The picture for a physical pixel scale: 1x or 2x as they are, else rescaled once per scale. */
        juce::Image& imageFor (float scale);

        /** Draws the picture at its place, for a drawer whose top-left in the layout is `origin`. */
        void draw (juce::Graphics& g, juce::Point<float> origin, float opacity);
    };

    std::vector<Shade> shades; // empty until the owner assigns them
    Scaled scene;
    Scaled glow;
    Scaled sparkleLeftA;
    Scaled sparkleLeftB;
    Scaled sparkleRightA;
    Scaled sparkleRightB;

    /** Loads every picture; the owner then assigns the shades. */
    SceneArt();

    /** The embedded picture of that file name, or a null image. */
    static juce::Image image (const juce::String& fileName);

    /** The sprite of that name at "1x" or "2x": its colours with its mask as alpha;
        null when either file is missing or their sizes differ. */
    static juce::Image sprite (const juce::String& name, const juce::String& scale);

    /** The colour picture with the mask's brightness as alpha; null when either is
        null or their sizes differ. */
    static juce::Image withMask (const juce::Image& colour, const juce::Image& mask);

    /** The scene (or its fallback gradient), the shades and the logo's shadow. */
    void draw (juce::Graphics& g, juce::Point<float> origin);
};
