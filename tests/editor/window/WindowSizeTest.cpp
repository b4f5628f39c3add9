// The remembered window size: the settings file under a temporary home folder,
// what loads from each stored text, what is stored, and the debounced saver as the
// editor wires it (sizes while opening unsaved, a burst of resizes saving once, a close
// within the wait still saving, a chosen size saved whatever the host does).

#include "editor/window/WindowSize.h"
#include "editor/window/SaveSize.h"
#include "update/support/MessagePump.h"
#include "update/support/TempFolder.h"

#include <gtest/gtest.h>
#include <juce_gui_basics/juce_gui_basics.h>

#include <cstdlib>

namespace
{
const juce::String appName = "TessalineVocals";

// Points HOME at a fresh folder for the test, where the settings file then lives.
struct WindowSizeFixture : testing::Test
{
    update_test::TempFolder home { "window-size-home" };
    juce::String previousHome = juce::SystemStats::getEnvironmentVariable ("HOME", {});

    WindowSizeFixture() { setenv ("HOME", home.folder.getFullPathName().toRawUTF8(), 1); }
    ~WindowSizeFixture() override { setenv ("HOME", previousHome.toRawUTF8(), 1); }

    juce::File settingsFile() const
    {
        return home.folder.getChildFile ("Orlen Sound").getChildFile ("TessalineVocals.settings");
    }

    void store (const juce::String& text) const
    {
        juce::PropertiesFile file (windowsize::options (appName));
        file.setValue ("windowScale", text);
    }

    juce::String stored() const
    {
        const juce::PropertiesFile file (windowsize::options (appName));
        return file.getValue ("windowScale", "(none)");
    }
};

// The editor's use of the saver: load once, take that size, tell the saver, and arm it
// once shown (here at once); every resize restarts the wait. Its destructor does nothing
// more than the editor's does.
struct StandInEditor : juce::Component
{
    windowsize::SaveSize saveSize;
    int saves = 0;
    juce::uint32 lastResizeAt = 0, savedAt = 0;

    StandInEditor()
    {
        const float s = windowsize::load (appName);
        setSize (juce::roundToInt (960 * s), juce::roundToInt (600 * s));
        saveSize.save = [this] (float scale)
        {
            ++saves;
            savedAt = juce::Time::getMillisecondCounter();
            windowsize::save (appName, scale);
        };
        saveSize.shownScale = [this] { return (float) getWidth() / 960.0f; };
        saveSize.opened ((float) getWidth() / 960.0f);
        saveSize.arm();
    }

