#pragma once

// One animated sprite (the glow behind the logo, a sparkle in a top corner) over its
// own piece of the scene. An opaque view: it draws the scene under itself, so the
// editor never repaints what lies behind it. Each opacity step is composed once per
// physical pixel scale and then only blitted.

#include "editor/SceneArt.h"

#include <juce_gui_basics/juce_gui_basics.h>

#include <array>
#include <functional>

namespace motion
{
class SpriteView : public juce::Component
{
public:
    /** The picture to show for a variant (0 or 1). */
    using Provider = std::function<SceneArt::Scaled&(int variant)>;

    static constexpr int steps = 12; // frame n shows the sprite at opacity n / 12

    SpriteView (SceneArt& art, Provider provider, juce::Rectangle<float> area);
    ~SpriteView() override;

    void paint (juce::Graphics& g) override;
    /** The cached pictures belong to one place and size: moving or resizing drops them. */
    void moved() override;
    void resized() override;

    SceneArt& art;
    Provider provider;
    juce::Rectangle<float> area;                              // the view's bounds in the base layout
    float cacheScale = -1.0f;                                 // the physical scale of the composed frames
    int frame = 0;                                            // opacity step 0..12, written by the editor
    int variant = 0;                                          // 0 or 1, passed to the provider
    std::array<std::array<juce::Image, steps + 1>, 2> frames; // composed [variant][frame] at cacheScale
};

/** The glow behind the logo: the same picture for both variants. */
SpriteView::Provider glowProvider (SceneArt& art);

/** The left sparkle: picture b for variant 1, else a. */
SpriteView::Provider sparkleLeftProvider (SceneArt& art);

/** The right sparkle: picture b for variant 1, else a. */
SpriteView::Provider sparkleRightProvider (SceneArt& art);
} // namespace motion
