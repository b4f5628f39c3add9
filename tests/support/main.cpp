#include <gtest/gtest.h>
#include <juce_events/juce_events.h>

#if JUCE_LINUX
#include <X11/Xlib.h>
#endif

// One JUCE message manager for the whole run: processors, timers and async
// updaters need it, and the test body runs on what JUCE treats as the message thread.
int main (int argc, char** argv)
{
    testing::InitGoogleTest (&argc, argv);

#if JUCE_LINUX
    // Tests that put windows on a bare virtual display (alert windows, panels taking
    // keyboard focus) meet harmless X errors, such as a window-manager atom that the
    // display lacks; a desktop application ignores them, and so do the tests.
    XSetErrorHandler ([] (Display*, XErrorEvent*) { return 0; });
#endif

    juce::ScopedJuceInitialiser_GUI juce;
    return RUN_ALL_TESTS();
}
