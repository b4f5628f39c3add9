/*
 * Checks the editor's preset file choosers and the saves and loads behind them: the title, flags,
 * pattern and start file of each request, a save and load round trip, the failure alerts, and the
 * question asked before a save replaces a different existing file. Files go in the default presets
 * folder. Alerts are found through openAlerts and answered with clickAlertButton. A save that has
 * to ask returns false and finishes only when OK is clicked, so the tests check the file and
 * preset state after answering.
 */
#include "PresetFile.h"
#include "editor/support/EditorRig.h"

#include <gtest/gtest.h>

using namespace editor_test;
using P = EditorProbe;

namespace
{
// Ensures the folder exists each time it is used.
juce::File presetsFolder() { return TSLVPresetFile::ensureDefaultFolder(); }

/** The one alert window open now, or null. */
juce::AlertWindow* theAlert()
{
    // Null when no alert or more than one is open, so a leftover alert fails the check instead of
    // being answered by mistake.
    const auto alerts = openAlerts();
    return alerts.size() == 1 ? alerts[0] : nullptr;
}
} // namespace

TEST (PresetChoosers, RequestsStartInThePresetsFolderWithTheSuggestedName)
{
    EditorRig rig;
    auto& e = rig.e();
    rig.processor.setCurrentProgram (1); // "Pitch / Nightcore Lead"

    const auto save = e.saveRequest();
    EXPECT_EQ (save.title, "Save preset");
    EXPECT_EQ (save.flags, 134);
    EXPECT_EQ (save.pattern, "*.tessalinevocalspreset");
    // The suggestion is the program name without its category, "Nightcore Lead", plus the preset
    // extension; asking for it also creates the presets folder.
    EXPECT_EQ (save.start, presetsFolder().getChildFile ("Nightcore Lead.tessalinevocalspreset"));
    EXPECT_TRUE (presetsFolder().isDirectory());

    // With a user preset loaded, its name is suggested instead.
    rig.processor.userPresetName = "Verse take";
    EXPECT_EQ (e.saveRequest().start.getFileName(), "Verse take.tessalinevocalspreset");

    const auto load = e.loadRequest();
    EXPECT_EQ (load.title, "Load preset");
    EXPECT_EQ (load.flags, 5);
    EXPECT_EQ (load.pattern, "*.tessalinevocalspreset");
    EXPECT_EQ (load.start, presetsFolder());
}

TEST (PresetChoosers, SaveAndLoadRoundTripAndShowTheUserPreset)
{
    EditorRig rig;
    auto& e = rig.e();
    core_test::userSets (rig.processor, "crush", 0.8f);
    // The extension is added to a name given without one.
    ASSERT_TRUE (e.savePresetFile (presetsFolder().getChildFile ("Gritty")));
    EXPECT_TRUE (presetsFolder().getChildFile ("Gritty.tessalinevocalspreset").existsAsFile());

    e.chooseMainItem (20001); // reset
    // Reset brings crush back to its default 0.35 and tags the preset FACTORY.
    EXPECT_NEAR (rig.plain ("crush"), 0.35f, 1.0e-6f);
    EXPECT_EQ (P::presetField (e).tag, "FACTORY");

    ASSERT_TRUE (e.loadPresetFile (presetsFolder().getChildFile ("Gritty.tessalinevocalspreset")));
    EXPECT_NEAR (rig.plain ("crush"), 0.8f, 1.0e-6f);
    EXPECT_EQ (P::presetField (e).presetName, "Gritty");
    EXPECT_EQ (P::presetField (e).tag, "USER");
    EXPECT_TRUE (openAlerts().isEmpty());
}

