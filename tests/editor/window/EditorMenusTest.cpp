/*
 * Builds the editor's menus without showing them, then checks each row through rowsOf: text, id,
 * tick, enabled state and nesting. The main menu gives factory presets an id one above their
 * program number, user presets from the default folder ids from 10000, and actions ids from 20001.
 * The settings menu is built from a SettingsFacts value holding the current scale, a fit test for
 * each size and whether any mapping exists. The learn and choice menus read the processor's MIDI
 * mappings and parameters directly.
 */
#include "editor/window/EditorMenus.h"
#include "PluginProcessor.h"
#include "PresetFile.h"
#include "core/CoreTestSupport.h"
#include "editor/support/MenuRows.h"
#include "editor/window/EditorTexts.h"

#include <gtest/gtest.h>

using namespace editor_test;
namespace menus = brisel::menus;

namespace
{
const juce::String ellipsis = brisel::texts::ellipsis;

void touchPreset (const juce::String& name)
{
    auto folder = TSLVPresetFile::ensureDefaultFolder();
    // Only the file's name and extension matter here; the menu tests read back names, never the
    // contents.
    folder.getChildFile (name + TSLVPresetFile::extension).replaceWithText ("<x/>");
}

void learnMapping (TSLVProcessor& p, int channel, int cc, const char* id)
{
    juce::MidiBuffer buffer;
    buffer.addEvent (juce::MidiMessage::controllerEvent (channel, cc, 64), 0);
    // Runs the whole learn in the manager alone: listen, see the controller on the audio side,
    // pass it on through the timer, then bind it to the given parameter id without any editor.
    p.midiLearn.startLearn();
    p.midiLearn.processMidi (buffer);
    p.midiLearn.timerCallback();
    p.midiLearn.completeLearn (id);
}
} // namespace

TEST (MainMenu, FactoryPresetsByCategoryThenTheUserSubmenuAndTheActions)
{
    core_test::TemporaryHome home;
    TSLVProcessor p;
    // The second argument adds the action items; false gives the preset field's menu with presets
    // only.
    const auto built = menus::mainMenu (p, true);
    const auto rows = rowsOf (built.menu);

    EXPECT_EQ (textsUnder (rows, {}), lines ({ "Init", "Pitch", "Tune", "Formant", "Crush", "Shine", "Mix", "User",
                                               "Reset to default", "Save preset" + ellipsis, "Load preset" + ellipsis,
                                               "Open presets folder", "Check for updates" + ellipsis }));
    EXPECT_EQ (textsUnder (rows, "Pitch"),
               lines ({ "Nightcore Lead", "Pitched Choir", "Pitched Sections", "Deep Robot", "Fifth Up" }));

    const auto* init = find (rows, "Init");
    ASSERT_NE (init, nullptr);
    EXPECT_EQ (init->id, 1);
    // The tick follows the current program: program 0 maps to id 1.
    EXPECT_TRUE (init->ticked); // program 0 is current
    EXPECT_EQ (find (rows, "Nightcore Lead")->id, 2);
    // Ids run on across categories, so the last factory preset, "Clean Blend", has id 14.
    EXPECT_EQ (find (rows, "Clean Blend")->id, 14);
    EXPECT_FALSE (find (rows, "Nightcore Lead")->ticked);

    const std::pair<const char*, int> actions[] = { { "Reset to default", 20001 }, { "Open presets folder", 20004 } };
    for (const auto& [text, id] : actions)
        EXPECT_EQ (find (rows, text)->id, id) << text;
    EXPECT_EQ (find (rows, "Save preset" + ellipsis)->id, 20002);
    EXPECT_EQ (find (rows, "Load preset" + ellipsis)->id, 20003);
    EXPECT_EQ (find (rows, "Check for updates" + ellipsis)->id, 20005);

    // The ellipsis is the one character U+2026, written in UTF-8.
    const auto update = find (rows, "Check for updates" + ellipsis)->text;
    EXPECT_EQ (update.getLastCharacter(), (juce::juce_wchar) 0x2026);
    // "Check for updates" is 17 one-byte characters, and the ellipsis adds three UTF-8 bytes, at
    // offsets 17 to 19, for 20 in total.
    EXPECT_EQ (update.getNumBytesAsUTF8(), (size_t) 20);
    EXPECT_EQ ((unsigned char) update.toRawUTF8()[17], 0xe2);
    EXPECT_EQ ((unsigned char) update.toRawUTF8()[18], 0x80);
    EXPECT_EQ ((unsigned char) update.toRawUTF8()[19], 0xa6);

    // No presets folder yet: one disabled line, and the folder is not created by the menu.
    EXPECT_EQ (textsUnder (rows, "User"), lines ({ "No saved presets yet" }));
    const auto* none = find (rows, "No saved presets yet");
    // Id -1 marks a row that cannot be chosen.
    EXPECT_EQ (none->id, -1);
    EXPECT_FALSE (none->enabled);
    // Building the menu must only look for the folder; a missing folder stays missing.
    EXPECT_FALSE (TSLVPresetFile::defaultFolder().exists());
    EXPECT_TRUE (built.userFiles.isEmpty());
}

