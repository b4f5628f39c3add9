#pragma once

// Helpers for the key and meter tests: synthetic mouse presses, renders at a physical
// pixel scale, and pixel comparisons.

#include <juce_gui_basics/juce_gui_basics.h>

#include <cmath>

namespace widget_tests
{
/** A press (or release) at a point of the component with the given buttons held. */
inline juce::MouseEvent mouseEvent (juce::Component& component, juce::Point<float> at, juce::ModifierKeys mods)
{
    const auto now = juce::Time::getCurrentTime();
    return { juce::Desktop::getInstance().getMainMouseSource(),
             at,
             mods,
             juce::MouseInputSource::defaultPressure,
             juce::MouseInputSource::defaultOrientation,
             juce::MouseInputSource::defaultRotation,
             juce::MouseInputSource::defaultTiltX,
             juce::MouseInputSource::defaultTiltY,
             &component,
             &component,
             now,
             at,
             now,
             1,
             false };
}

/** Presses and releases the button at its centre: a left click or a pop-up click. */
inline void click (juce::Component& component, bool popupClick)
{
    const auto centre = component.getLocalBounds().getCentre().toFloat();
    const juce::ModifierKeys held (popupClick ? juce::ModifierKeys::rightButtonModifier
                                              : juce::ModifierKeys::leftButtonModifier);
    component.mouseDown (mouseEvent (component, centre, held));
    component.mouseUp (mouseEvent (component, centre, juce::ModifierKeys()));
}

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