    void resized() override
    {
        lastResizeAt = juce::Time::getMillisecondCounter();
        saveSize.sizeChanged();
    }
};

using WindowSizeFile = WindowSizeFixture;
using WindowSizeSaver = WindowSizeFixture;

TEST_F (WindowSizeFile, OptionsNameTheSharedSettingsFile)
{
    const auto o = windowsize::options (appName);
    EXPECT_EQ (o.applicationName, appName);
    EXPECT_EQ (o.filenameSuffix, ".settings");
    EXPECT_EQ (o.folderName, "Orlen Sound");
    EXPECT_EQ (o.osxLibrarySubFolder, "Application Support");
    EXPECT_EQ (o.millisecondsBeforeSaving, 0);
    EXPECT_EQ (o.storageFormat, juce::PropertiesFile::storeAsXML);
    EXPECT_FALSE (o.commonToAllUsers);
    EXPECT_FALSE (o.ignoreCaseOfKeyNames);
    EXPECT_EQ (o.processLock, nullptr);
    EXPECT_EQ (o.getDefaultFile(), settingsFile());
}

TEST_F (WindowSizeFile, LoadsEachStoredTextAsAClampedScale)
{
    EXPECT_FLOAT_EQ (windowsize::load (appName), 1.0f);
    EXPECT_FALSE (settingsFile().exists()) << "loading never creates the file";

    struct Row
    {
        const char* text;
        float scale;
        int width, height;
    };
    const Row rows[] = {
        { "1.2500", 1.25f, 1200, 750 }, { "1.0417", 1.0417f, 1000, 625 }, { "3.5", 2.0f, 1920, 1200 },
        { "0.5", 0.75f, 720, 450 },     { "abc", 0.75f, 720, 450 },       { "", 0.75f, 720, 450 },
        { "1e300", 1.0f, 960, 600 },    { "-1e300", 1.0f, 960, 600 },     { "1e39", 1.0f, 960, 600 },
        { "2.0", 2.0f, 1920, 1200 },    { "-2", 0.75f, 720, 450 },        { "1.5 extra", 1.5f, 1440, 900 },
    };
    for (const auto& row : rows)
    {
        SCOPED_TRACE (row.text);
        store (row.text);
        const float s = windowsize::load (appName);
        EXPECT_FLOAT_EQ (s, row.scale);
        EXPECT_EQ (juce::roundToInt (960 * s), row.width);
        EXPECT_EQ (juce::roundToInt (600 * s), row.height);
    }

    // A file that is not a settings file at all reads as no file.
    settingsFile().replaceWithText ("not xml");
    EXPECT_FLOAT_EQ (windowsize::load (appName), 1.0f);
}

TEST_F (WindowSizeFile, SavesFourDecimalsClampedAndKeepsOtherKeys)
{
    {
        juce::PropertiesFile file (windowsize::options (appName));
        file.setValue ("someOtherSetting", "kept");
    }
    struct Row
    {
        float scale;
        const char* text;
    };
    const Row rows[] = { { 2.5f, "2.0000" }, { 0.8f, "0.8000" },  { 1000.0f / 960.0f, "1.0417" },
                         { 0.1f, "0.7500" }, { 1.25f, "1.2500" }, { std::numeric_limits<float>::quiet_NaN(), "1.0000" },
                         { -0.0f, "0.7500" } };
    for (const auto& row : rows)
    {
        SCOPED_TRACE (row.text);
        windowsize::save (appName, row.scale);
        EXPECT_EQ (stored(), row.text);
    }
    const juce::PropertiesFile file (windowsize::options (appName));
    EXPECT_EQ (file.getValue ("someOtherSetting"), "kept");
}

TEST_F (WindowSizeFile, AnUnwritableFolderIsIgnored)
{
    home.folder.getChildFile ("Orlen Sound").replaceWithText ("a file where the folder should be");
    windowsize::save (appName, 1.5f);
    EXPECT_FLOAT_EQ (windowsize::load (appName), 1.0f);
}

TEST_F (WindowSizeSaver, FirstSizeIsNotSavedAndABurstSavesOnceAfterTheLastResize)
{
    StandInEditor editor;
    EXPECT_EQ (editor.getWidth(), 960);
    update_test::pumpFor (700);
    EXPECT_EQ (editor.saves, 0);
    EXPECT_FALSE (settingsFile().exists()) << "opening without a resize writes nothing";

    // Ten resizes within about 300 ms, ending at 1000 x 625.
    for (int i = 0; i < 10; ++i)
    {
        editor.setSize (1090 - 10 * i, juce::roundToInt ((1090 - 10 * i) / 1.6));
        update_test::pumpFor (30);
    }
    EXPECT_EQ (editor.saves, 0);
    ASSERT_TRUE (update_test::pumpUntil ([&] { return editor.saves > 0; }, 5000));
    update_test::pumpFor (700);
    EXPECT_EQ (editor.saves, 1);
    // About half a second after the last resize (the library's timers may fire a tick early).
    EXPECT_GE (editor.savedAt - editor.lastResizeAt, 400u);
    EXPECT_EQ (stored(), "1.0417");

    // The next editor opens at the saved size.
    StandInEditor next;
    EXPECT_EQ (next.getWidth(), 1000);
    EXPECT_EQ (next.getHeight(), 625);
}

TEST_F (WindowSizeSaver, ClosingWithinTheWaitStillSaves)
{
    int saves = 0;
    {
        StandInEditor editor;
        editor.setSize (1440, 900);
        saves = editor.saves; // read before the editor goes
        EXPECT_EQ (saves, 0);
    }
    EXPECT_EQ (stored(), "1.5000");

    StandInEditor reopened;
    EXPECT_EQ (reopened.getWidth(), 1440);
}

TEST_F (WindowSizeSaver, SavesOnlyTheUsersSizesAndOnlyWhenTheyDiffer)
{
    std::vector<float> saved;
    float shown = 1.0f;
    windowsize::SaveSize saver;
    saver.save = [&] (float scale) { saved.push_back (scale); };
    saver.shownScale = [&] { return shown; };
    saver.opened (1.0f);

    // While the editor opens, resizes start no wait: that is the host sizing its window.
    shown = 1.25f;
    saver.sizeChanged();
    EXPECT_FALSE (saver.isTimerRunning());
    saver.arm();

    // From now on a size other than the stored one is saved once; the stored one is not.
    shown = 1.0f;
    saver.sizeChanged();
    saver.flush();
    EXPECT_TRUE (saved.empty());
    shown = 1.5f;
    saver.sizeChanged();
    saver.flush();
    saver.flush(); // nothing waits any more
    EXPECT_EQ (saved, std::vector<float> { 1.5f });
    shown = 1.50002f; // the same size in the file's four decimals
    saver.sizeChanged();
    saver.flush();
    EXPECT_EQ (saved.size(), 1u);

    // A size the user chose wins over the one the host keeps the window at...
    saver.chosen (0.75f);
    saver.sizeChanged();
    saver.flush();
    EXPECT_EQ (saved.back(), 0.75f);
    // ...and later resizes are the user's again.
    saver.sizeChanged();
    saver.flush();
    EXPECT_EQ (saved.back(), 1.50002f);

    // A choice counts even before the saver is armed; an empty action is allowed.
    windowsize::SaveSize fresh;
    fresh.opened (1.0f);
    fresh.save = nullptr;
    fresh.chosen (2.0f);
    EXPECT_TRUE (fresh.isTimerRunning());
    fresh.flush();
    EXPECT_FALSE (fresh.isTimerRunning());
}
} // namespace
