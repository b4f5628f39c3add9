#pragma once

// The painted scene behind the editor's controls and the animated sprites that light
// it up: the pictures come from the embedded resources at 1x and 2x, the sprites get
// their transparency from separate greyscale masks, and every picture is chosen or
// rescaled once for the display's physical pixel scale (not while the window is being
// resized: the last pictures are drawn scaled until it settles). Positions are in the editor's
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
        const bool* holding = nullptr; // while it points at true, nothing is rescaled

        /** The picture for a physical pixel scale: 1x or 2x as they are, else rescaled once per
            scale; while holding, the closest picture there is, drawn scaled. */
        juce::Image& imageFor (float scale);

        /** Draws the picture at its place, for a drawer whose top-left in the layout is `origin`. */
        void draw (juce::Graphics& g, juce::Point<float> origin, float opacity);
    };

    std::vector<Shade> shades; // empty until the owner assigns them
    /** Set while the window is being resized: the pictures are not rescaled (nor are the
        views' pictures rebuilt) until it settles; the last ones are drawn scaled meanwhile. */
    bool holdPictures = false;
    Scaled scene;
    Scaled glow;
    Scaled sparkleLeftA;
    Scaled sparkleLeftB;
    Scaled sparkleRightA;
    Scaled sparkleRightB;

    /** Loads every picture; the owner then assigns the shades. */
    SceneArt();
    SceneArt (const SceneArt&) = delete;
    SceneArt& operator= (const SceneArt&) = delete;

    /** The embedded picture of that file name, or a null image. */
    static juce::Image image (const juce::String& fileName);

    /** The sprite of that name at "1x" or "2x": its colours with its mask as alpha;
        null when either file is missing or their sizes differ. */
    static juce::Image sprite (const juce::String& name, const juce::String& scale);

    /** The colour picture with the mask's brightness as alpha; null when either is
        null or their sizes differ. */
    static juce::Image withMask (const juce::Image& colour, const juce::Image& mask);

    /** The scene (or its fallback gradient), the shades and the logo's shadow, for a drawer
        whose top-left in the layout is `origin`. They are rendered once per physical pixel
        scale into one picture of the whole base layout (black outside the scene), which every
        drawer then blits: the editor's content and each art view show the very same pixels. */
    void draw (juce::Graphics& g, juce::Point<float> origin);

    /** Renders the scene, shades and shadow anew, without the picture. */
    void render (juce::Graphics& g, juce::Point<float> origin) const;

    juce::Image picture;        // RGB: the whole base layout at pictureScale
    float pictureScale = -1.0f; // -1 while there is none

private:
    std::vector<Shade> pictureShades; // the shades the picture was rendered with
};