TEST (MainMenu, ThePresetFieldsMenuHasNoActions)
{
    core_test::TemporaryHome home;
    TSLVProcessor p;
    const auto rows = rowsOf (menus::mainMenu (p, false).menu);
    EXPECT_EQ (textsUnder (rows, {}), lines ({ "Init", "Pitch", "Tune", "Formant", "Crush", "Shine", "Mix", "User" }));
    // Action ids start at 20001, so any id above 20000 would be an action.
    for (const auto& row : rows)
        EXPECT_FALSE (row.id > 20000) << row.text;
}

TEST (MainMenu, UserPresetsInNaturalCaseInsensitiveOrderWithTheLoadedOneTicked)
{
    core_test::TemporaryHome home;
    for (const auto* name : { "b 10", "B 2", "a", "Take 2", "take 10" })
        touchPreset (name);
    TSLVPresetFile::ensureDefaultFolder().getChildFile ("notes.txt").replaceWithText ("x");
    // A directory with the preset extension and a file with another extension are both left out,
    // so five presets remain.
    TSLVPresetFile::ensureDefaultFolder().getChildFile ("sub.tessalinevocalspreset").createDirectory();

    TSLVProcessor p;
    p.userPresetName = "B 2";
    p.setCurrentProgram (3);
    p.userPresetName = "B 2"; // a program change forgets the user preset; set it again
    const auto built = menus::mainMenu (p, true);
    const auto rows = rowsOf (built.menu);

    // Numbers inside names compare as numbers and letter case is ignored, so "B 2" comes before "b
    // 10" and "Take 2" before "take 10".
    EXPECT_EQ (textsUnder (rows, "User"), lines ({ "a", "B 2", "b 10", "Take 2", "take 10" }));
    ASSERT_EQ (built.userFiles.size(), 5);
    EXPECT_EQ (built.userFiles[2].getFileName(), "b 10.tessalinevocalspreset");

    for (int k = 0; k < 5; ++k)
    {
        const auto* row = find (rows, built.userFiles[k].getFileNameWithoutExtension());
        // User preset ids follow the sorted order from 10000, and built.userFiles holds the file
        // for each id at index id minus 10000.
        EXPECT_EQ (row->id, 10000 + k);
        EXPECT_EQ (row->ticked, k == 1) << row->text;
    }

    // With a user preset loaded no factory preset is ticked.
    for (const auto& row : rows)
    {
        // Ids 1 to 9999 are the factory preset range.
        const bool factory = row.id >= 1 && row.id <= 9999;
        EXPECT_FALSE (factory && row.ticked) << row.text;
    }
}

