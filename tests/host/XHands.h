#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

#include <X11/Xlib.h>
#include <X11/extensions/XTest.h>
#include <X11/keysym.h>

/** A user's hands on the (virtual) display: pointer and keyboard through the X test
    extension, so that a hosted plug-in's window gets them exactly as from a person. */
struct XHands
{
    XHands() : display (XOpenDisplay (nullptr)) {}
    ~XHands()
    {
        if (display != nullptr)
            XCloseDisplay (display);
    }

    static void pump (int ms) { juce::MessageManager::getInstance()->runDispatchLoopUntil (ms); }

    void moveTo (juce::Point<int> screenPoint)
    {
        XTestFakeMotionEvent (display, -1, screenPoint.x, screenPoint.y, CurrentTime);
        XFlush (display);
        pump (80);
    }

    void click (juce::Point<int> screenPoint, unsigned int button = 1)
    {
        moveTo (screenPoint);
        XTestFakeButtonEvent (display, button, True, CurrentTime);
        XFlush (display);
        pump (30);
        XTestFakeButtonEvent (display, button, False, CurrentTime);
        XFlush (display);
        pump (400);
    }

    /** Moves the pointer a pixel and back. A hosted plug-in reads its X events when its
        connection has something to read, while Xlib takes events into its queue on any
        call that waits for a reply (a repaint does): such events wait there until the
        next one arrives, as after a user's keystroke until the mouse moves. */
    void wiggle()
    {
        XTestFakeRelativeMotionEvent (display, 1, 0, CurrentTime);
        XTestFakeRelativeMotionEvent (display, -1, 0, CurrentTime);
        XFlush (display);
        pump (30);
    }

    void key (KeySym symbol)
    {
        const auto code = XKeysymToKeycode (display, symbol);
        XTestFakeKeyEvent (display, code, True, CurrentTime);
        XTestFakeKeyEvent (display, code, False, CurrentTime);
        XFlush (display);
        pump (150);
    }

    Display* display;

    JUCE_DECLARE_NON_COPYABLE (XHands)
};

// X11's macros of these names clash with other libraries' identifiers.
#undef None
#undef Bool
#undef Status
