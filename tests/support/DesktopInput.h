#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

namespace testing_support
{
/** Whether windows can be opened (a display, real or virtual, is there). */
inline bool hasDisplay() { return juce::Desktop::getInstance().getDisplays().getPrimaryDisplay() != nullptr; }

/** Puts a component on the desktop as a window of its own and sends it mouse clicks and
    key presses through its window, so that they travel exactly as a user's would: the
    click picks the component under the mouse and moves the keyboard focus, the key goes
    to the focused component and then up through its parents until one uses it. */
struct DesktopWindow
{
    explicit DesktopWindow (juce::Component& c) : component (c)
    {
        component.addToDesktop (0);
        component.setVisible (true);
    }

    ~DesktopWindow()
    {
        if (component.isOnDesktop())
            component.removeFromDesktop();
    }

    juce::ComponentPeer& peer() const { return *component.getPeer(); }

    /** A left click at a point in the component's coordinates. */
    void click (juce::Point<int> at) const
    {
        const auto position = at.toFloat();
        const auto now = juce::Time::currentTimeMillis();
        const auto left = juce::ModifierKeys (juce::ModifierKeys::leftButtonModifier);
        peer().handleMouseEvent (juce::MouseInputSource::InputSourceType::mouse, position, {},
                                 juce::MouseInputSource::defaultPressure, juce::MouseInputSource::defaultOrientation,
                                 now);
        peer().handleMouseEvent (juce::MouseInputSource::InputSourceType::mouse, position, left,
                                 juce::MouseInputSource::defaultPressure, juce::MouseInputSource::defaultOrientation,
                                 now + 1);
        peer().handleMouseEvent (juce::MouseInputSource::InputSourceType::mouse, position, {},
                                 juce::MouseInputSource::defaultPressure, juce::MouseInputSource::defaultOrientation,
                                 now + 2);
    }

    /** The left button goes down at a point (component coordinates) and stays down. */
    void pressAt (juce::Point<int> at) const
    {
        mouse (at, {});
        mouse (at, juce::ModifierKeys (juce::ModifierKeys::leftButtonModifier));
    }

    /** The mouse moves to a point with the left button held. */
    void dragTo (juce::Point<int> at) const { mouse (at, juce::ModifierKeys (juce::ModifierKeys::leftButtonModifier)); }

    /** The left button comes up at a point. */
    void releaseAt (juce::Point<int> at) const { mouse (at, {}); }

    /** One turn of the mouse wheel over a point; deltaY > 0 turns away from the user. */
    void wheel (juce::Point<int> at, float deltaY) const
    {
        mouse (at, {});
        const juce::MouseWheelDetails details { 0.0f, deltaY, false, false, false };
        peer().handleMouseWheel (juce::MouseInputSource::InputSourceType::mouse, at.toFloat(), nextEventTime(),
                                 details);
    }

    /** A key press, delivered to whatever has the keyboard focus; true when something used it. */
    bool press (const juce::KeyPress& key) const { return peer().handleKeyPress (key); }

    juce::Component& component;

private:
    void mouse (juce::Point<int> at, juce::ModifierKeys buttons) const
    {
        peer().handleMouseEvent (juce::MouseInputSource::InputSourceType::mouse, at.toFloat(), buttons,
                                 juce::MouseInputSource::defaultPressure, juce::MouseInputSource::defaultOrientation,
                                 nextEventTime());
    }

    juce::int64 nextEventTime() const
    {
        return eventTime = juce::jmax (eventTime + 1, juce::Time::currentTimeMillis());
    }

    mutable juce::int64 eventTime = 0;

    JUCE_DECLARE_NON_COPYABLE (DesktopWindow)
};
} // namespace testing_support