TEST (SettingsMenu, WindowSizesThatFitTheDisplayMidiItemsNoticesAndAbout)
{
    bool noticesAdded = false;
    menus::SettingsFacts facts;
    facts.currentScale = 1.0f;
    // Fits are judged against a 1280 x 800 display area at each scale.
    facts.sizeFits = [] (float s) { return menus::sizeFits (juce::Rectangle<int> (0, 0, 1280, 800), s); };
    facts.addNoticesItem = [&] (juce::PopupMenu& m)
    {
        noticesAdded = true;
        m.addItem ("Third-party notices" + ellipsis, [] {});
    };

    const auto rows = rowsOf (menus::settingsMenu (facts));
    EXPECT_TRUE (noticesAdded);

    struct Size
    {
        const char* text;
        int id;
        bool enabled, ticked;
    };
    // Size ids are 100 plus the percentage. At 150 % the editor is 1440 wide, wider than the
    // display, so that size is disabled.
    const Size sizes[] = { { "75 %", 175, true, false },
                           { "100 %", 200, true, true },
                           { "125 %", 225, true, false }, // 1200 x 782 fits 1280 x 800
                           { "150 %", 250, false, false },
                           { "200 %", 300, false, false } };
    EXPECT_EQ (textsUnder (rows, "Window size"), lines ({ "75 %", "100 %", "125 %", "150 %", "200 %" }));
    for (const auto& size : sizes)
    {
        const auto* row = find (rows, size.text);
        ASSERT_NE (row, nullptr) << size.text;
        EXPECT_EQ (row->id, size.id) << size.text;
        EXPECT_EQ (row->enabled, size.enabled) << size.text;
        EXPECT_EQ (row->ticked, size.ticked) << size.text;
    }

    EXPECT_TRUE (find (rows, "MIDI")->header);
    EXPECT_FALSE (find (rows, "Right-click a control to learn it")->enabled);
    EXPECT_EQ (find (rows, "Clear all MIDI mappings")->id, 2);
    EXPECT_FALSE (find (rows, "Clear all MIDI mappings")->enabled); // no mapping
    EXPECT_TRUE (find (rows, "Third-party notices" + ellipsis)->hasAction);

    const auto about = juce::String ("About Corvanth Tessaline Vocal Effect Free Demo") + ellipsis;
    EXPECT_EQ (find (rows, about)->id, 1);
    // The version row is informational, with id -1 and no action.
    EXPECT_EQ (find (rows, "Version 1.0.0")->id, -1);
    EXPECT_FALSE (find (rows, "Version 1.0.0")->enabled);
    EXPECT_EQ (textsUnder (rows, {}),
               lines ({ "Window size", "MIDI", "Right-click a control to learn it", "Clear all MIDI mappings",
                        "Third-party notices" + ellipsis, about, "Version 1.0.0" }));
}

TEST (SettingsMenu, TheCurrentSizeStaysEnabledAndOnlyAListedSizeIsTicked)
{
    menus::SettingsFacts facts;
    facts.sizeFits = [] (float) { return false; };
    facts.anyMapping = true;

    // The current size stays enabled and ticked even when it no longer fits, so the menu still
    // shows where the window stands.
    facts.currentScale = 2.0f; // moved to a display too small for it
    auto rows = rowsOf (menus::settingsMenu (facts));
    EXPECT_TRUE (find (rows, "200 %")->enabled);
    EXPECT_TRUE (find (rows, "200 %")->ticked);
    EXPECT_FALSE (find (rows, "100 %")->enabled);
    EXPECT_TRUE (find (rows, "Clear all MIDI mappings")->enabled);

    // A scale of 1000/960 matches none of the listed sizes, so no size row is ticked.
    facts.currentScale = 1000.0f / 960.0f; // dragged to a width of no listed size
    rows = rowsOf (menus::settingsMenu (facts));
    for (const auto& row : rows)
        EXPECT_FALSE (row.ticked) << row.text;
}

TEST (SettingsMenu, SizesFitTheUserAreaWithRoomForATitleBar)
{
    const juce::Rectangle<int> area (0, 0, 1440, 900);
    // At 1.5 the editor is 900 high, and adding 32 for a title bar gives 932, which exceeds the
    // area's 900.
    EXPECT_FALSE (menus::sizeFits (area, 1.5f)); // 900 < 932
    EXPECT_TRUE (menus::sizeFits (area, 1.25f));
    EXPECT_TRUE (menus::sizeFits (juce::Rectangle<int> (0, 0, 960, 632), 1.0f));
    // The base editor is 960 x 600 and needs 632 of height with the title bar, so one pixel less
    // of width fails.
    EXPECT_FALSE (menus::sizeFits (juce::Rectangle<int> (0, 0, 959, 632), 1.0f));
    // With no display known every size counts as fitting.
    EXPECT_TRUE (menus::sizeFits (std::nullopt, 2.0f)); // no display known
}

