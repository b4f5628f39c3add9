// A host's first activation of the plug-in at any rate, and the audio after it, print nothing:
// a program of its own (quiet/QuietActivation.cpp) activates it at each rate, in a fresh
// process, and everything it writes to standard output or error is read back here.

#include <gtest/gtest.h>
#include <juce_core/juce_core.h>

TEST (QuietActivation, NothingReachesStandardOutputOrErrorAtAnyRate)
{
    // The rates DAWs offer, two video pull-downs, rates between and beyond the built-in ones, and
    // the odd rates a validator tries, from 1,234.5678 Hz to 1,234,567.8 Hz.
    const double rates[] { 22050.0,  44100.0,   44055.944, 47952.048, 48000.0, 96000.0,  192000.0,
                           384000.0, 123456.78, 1234.5678, 8000.0,    16000.0, 768000.0, 1234567.8 };
    juce::StringArray command { TSLV_QUIET_ACTIVATION_BINARY };
    for (const double rate : rates)
        command.add (juce::String (rate, 4));

    juce::ChildProcess child;
    ASSERT_TRUE (child.start (command, juce::ChildProcess::wantStdOut | juce::ChildProcess::wantStdErr));
    const auto printed = child.readAllProcessOutput();
    ASSERT_TRUE (child.waitForProcessToFinish (600000));
    EXPECT_EQ (child.getExitCode(), 0u);
    EXPECT_TRUE (printed.isEmpty()) << printed.length() << " characters, beginning:\n" << printed.substring (0, 2000);
}
