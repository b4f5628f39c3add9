#include "HostedPlugin.h"

#include <gtest/gtest.h>

#include <atomic>
#include <cstdlib>
#include <thread>

// The plug-in's own editor in a host: opened at each listed size, resized by the host,
// closed and opened again, while the audio thread keeps playing.
namespace
{
bool hasDisplay() { return juce::SystemStats::getEnvironmentVariable ("DISPLAY", {}).isNotEmpty(); }

void pump (int ms) { juce::MessageManager::getInstance()->runDispatchLoopUntil (ms); }

/** HOME in a temporary folder, so the remembered window size starts afresh. */
struct TemporaryHome
{
    TemporaryHome()
    {
        previous = juce::SystemStats::getEnvironmentVariable ("HOME", {});
        folder.createDirectory();
        ::setenv ("HOME", folder.getFullPathName().toRawUTF8(), 1);
    }

    ~TemporaryHome()
    {
        ::setenv ("HOME", previous.toRawUTF8(), 1);
        folder.deleteRecursively();
    }

    juce::String previous;
    const juce::File folder {
        juce::File::getSpecialLocation (juce::File::tempDirectory).getNonexistentChildFile ("tslv-host-home", "")
    };
};

/** Plays noise through the plug-in on a thread of its own until stopped. */
struct AudioThread
{
    explicit AudioThread (juce::AudioPluginInstance& p) : plugin (p)
    {
        thread = std::thread (
            [this]
            {
                juce::AudioBuffer<float> buffer (2, 256);
                juce::MidiBuffer midi;
                juce::Random random (9);
                while (!stop)
                {
                    for (int ch = 0; ch < 2; ++ch)
                        for (int i = 0; i < 256; ++i)
                            buffer.setSample (ch, i, 0.4f * (random.nextFloat() * 2.0f - 1.0f));
                    plugin.processBlock (buffer, midi);
                    for (int ch = 0; ch < 2; ++ch)
                        for (int i = 0; i < 256; ++i)
                            if (!std::isfinite (buffer.getSample (ch, i)))
                                nonFinite = true;
                    ++blocks;
                    std::this_thread::sleep_for (std::chrono::milliseconds (2));
                }
            });
    }

    ~AudioThread()
    {
        stop = true;
        thread.join();
    }

    juce::AudioPluginInstance& plugin;
    std::atomic<bool> stop { false }, nonFinite { false };
    std::atomic<int> blocks { 0 };
    std::thread thread;
};
} // namespace

TEST (EditorInHost, OpensResizesClosesAndReopensAtTheLastSizeWhileAudioRuns)
{
    if (!hasDisplay())
        GTEST_SKIP() << "needs a display (run under xvfb-run)";

    TemporaryHome home;
    auto plugin = hosted::load();
    ASSERT_NE (plugin, nullptr);
    hosted::prepare (*plugin, 48000.0, 256);
    AudioThread audio (*plugin);

    const int widths[] = { 720, 960, 1440 };
    for (int round = 0; round < 2; ++round)
    {
        std::unique_ptr<juce::AudioProcessorEditor> editor (plugin->createEditorIfNeeded());
        ASSERT_NE (editor, nullptr);
        // First opening: no remembered size yet. Later: the size it was closed at.
        EXPECT_EQ (editor->getWidth(), round == 0 ? 960 : 1440) << "round " << round;
        EXPECT_EQ (editor->getHeight(), round == 0 ? 600 : 900) << "round " << round;
        editor->addToDesktop (juce::ComponentPeer::windowHasTitleBar);
        editor->setVisible (true);
        pump (100);

        for (const auto width : widths)
        {
            const int height = width * 10 / 16;
            editor->setSize (width, height);
            pump (150);
            EXPECT_EQ (editor->getWidth(), width);
            EXPECT_EQ (editor->getHeight(), height);
        }

        editor->setVisible (false);
        pump (50); // the host's embedding answers the display asynchronously
        editor.reset(); // closed within the half second a resize waits to be remembered
        pump (50);
    }

    // A third opening and closing without any size change.
    {
        std::unique_ptr<juce::AudioProcessorEditor> editor (plugin->createEditorIfNeeded());
        ASSERT_NE (editor, nullptr);
        editor->addToDesktop (0);
        editor->setVisible (true);
        pump (200);
    }

    EXPECT_FALSE (audio.nonFinite);
    EXPECT_GT (audio.blocks.load(), 50);
}
