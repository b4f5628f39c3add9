// Loads a plug-in module through JUCE's own VST3 hosting, lets it start its background
// work, destroys the instance and unloads the module, as a host closing a session does;
// then no thread of the module may be left, and the process must live on.
#include "HostedPlugin.h"
#include "support/ProcessTasks.h"

#include <gtest/gtest.h>

#include <csignal>
#include <dlfcn.h>
#include <sys/stat.h>

#if JUCE_LINUX
#include <X11/Xlib.h>
#endif

namespace
{
juce::File bundleOf (const juce::File& binary)
{
    return binary.getParentDirectory().getParentDirectory().getParentDirectory();
}

// An xdg-open first on the PATH that runs on, as generic xdg-open does while the browser
// or file manager it started stays open. Its processes are ended with the object.
struct OpenerThatRunsOn
{
    juce::File folder = juce::File::createTempFile ("tslv-lifetime");
    juce::File pids = folder.getChildFile ("pids");
    juce::String savedPath = juce::SystemStats::getEnvironmentVariable ("PATH", {});

    OpenerThatRunsOn()
    {
        folder.createDirectory();
        const auto opener = folder.getChildFile ("xdg-open");
        opener.replaceWithText ("#!/bin/sh\necho $$ >> '" + pids.getFullPathName() + "'\nexec sleep 20\n", false, false,
                                "\n");
        chmod (opener.getFullPathName().toRawUTF8(), 0700);
        setenv ("PATH", (folder.getFullPathName() + ":" + savedPath).toRawUTF8(), 1);
    }

    ~OpenerThatRunsOn()
    {
        setenv ("PATH", savedPath.toRawUTF8(), 1);
        for (const auto& pid : juce::StringArray::fromLines (pids.loadFileAsString()))
            if (pid.getIntValue() > 0)
                kill ((pid_t) pid.getIntValue(), SIGKILL);
        folder.deleteRecursively();
    }

    int started() const { return juce::StringArray::fromLines (pids.loadFileAsString().trim()).size(); }
};

/** Runs a whole host session with the module at `binary`: JUCE starts, the plug-in is
    loaded and played, `duringSession` runs, the instance is destroyed and JUCE shuts
    down, which unloads the module. */
void hostSession (const juce::File& binary, const std::function<void (juce::AudioPluginInstance&)>& duringSession)
{
    juce::ScopedJuceInitialiser_GUI juce;
    juce::VST3PluginFormat format;
    juce::OwnedArray<juce::PluginDescription> found;
    format.findAllTypesForFile (found, bundleOf (binary).getFullPathName());
    ASSERT_FALSE (found.isEmpty()) << binary.getFullPathName();

    juce::String error;
    auto plugin = format.createInstanceFromDescription (*found[0], 48000.0, 512, error);
    ASSERT_NE (plugin, nullptr) << error;
    hosted::prepare (*plugin, 48000.0, 512);

    juce::AudioBuffer<float> buffer (2, 512);
    buffer.clear();
    juce::MidiBuffer midi;
    plugin->processBlock (buffer, midi);

    duringSession (*plugin);
    plugin.reset(); // the last instance
}

// The module may stay mapped after the host closes it (a GCC build's unique symbols keep
// it), but no thread of it may be left running.
void expectNoThreadOfTheModuleLeft (const std::set<juce::String>& threadsBefore)
{
    EXPECT_TRUE (test_support::threadsAddedSince (threadsBefore).isEmpty())
        << "threads left: " << test_support::threadsAddedSince (threadsBefore).joinIntoString (", ");

    // Nor any later, once the slowest of the background work would have ended.
    juce::Thread::sleep (2500);
    EXPECT_TRUE (test_support::threadsAddedSince (threadsBefore).isEmpty());
}
} // namespace

TEST (ThreadLifetimeTest, TheProductLeavesNoThreadBehindWhenUnloaded)
{
    const juce::File binary (TSLV_VST3_BINARY);
    const auto before = test_support::threadsOfThisProcess();

    hostSession (binary,
                 [] (juce::AudioPluginInstance& plugin)
                 {
                     std::unique_ptr<juce::AudioProcessorEditor> editor (plugin.createEditorIfNeeded());
                     ASSERT_NE (editor, nullptr);
                     editor->addToDesktop (0);
                     editor->setVisible (true);
                     juce::MessageManager::getInstance()->runDispatchLoopUntil (200);
                 });

    expectNoThreadOfTheModuleLeft (before);
}

TEST (ThreadLifetimeTest, SlowBackgroundWorkEndsBeforeTheModuleIsUnloaded)
{
    const juce::File binary (TSLV_LIFETIME_PROBE_BINARY);
    OpenerThatRunsOn opener;
    const auto before = test_support::threadsOfThisProcess();

    hostSession (binary,
                 [&] (juce::AudioPluginInstance&)
                 {
                     auto* module = dlopen (binary.getFullPathName().toRawUTF8(), RTLD_NOW | RTLD_NOLOAD);
                     ASSERT_NE (module, nullptr);
                     auto* start = reinterpret_cast<bool (*)()> (dlsym (module, "tslvProbeStartSlowCases"));
                     ASSERT_NE (start, nullptr);
                     EXPECT_TRUE (start()) << "and closing a checker with a job running returned at once";
                     dlclose (module);
                 });

    EXPECT_EQ (opener.started(), 2) << "both openers ran";
    expectNoThreadOfTheModuleLeft (before);
}

int main (int argc, char** argv)
{
    testing::InitGoogleTest (&argc, argv);
#if JUCE_LINUX
    XInitThreads();
    XSetErrorHandler ([] (Display*, XErrorEvent*) { return 0; });
#endif
    return RUN_ALL_TESTS(); // each test starts and shuts down JUCE itself
}