TEST (SettingsMenu, ClearAllIsEnabledOnlyByAMappingOfAParameterOfThisProcessor)
{
    TSLVProcessor p;
    EXPECT_FALSE (menus::anyMidiMapping (p));
    learnMapping (p, 1, 74, "snap");
    EXPECT_TRUE (menus::anyMidiMapping (p));
    p.midiLearn.clearAllMappings();
    EXPECT_FALSE (menus::anyMidiMapping (p));
}

TEST (LearnMenu, NamesTheParameterOffersLearnOrCancelAndForgetsOnlyAMappedController)
{
    TSLVProcessor p;

    // The third argument names the control currently waiting for a controller; empty means none is
    // waiting.
    auto rows = rowsOf (menus::learnMenu (p, "snap", {}));
    ASSERT_EQ (rows.size(), (size_t) 5);
    EXPECT_TRUE (rows[0].header);
    EXPECT_EQ (rows[0].text, "Snap");
    EXPECT_EQ (rows[1].text, "MIDI Learn");
    EXPECT_EQ (rows[1].id, 1);
    EXPECT_EQ (rows[2].text, "No MIDI controller mapped");
    EXPECT_EQ (rows[2].id, 2);
    EXPECT_FALSE (rows[2].enabled);
    EXPECT_TRUE (rows[3].separator);
    EXPECT_EQ (rows[4].text, "Clear all MIDI mappings");
    EXPECT_EQ (rows[4].id, 3);
    // Clear all stays enabled in the learn menu whatever the mappings, unlike the settings menu,
    // where it follows anyMidiMapping.
    EXPECT_TRUE (rows[4].enabled); // even with no mapping at all

    learnMapping (p, 1, 74, "snap");
    rows = rowsOf (menus::learnMenu (p, "snap", "snap"));
    // With this control waiting, the learn row becomes cancel with id 4, while the forget row
    // keeps id 2.
    EXPECT_EQ (rows[1].text, "Cancel MIDI Learn");
    EXPECT_EQ (rows[1].id, 4);
    EXPECT_EQ (rows[2].text, "Forget CC 74 (channel 1)");
    EXPECT_TRUE (rows[2].enabled);

    // Another control's menu while snap waits.
    rows = rowsOf (menus::learnMenu (p, "lowLatency", "snap"));
    EXPECT_EQ (rows[0].text, "Low Latency");
    EXPECT_EQ (rows[1].text, "MIDI Learn");
    EXPECT_EQ (rowsOf (menus::learnMenu (p, "bypass", {}))[0].text, "Bypass");

    // An id that names no parameter gives an empty menu.
    EXPECT_EQ (menus::learnMenu (p, "nothing", {}).getNumItems(), 0);
}

TEST (ChoiceMenus, KeyAndScaleListTheirChoicesUpperCasedWithTheCurrentOneTicked)
{
    TSLVProcessor p;
    core_test::userSets (p, "key", 3.0f);
    core_test::userSets (p, "scale", 2.0f);

    struct Case
    {
        const char* id;
        int count, ticked;
    };
    for (const auto& c : { Case { "key", 12, 3 }, Case { "scale", 13, 2 } })
    {
        const auto rows = rowsOf (menus::choiceMenu (p, c.id));
        ASSERT_EQ ((int) rows.size(), c.count) << c.id;
        auto* choice = dynamic_cast<juce::AudioParameterChoice*> (p.parameters.getParameter (c.id));
        for (int j = 0; j < c.count; ++j)
        {
            // Choice rows take ids from 1, which keeps 0 free for a dismissed menu; the tick sits
            // on the row whose index equals the parameter's current choice.
            EXPECT_EQ (rows[(size_t) j].id, j + 1);
            EXPECT_EQ (rows[(size_t) j].text, choice->choices[j].toUpperCase());
            EXPECT_TRUE (rows[(size_t) j].enabled);
            EXPECT_EQ (rows[(size_t) j].ticked, j == c.ticked) << c.id << " " << j;
        }
    }

    EXPECT_EQ (menus::choiceMenu (p, "snap").getNumItems(), 0); // not a choice
    EXPECT_EQ (menus::choiceMenu (p, "nothing").getNumItems(), 0);
}
