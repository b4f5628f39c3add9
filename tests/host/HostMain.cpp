#include <gtest/gtest.h>
#include <juce_audio_processors/juce_audio_processors.h>

#if JUCE_LINUX
    #include <X11/Xlib.h>
#endif

int main (int argc, char** argv)
{
    testing::InitGoogleTest (&argc, argv);

#if JUCE_LINUX
    // A desktop host sets up Xlib for threads and keeps harmless X errors (a window-manager
    // atom that a bare virtual display lacks, say) from ending the process, as JUCE's own
    // application class does; a plain initialiser like ours has to do it itself.
    XInitThreads();
    XSetErrorHandler ([] (Display*, XErrorEvent*) { return 0; });
#endif

    juce::ScopedJuceInitialiser_GUI juce;
    return RUN_ALL_TESTS();
}
