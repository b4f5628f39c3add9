#pragma once

// Helpers for the key and meter tests: synthetic mouse presses, renders at a physical
// pixel scale, and pixel comparisons.

#include <juce_gui_basics/juce_gui_basics.h>

#include <cmath>

namespace widget_tests
{
inline bool hasDisplay() { return juce::SystemStats::getEnvironmentVariable ("DISPLAY", {}).isNotEmpty(); }

/** The component in a window of its own, so that mouse input goes through JUCE's own
    dispatch: hit tests, the mouse-over state, drags and the pop-up flag. */
class OnScreen
{
public:
    explicit OnScreen (juce::Component& c) : component (c)
    {
        component.setVisible (true);
        component.addToDesktop (0);
    }

    ~OnScreen() { component.removeFromDesktop(); }

    /** Moves to a point of the component, presses, drags a pixel and releases there:
        a left click, or a pop-up click with the hand not quite still. */
    void click (juce::Point<float> at, bool popupClick)
    {
        const juce::ModifierKeys held (popupClick ? juce::ModifierKeys::rightButtonModifier
                                                  : juce::ModifierKeys::leftButtonModifier);
        const auto nudged = at + juce::Point<float> (1.0f, 0.0f);
        send (at, {});
        send (at, held);
        send (nudged, held);
        send (nudged, {});
    }

    void clickCentre (bool popupClick) { click (component.getLocalBounds().getCentre().toFloat(), popupClick); }

private:
    void send (juce::Point<float> at, juce::ModifierKeys mods)
    {
        auto* peer = component.getPeer();
        if (peer == nullptr)
            return;
        // JUCE asks the system where the pointer is to decide whether it is over the button.
        juce::Desktop::setMousePosition (component.localPointToGlobal (at).roundToInt());
        peer->handleMouseEvent (juce::MouseInputSource::InputSourceType::mouse, at, mods,
                                juce::MouseInputSource::defaultPressure, juce::MouseInputSource::defaultOrientation,
                                ++time);
    }

    juce::Component& component;
    juce::int64 time = juce::Time::currentTimeMillis();
};

/** The component painted into a clear image at this physical pixel scale. */
inline juce::Image render (juce::Component& component, float scale, juce::Colour background = {})
{
    juce::Image image (juce::Image::ARGB, (int) std::ceil ((float) component.getWidth() * scale),
                       (int) std::ceil ((float) component.getHeight() * scale), true);
    juce::Graphics g (image);
    g.fillAll (background);
    g.addTransform (juce::AffineTransform::scale (scale));
    component.paintEntireComponent (g, true);
    return image;
}

/** Largest per-channel difference between two colours (0 .. 255). */
inline int channelDistance (juce::Colour a, juce::Colour b)
{
    return juce::jmax (std::abs (a.getRed() - b.getRed()), std::abs (a.getGreen() - b.getGreen()),
                       std::abs (a.getBlue() - b.getBlue()), std::abs (a.getAlpha() - b.getAlpha()));
}

/** Pixel at a point given in the component's logical units, at this scale. */
inline juce::Colour pixelAt (const juce::Image& image, juce::Point<float> logical, float scale)
{
    return image.getPixelAt ((int) std::floor (logical.x * scale), (int) std::floor (logical.y * scale));
}
} // namespace widget_tests
