/*
 * These tests load a fresh instance with hosted::load in each test or round and then stress it.
 * processAndMeasure is the shared driver: it feeds seeded noise through processBlock, returns the
 * output peak, and raises a caller-owned flag on any non-finite sample. hasDisplay makes the
 * editor test skip when there is no X display.
 */
#include "HostedPlugin.h"

#include <gtest/gtest.h>

#include <cmath>

// What plug-in validators and unusual hosts do to a plug-in: load it again and again, open
// its editor, throw random parameter values at it while it plays, save and restore random
// states, change the layout, reset it and run it offline.
namespace
{
// Each sample is uniform noise in ±0.7, drawn from the caller's Random, so a seed gives a
// repeatable run. The peak is taken over every channel and block. sawNonFinite must be non-null,
// and it is only ever set to true, so one flag builds up over several calls.
float processAndMeasure (juce::AudioPluginInstance& plugin, int channels, int blockSize, int blocks,
                         juce::Random& random, bool* sawNonFinite)
{
    juce::AudioBuffer<float> buffer (channels, blockSize);
    juce::MidiBuffer midi;
    float peak = 0.0f;
    for (int b = 0; b < blocks; ++b)
    {
        for (int ch = 0; ch < channels; ++ch)
            for (int i = 0; i < blockSize; ++i)
                buffer.setSample (ch, i, 0.7f * (random.nextFloat() * 2.0f - 1.0f));
        plugin.processBlock (buffer, midi);
        for (int ch = 0; ch < channels; ++ch)
            for (int i = 0; i < blockSize; ++i)
            {
                const float y = buffer.getSample (ch, i);
                if (!std::isfinite (y))
                    *sawNonFinite = true;
                peak = std::max (peak, std::abs (y));
            }
    }
    return peak;
}

// Only checks that the DISPLAY environment variable is non-empty; it does not try to open the
// display.
bool hasDisplay() { return juce::SystemStats::getEnvironmentVariable ("DISPLAY", {}).isNotEmpty(); }
} // namespace

TEST (HostRobustness, LoadsAndUnloadsRepeatedly)
{
    for (int i = 0; i < 8; ++i)
    {
        auto plugin = hosted::load();
        ASSERT_NE (plugin, nullptr) << "load " << i;
        // Only even rounds prepare, so half of the instances are destroyed without ever being
        // prepared.
        if (i % 2 == 0)
            hosted::prepare (*plugin, 48000.0, 256);
    }
}

TEST (HostRobustness, EditorOpensAndClosesWhilePlaying)
{
    if (!hasDisplay())
        GTEST_SKIP() << "needs a display (run under xvfb-run)";

    auto plugin = hosted::load();
    ASSERT_NE (plugin, nullptr);
    hosted::prepare (*plugin, 48000.0, 512);
    juce::Random random (3);
    bool nonFinite = false;
    for (int round = 0; round < 3; ++round)
    {
        // The unique_ptr destroys the editor at the end of each round while the plug-in stays
        // alive and keeps playing.
        std::unique_ptr<juce::AudioProcessorEditor> editor (plugin->createEditorIfNeeded());
        ASSERT_NE (editor, nullptr);
        EXPECT_GT (editor->getWidth(), 0);
        EXPECT_GT (editor->getHeight(), 0);
        editor->addToDesktop (juce::ComponentPeer::windowHasTitleBar);
        editor->setVisible (true);
        processAndMeasure (*plugin, 2, 512, 20, random, &nonFinite);
        // Pumps the message loop for 50 ms so the visible window's events are handled before the
        // editor is destroyed.
        juce::MessageManager::getInstance()->runDispatchLoopUntil (50);
    }
    EXPECT_FALSE (nonFinite);
}

