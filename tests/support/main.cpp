#include <gtest/gtest.h>
#include <juce_events/juce_events.h>

// One JUCE message manager for the whole run: processors, timers and async
// updaters need it, and the test body runs on what JUCE treats as the message thread.
int main (int argc, char** argv)
{
    testing::InitGoogleTest (&argc, argv);
    juce::ScopedJuceInitialiser_GUI juce;
    return RUN_ALL_TESTS();
}