TEST (PresetChoosers, FailuresShowTheReasonInTheEditorsMessageBox)
{
    EditorRig rig;
    auto& e = rig.e();

    const auto bad = presetsFolder().getChildFile ("Not ours.tessalinevocalspreset");
    // Valid XML whose root the preset check rejects; the alert must quote the same reason that
    // check gives.
    bad.replaceWithText ("<?xml version=\"1.0\"?><Something/>");
    const auto expected = TSLVPresetFile::check (bad, nullptr).message;
    ASSERT_TRUE (expected.isNotEmpty());

    EXPECT_FALSE (e.loadPresetFile (bad));
    auto* alert = theAlert();
    ASSERT_NE (alert, nullptr);
    EXPECT_EQ (alert->getName(), "The preset was not loaded");
    EXPECT_TRUE (alert->isCurrentlyModal());
    EXPECT_EQ (&alert->getLookAndFeel(), P::lookAndFeel (e));
    EXPECT_TRUE (alertMessage (*alert).contains (expected)) << alertMessage (*alert);
    EXPECT_EQ (alertButtons (*alert), juce::StringArray ("OK"));
    EXPECT_TRUE (clickAlertButton (*alert, "OK"));
    EXPECT_TRUE (openAlerts().isEmpty()); // it deletes itself

    // A folder that cannot be written to (here: a file where the folder should be, which
    // stops the root user too).
    const auto notAFolder = presetsFolder().getChildFile ("Busy");
    notAFolder.replaceWithText ("a file");
    // A folder path inside an existing file cannot be created, so the save fails and names that
    // path.
    EXPECT_FALSE (e.savePresetFile (notAFolder.getChildFile ("Take")));
    alert = theAlert();
    ASSERT_NE (alert, nullptr);
    EXPECT_EQ (alert->getName(), "The preset was not saved");
    EXPECT_TRUE (alertMessage (*alert).contains (notAFolder.getFullPathName() + " could not be created."))
        << alertMessage (*alert);
    EXPECT_TRUE (clickAlertButton (*alert, "OK"));
    EXPECT_TRUE (openAlerts().isEmpty());
}

TEST (PresetChoosers, AskBeforeReplacingADifferentFileThatTheExtensionPicked)
{
    struct Case
    {
        const char* chosen;
        const char* written;
    };
    // "take.v2" has its extension replaced and "My take" gets one added. In both cases the file
    // written differs from the one the chooser confirmed and already exists, so the editor asks
    // first.
    for (const auto& c :
         { Case { "take.v2", "take.tessalinevocalspreset" }, Case { "My take", "My take.tessalinevocalspreset" } })
    {
        EditorRig rig;
        auto& e = rig.e();
        const auto target = presetsFolder().getChildFile (c.written);
        target.replaceWithText ("keep me");

        // Cancel leaves the existing file alone.
        EXPECT_FALSE (e.savePresetFile (presetsFolder().getChildFile (c.chosen)));
        auto* question = theAlert();
        ASSERT_NE (question, nullptr) << c.chosen;
        EXPECT_EQ (alertButtons (*question), juce::StringArray ({ "OK", "Cancel" }));
        EXPECT_TRUE (alertMessage (*question).contains (c.written)) << alertMessage (*question);
        EXPECT_EQ (&question->getLookAndFeel(), P::lookAndFeel (e));
        EXPECT_TRUE (clickAlertButton (*question, "Cancel"));
        EXPECT_EQ (target.loadFileAsString(), "keep me");
        EXPECT_EQ (rig.processor.userPresetName, "");

        // OK writes it.
        EXPECT_FALSE (e.savePresetFile (presetsFolder().getChildFile (c.chosen)));
        question = theAlert();
        ASSERT_NE (question, nullptr);
        EXPECT_TRUE (clickAlertButton (*question, "OK"));
        EXPECT_NE (target.loadFileAsString(), "keep me");
        EXPECT_EQ (rig.processor.userPresetName, target.getFileNameWithoutExtension());
        EXPECT_EQ (P::presetField (e).tag, "USER");
        EXPECT_TRUE (openAlerts().isEmpty());
    }
}

TEST (PresetChoosers, NoQuestionForANewFileOrTheVeryFileTheChooserConfirmed)
{
    EditorRig rig;
    auto& e = rig.e();
    // Nothing exists at the written name, so there is no question and the save returns true.
    EXPECT_TRUE (e.savePresetFile (presetsFolder().getChildFile ("fresh.v2")));
    EXPECT_TRUE (presetsFolder().getChildFile ("fresh.tessalinevocalspreset").existsAsFile());

    const auto same = presetsFolder().getChildFile ("Same.tessalinevocalspreset");
    same.replaceWithText ("old");
    // The exact file the chooser confirmed is overwritten without asking.
    EXPECT_TRUE (e.savePresetFile (same));
    EXPECT_NE (same.loadFileAsString(), "old");
    EXPECT_TRUE (openAlerts().isEmpty());
}

TEST (PresetChoosers, AQuestionOpenWhenTheEditorClosesIsClosedAndWritesNothing)
{
    EditorRig rig;
    const auto target = presetsFolder().getChildFile ("take.tessalinevocalspreset");
    target.replaceWithText ("keep me");
    rig.e().savePresetFile (presetsFolder().getChildFile ("take.v2"));
    ASSERT_NE (theAlert(), nullptr);

    // Destroying the editor with the question open must close it unanswered; the pump runs any
    // work queued by closing, and the old file stays.
    rig.editor.reset();
    core_test::pumpPendingMessages();
    EXPECT_TRUE (openAlerts().isEmpty());
    EXPECT_EQ (target.loadFileAsString(), "keep me");
}