TEST (HostRobustness, RandomParameterValuesWhilePlayingStayFiniteAndWithinFullScale)
{
    auto plugin = hosted::load();
    ASSERT_NE (plugin, nullptr);
    hosted::prepare (*plugin, 48000.0, 256);
    juce::Random random (11);
    auto* bypass = plugin->getBypassParameter();
    bool nonFinite = false;
    for (int round = 0; round < 60; ++round)
    {
        for (auto* p : plugin->getParameters())
            if (p != bypass)
                p->setValueNotifyingHost (random.nextInt (4) == 0 ? (float) random.nextInt (2) : random.nextFloat());
        const float peak = processAndMeasure (*plugin, 2, 256, 4, random, &nonFinite);
        EXPECT_LE (peak, 1.0f) << "round " << round;
        // This runs in rounds 9, 19 and so on up to 59, which is six times.
        if (round % 10 == 9) // let a low-latency switch through, as a host's message loop would
            juce::MessageManager::getInstance()->runDispatchLoopUntil (20);
    }
    EXPECT_FALSE (nonFinite);
}

TEST (HostRobustness, RandomStatesRestoreExactlyInAFreshInstance)
{
    juce::Random random (5);
    for (int round = 0; round < 5; ++round)
    {
        auto first = hosted::load();
        auto second = hosted::load();
        ASSERT_TRUE (first != nullptr && second != nullptr);
        // Our thirteen parameters; the wrapper's own program parameter would load a factory
        // program over them.
        for (int i = 0; i < 13; ++i)
        {
            // Values on the parameter's own steps, so what the host shows is what the plug-in keeps.
            auto* p = first->getParameters()[i];
            const int steps = p->getNumSteps();
            // A parameter counts as stepped when it has between 2 steps and the default step
            // count. With 5 steps, nextInt(5) gives 0 to 4, and dividing by 4 gives 0, 0.25, 0.5,
            // 0.75 or 1.
            const bool stepped = steps > 1 && steps < juce::AudioProcessor::getDefaultNumParameterSteps();
            p->setValueNotifyingHost (stepped ? (float) random.nextInt (steps) / (float) (steps - 1)
                                              : random.nextFloat());
        }

        juce::MemoryBlock state;
        first->getStateInformation (state);
        second->setStateInformation (state.getData(), (int) state.getSize());
        // Gives the message thread 20 ms to deliver what the restore queued before the values are
        // compared.
        juce::MessageManager::getInstance()->runDispatchLoopUntil (20);

        const auto& a = first->getParameters();
        const auto& b = second->getParameters();
        ASSERT_EQ (a.size(), b.size());
        for (int i = 0; i < 13; ++i)
        {
            // Squeak keeps 0.1-semitone steps that the host does not know of: half a step is 1/360.
            const float tolerance = a[i]->getName (100) == "Squeak" ? 1.0f / 360.0f + 1.0e-6f : 1.0e-6f;
            EXPECT_NEAR (a[i]->getValue(), b[i]->getValue(), tolerance) << a[i]->getName (100) << " round " << round;
        }
    }
}

TEST (HostRobustness, MonoLayoutResetAndOfflineRendering)
{
    auto plugin = hosted::load();
    ASSERT_NE (plugin, nullptr);

    juce::AudioProcessor::BusesLayout mono;
    mono.inputBuses.add (juce::AudioChannelSet::mono());
    mono.outputBuses.add (juce::AudioChannelSet::mono());
    // The mono layout must be accepted before preparing, and the buffers below then carry one
    // channel.
    ASSERT_TRUE (plugin->setBusesLayout (mono));
    hosted::prepare (*plugin, 44100.0, 300);

    juce::Random random (8);
    bool nonFinite = false;
    // Only this first run checks that output comes through. The later runs feed only the shared
    // non-finite flag.
    EXPECT_GT (processAndMeasure (*plugin, 1, 300, 200, random, &nonFinite), 0.0f);
    plugin->reset();
    // Runs after reset, in offline mode, with no re-prepare in between.
    plugin->setNonRealtime (true);
    processAndMeasure (*plugin, 1, 300, 50, random, &nonFinite);
    plugin->releaseResources();
    plugin->setNonRealtime (false);
    // Prepares again at a new sample rate and with a larger block size, after switching back to
    // realtime.
    hosted::prepare (*plugin, 48000.0, 1024);
    processAndMeasure (*plugin, 1, 1024, 50, random, &nonFinite);
    EXPECT_FALSE (nonFinite);
}
