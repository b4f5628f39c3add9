#pragma once

// One animated sprite (the glow behind the logo, a sparkle in a top corner) over its
// own piece of the scene. An opaque view: it blits the scene's picture under itself, so
// the editor never repaints what lies behind it, and draws the sprite over it at the
// step's opacity: nothing is made for a step but what is shown.

#include "editor/art/SceneArt.h"

#include <juce_gui_basics/juce_gui_basics.h>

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

    SceneArt& art;
    Provider provider;
    juce::Rectangle<float> area; // the view's bounds in the base layout
    int frame = 0;               // opacity step 0..12, written by the editor
    int variant = 0;             // 0 or 1, passed to the provider
};

/** The glow behind the logo: the same picture for both variants. */
SpriteView::Provider glowProvider (SceneArt& art);

/** The left sparkle: picture b for variant 1, else a. */
SpriteView::Provider sparkleLeftProvider (SceneArt& art);

/** The right sparkle: picture b for variant 1, else a. */
SpriteView::Provider sparkleRightProvider (SceneArt& art);
} // namespace motion
