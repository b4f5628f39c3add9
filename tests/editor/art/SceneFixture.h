#pragma once

// The scene and its art views as the editor places them, in a parent of 960 x 600
// that paints the scene behind them, rendered at a physical pixel scale.

#include "editor/art/LogoView.h"
#include "editor/art/SceneArt.h"
#include "editor/art/SpriteView.h"
#include "editor/kit/Fonts.h"

#include <juce_gui_basics/juce_gui_basics.h>

#include <algorithm>
#include <cstdlib>
#include <vector>

namespace scene_fixture
{
inline std::vector<SceneArt::Shade> editorShades()
{
    return { { 168, 332, 150 }, { 792, 332, 150 }, { 168, 484, 90 },
             { 792, 484, 90 },  { 480, 470, 90 },  { 480, 508, 110 } };
}

/** Paints the scene over its whole area, as the editor's content does. */
struct SceneParent : juce::Component
{
    explicit SceneParent (SceneArt& a) : art (a)
    {
        setOpaque (true);
        setBounds (0, 0, 960, 600);
    }
    void paint (juce::Graphics& g) override { art.draw (g, {}); }
    SceneArt& art;
};

struct EditorScene
{
    EditorScene()
    {
        art.shades = editorShades();
        logo.setBounds (280, 44, 400, 104);
        for (auto* view : views())
            parent.addAndMakeVisible (*view);
    }

    std::vector<juce::Component*> views() { return { &logo, &glow, &sparkleL, &sparkleR }; }

    juce::Image render (float scale) { return parent.createComponentSnapshot (parent.getLocalBounds(), true, scale); }

    /** The scene alone, with every view hidden. */
    juce::Image renderSceneOnly (float scale)
    {
        for (auto* view : views())
            view->setVisible (false);
        auto image = render (scale);
        for (auto* view : views())
            view->setVisible (true);
        return image;
    }

    brisel::Fonts fonts = brisel::Fonts::embedded();
    SceneArt art;
    SceneParent parent { art };
    motion::LogoView logo { art, fonts, "TESSALINE VOCAL EFFECT" };
    motion::SpriteView glow { art, motion::glowProvider (art), { 300, 152, 360, 258 } };
    motion::SpriteView sparkleL { art, motion::sparkleLeftProvider (art), { 16, 46, 260, 160 } };
    motion::SpriteView sparkleR { art, motion::sparkleRightProvider (art), { 684, 46, 260, 160 } };
};

/** The largest difference of any colour channel between two pictures within an area. */
inline int largestDifference (const juce::Image& a, const juce::Image& b, juce::Rectangle<int> area)
{
    area = area.getIntersection (a.getBounds()).getIntersection (b.getBounds());
    const juce::Image::BitmapData pa (a, juce::Image::BitmapData::readOnly);
    const juce::Image::BitmapData pb (b, juce::Image::BitmapData::readOnly);
    int largest = 0;
    for (int y = area.getY(); y < area.getBottom(); ++y)
        for (int x = area.getX(); x < area.getRight(); ++x)
        {
            const auto ca = pa.getPixelColour (x, y), cb = pb.getPixelColour (x, y);
            largest = std::max ({ largest, std::abs (ca.getRed() - cb.getRed()),
                                  std::abs (ca.getGreen() - cb.getGreen()), std::abs (ca.getBlue() - cb.getBlue()) });
        }
    return largest;
}

inline bool sharesPixels (const juce::Image& a, const juce::Image& b)
{
    return a.isValid() && a.getPixelData() == b.getPixelData();
}
} // namespace scene_fixture
