/*
 * Drives the editor through an EditorRig the way a user would, with shortcuts, header keys, choice
 * menus, foot keys, knobs and the main menu. It then checks the processor's plain parameter
 * values, current program, user preset name and undo stack. Each test builds its own rig, so no
 * state carries over between tests. Undo steps are counted straight from the processor's undo
 * stack, which is how the tests show that each gesture records exactly one step.
 */
#include "Parameters.h"
#include "PresetFile.h"
#include "Presets.h"
#include "editor/support/EditorRig.h"

#include <gtest/gtest.h>

using namespace editor_test;
using P = EditorProbe;

namespace
{
// Adds the platform's command modifier, plus Shift when asked; callers pass letters in either case
// because the editor must accept both 'Z' and 'z'.
juce::KeyPress command (int key, bool shift = false)
{
    auto mods = juce::ModifierKeys::commandModifier | (shift ? juce::ModifierKeys::shiftModifier : 0);
    return juce::KeyPress (key, juce::ModifierKeys (mods), 0);
}

// Reads the undo stack size directly, so a test can count how many steps a gesture recorded.
size_t undoDepth (TSLVProcessor& p) { return p.undo.stacks.undo.size(); }
} // namespace

TEST (EditorKeys, CommandZUndoesAndCommandYOrShiftZRedoes)
{
    EditorRig rig;
    auto& e = rig.e();
    // Moving snap from its default to 0.5 gives undo one step to revert; the table below relies on
    // undo bringing snap back to 1.0.
    core_test::userSets (rig.processor, "snap", 0.5f);

    EXPECT_FALSE (e.keyPressed (juce::KeyPress ('z', juce::ModifierKeys(), 0))); // no command key
    EXPECT_NEAR (rig.plain ("snap"), 0.5f, 1.0e-6f);

    struct Case
    {
        juce::KeyPress key;
        float snapAfter;
    };
    // Undo and redo alternate over that single step: undo gives 1.0 and redo gives 0.5 again.
    // Upper and lower case letters and both redo shortcuts, Y and Shift+Z, are covered, and each
    // press must find exactly one step to move.
    const Case cases[] = {
        { command ('Z'), 1.0f }, { command ('Y'), 0.5f },       { command ('z'), 1.0f }, { command ('y'), 0.5f },
        { command ('Z'), 1.0f }, { command ('Z', true), 0.5f }, { command ('z'), 1.0f }, { command ('z', true), 0.5f },
    };
    for (const auto& c : cases)
    {
        EXPECT_TRUE (e.keyPressed (c.key)) << c.key.getTextDescription();
        EXPECT_NEAR (rig.plain ("snap"), c.snapAfter, 1.0e-6f) << c.key.getTextDescription();
    }
    // Alt does not stop the shortcut; other letters are not ours.
    EXPECT_TRUE (e.keyPressed (juce::KeyPress (
        'z', juce::ModifierKeys (juce::ModifierKeys::commandModifier | juce::ModifierKeys::altModifier), 0)));
    EXPECT_FALSE (e.keyPressed (command ('S')));
    EXPECT_FALSE (e.keyPressed (juce::KeyPress (juce::KeyPress::escapeKey))); // nothing waits for learn
    // The Alt+Z press undid snap again, so a redo step is waiting; the check accepts either key
    // being enabled.
    EXPECT_TRUE (P::headerKey (e, "Undo").isEnabled() || P::headerKey (e, "Redo").isEnabled());
}

TEST (EditorKeys, TooltipsNameThePlatformsCommandKey)
{
    EditorRig rig;
#if JUCE_MAC
    const juce::String cmd ("Cmd");
#else
    const juce::String cmd ("Ctrl");
#endif
    // The tooltip spells the modifier as Cmd on macOS and Ctrl elsewhere, matching the shortcuts
    // tested above.
    EXPECT_EQ (P::headerKey (rig.e(), "Undo").getTooltip(), "UNDO\n" + cmd + "+Z");
    EXPECT_EQ (P::headerKey (rig.e(), "Redo").getTooltip(), "REDO\n" + cmd + "+Shift+Z or " + cmd + "+Y");
}

TEST (EditorHeader, CompareKeysSwitchAndCopyTheSlots)
{
    EditorRig rig;
    auto& e = rig.e();
    core_test::userSets (rig.processor, "mix", 0.4f);
    e.headerKeyClicked ("A>B"); // on A: copy A to B
    // After the copy, B shows A's 0.4. The 0.9 set next belongs to B alone, so A still reads 0.4
    // and switching back to B gives 0.9.
    e.headerKeyClicked ("B");
    EXPECT_NEAR (rig.plain ("mix"), 0.4f, 1.0e-6f);
    core_test::userSets (rig.processor, "mix", 0.9f);
    e.headerKeyClicked ("A");
    EXPECT_NEAR (rig.plain ("mix"), 0.4f, 1.0e-6f);
    e.headerKeyClicked ("B");
    EXPECT_NEAR (rig.plain ("mix"), 0.9f, 1.0e-6f);
    // The active slot's key is drawn lit.
    EXPECT_TRUE (P::headerKey (e, "B").lit);
}

TEST (EditorHeader, HelpOpensTheManualAndUnknownNamesOnlyRefresh)
{
    EditorRig rig;
    rig.e().headerKeyClicked ("Help");
    // Pages are checked through the rig's list of opened pages; Help adds exactly one.
    EXPECT_EQ (rig.pagesOpened, juce::StringArray ("https://orlensound.com/corvanth-tessaline-vocal-effect-manual"));

    // An unknown name may only refresh the header: the state snapshot must match and no second
    // page may open.
    const auto before = core_test::stateOf (rig.processor);
    rig.e().headerKeyClicked ("help"); // names are case-sensitive
    EXPECT_EQ (core_test::stateOf (rig.processor), before);
    EXPECT_EQ (rig.pagesOpened.size(), 1);
}

TEST (EditorHeader, PreviousAndNextWrapAroundTheMenuOrder)
{
    EditorRig rig;
    auto& e = rig.e();
    const auto& order = TSLVPresets::menuOrder();

    e.headerKeyClicked ("Previous preset"); // from "Init", the first entry
    // Previous from the first entry wraps to the last entry of the menu order. The preset field
    // shows that entry's name, looked up in the full preset table by program number.
    EXPECT_EQ (rig.processor.getCurrentProgram(), order.back());
    EXPECT_EQ (P::presetField (e).presetName, TSLVPresets::all()[(size_t) order.back()].name);
    e.headerKeyClicked ("Next preset");
    EXPECT_EQ (rig.processor.getCurrentProgram(), order.front());
    // Next from the last entry wraps to the first, then moves on to the second.
    e.headerKeyClicked ("Next preset");
    EXPECT_EQ (rig.processor.getCurrentProgram(), order[1]);

    // Every step is a program change, recorded as one undo step.
    const auto depth = undoDepth (rig.processor);
    e.stepPreset (+1);
    EXPECT_EQ (undoDepth (rig.processor), depth + 1);
}

TEST (EditorHeader, EngageTogglesBypassAsOneUndoStepEachTime)
{
    EditorRig rig;
    auto& e = rig.e();
    const auto depth = undoDepth (rig.processor);

    // Bypass 1.0 means the effect is not engaged, so the key goes dark. The key's own click turns
    // it back on, and each toggle adds one undo step, two in all.
    e.toggleEngage();
    EXPECT_EQ (rig.plain ("bypass"), 1.0f);
    EXPECT_FALSE (P::engageKey (e).engaged);
    P::engageKey (e).onClick(); // the key's own click does the same
    EXPECT_EQ (rig.plain ("bypass"), 0.0f);
    EXPECT_TRUE (P::engageKey (e).engaged);
    EXPECT_EQ (undoDepth (rig.processor), depth + 2);
}

TEST (EditorParameters, ChoicesAndTogglesAreOneUndoStepEach)
{
    EditorRig rig;
    auto& e = rig.e();
    const auto depth = undoDepth (rig.processor);

    e.chooseChoice ("scale", 3); // item 3 is choice index 2
    EXPECT_EQ (rig.plain ("scale"), 2.0f);
    EXPECT_EQ (undoDepth (rig.processor), depth + 1);
    // Menu item 12 maps to key index 11 with the same one-based offset. The selector's text keeps
    // its KEY caption line.
    e.chooseChoice ("key", 12);
    EXPECT_EQ (rig.plain ("key"), 11.0f);
    EXPECT_TRUE (P::keySelect (e).getButtonText().startsWith ("KEY\n"));

    e.toggleParam ("double"); // on by default: off in one gesture
    EXPECT_EQ (rig.plain ("double"), 0.0f);
    EXPECT_FALSE (P::doubleKey (e).getToggleState());
    // Three gestures give three steps.
    EXPECT_EQ (undoDepth (rig.processor), depth + 3);

    // One undo reverts only the last gesture, the double toggle, so key keeps 11. The depth falls
    // back to depth + 2, which the final check relies on.
    e.keyPressed (command ('Z'));
    EXPECT_EQ (rig.plain ("double"), 1.0f);
    EXPECT_EQ (rig.plain ("key"), 11.0f);

    // Unknown IDs change nothing.
    e.chooseChoice ("nothing", 2);
    e.toggleParam ("nothing");
    // Still depth + 2 after the undo above, so neither unknown ID pushed a step.
    EXPECT_EQ (undoDepth (rig.processor), depth + 2);
}

TEST (EditorParameters, EveryControlIsBoundToItsParameter)
{
    EditorRig rig;
    auto& e = rig.e();
    for (const auto* id : { "pitch", "crush", "squeak", "shine", "snap", "mix" })
    {
        auto* knob = e.knobFor (id);
        ASSERT_NE (knob, nullptr) << id;
        // The host moves each parameter to a quarter of its normalised range, given here in plain
        // units.
        core_test::hostSets (rig.processor, id, rig.param (id).convertFrom0to1 (0.25f));
        rig.tickAfter (33.0); // knobs follow host changes at the next tick
        EXPECT_NEAR (knob->getValue(), rig.plain (id), 1.0e-4) << id;
        // Double-click returns a knob to the parameter's default, converted to the same plain
        // units as the knob's value.
        EXPECT_EQ (knob->getDoubleClickReturnValue(), rig.param (id).convertFrom0to1 (rig.param (id).getDefaultValue()))
            << id;
    }
    // key and bypass are driven by a selector and the engage key, so they have no knob.
    EXPECT_EQ (e.knobFor ("key"), nullptr);
    EXPECT_EQ (e.knobFor ("bypass"), nullptr);
}

TEST (EditorMainMenu, ItemsRunTheirActionsAndDismissingDoesNothing)
{
    EditorRig rig;
    auto& e = rig.e();
    const auto before = core_test::stateOf (rig.processor);
    // ID 0 and -1, a dismissed menu, must leave the state snapshot untouched.
    e.chooseMainItem (0);
    e.chooseMainItem (-1);
    EXPECT_EQ (core_test::stateOf (rig.processor), before);

    e.chooseMainItem (3); // factory preset 2
    EXPECT_EQ (rig.processor.getCurrentProgram(), 2);
    EXPECT_TRUE (P::presetField (e).presetName.endsWith ("Pitched Choir"));

    core_test::userSets (rig.processor, "mix", 0.2f);
    e.chooseMainItem (20001); // reset
    EXPECT_EQ (rig.plain ("mix"), 1.0f);

    // The presets folder does not exist yet, so the next check shows that the item creates it
    // before opening it.
    EXPECT_FALSE (TSLVPresetFile::defaultFolder().exists());
    e.chooseMainItem (20004); // open the presets folder: created first
    EXPECT_TRUE (TSLVPresetFile::defaultFolder().isDirectory());
    EXPECT_EQ (rig.foldersOpened.size(), 1);
    EXPECT_EQ (rig.foldersOpened[0], TSLVPresetFile::defaultFolder());

    e.chooseMainItem (20006); // no such item
    e.chooseMainItem (10003); // a user position the last menu did not list
    // Neither unknown ID loads anything, so the user preset name stays empty.
    EXPECT_EQ (rig.processor.userPresetName, "");
}

TEST (EditorMainMenu, UserItemsLoadTheFileTheMenuListed)
{
    EditorRig rig;
    auto& e = rig.e();
    // The two saves use different mix values so the test can tell which file was loaded.
    const auto folder = TSLVPresetFile::ensureDefaultFolder();
    core_test::userSets (rig.processor, "mix", 0.25f);
    ASSERT_TRUE (e.savePresetFile (folder.getChildFile ("b 10")));
    core_test::userSets (rig.processor, "mix", 0.75f);
    ASSERT_TRUE (e.savePresetFile (folder.getChildFile ("B 2")));
    e.chooseMainItem (1);

    // Building the menu fixes the list of user files it offers. User IDs index into that list, so
    // "B 2" must be listed before "b 10" for 10001 to pick "b 10".
    e.buildMainMenu (true);
    ASSERT_EQ (P::userPresetFiles (e).size(), 2);
    e.chooseMainItem (10001); // the second listed: "b 10"
    EXPECT_EQ (rig.processor.userPresetName, "b 10");
    EXPECT_NEAR (rig.plain ("mix"), 0.25f, 1.0e-6f);
    // A loaded file sets the user preset name to its name without the extension and is tagged
    // USER.
    EXPECT_EQ (P::presetField (e).tag, "USER");
}

TEST (EditorParameters, FootKeysToggleAndEveryControlOpensItsLearnMenuOnAPopupPress)
{
    EditorRig rig;
    auto& e = rig.e();
    // lowLatency starts off and double starts on, so one click each turns them to 1 and 0.
    P::lowLatencyKey (e).onClick();
    EXPECT_EQ (rig.plain ("lowLatency"), 1.0f);
    EXPECT_TRUE (P::lowLatencyKey (e).getToggleState());
    P::doubleKey (e).onClick();
    EXPECT_EQ (rig.plain ("double"), 0.0f);

    // Each foot key, selector and knob gets a popup-click handler, the press that opens its learn
    // menu.
    EXPECT_NE (P::engageKey (e).onPopupClick, nullptr);
    EXPECT_NE (P::doubleKey (e).onPopupClick, nullptr);
    EXPECT_NE (P::lowLatencyKey (e).onPopupClick, nullptr);
    EXPECT_NE (P::keySelect (e).onPopupClick, nullptr);
    EXPECT_NE (P::scaleSelect (e).onPopupClick, nullptr);
    for (const auto* id : { "pitch", "crush", "squeak", "shine", "snap", "mix" })
        EXPECT_NE (e.knobFor (id)->onPopupClick, nullptr) << id;
}

TEST (EditorParameters, KnobsShowTheirParametersTextForms)
{
    EditorRig rig;
    auto& e = rig.e();
    // The knob texts come from the parameter helper functions, so knob and parameter show the same
    // words for a value.
    EXPECT_EQ (e.knobFor ("pitch")->valueText (5.0), TSLVParams::pitchText (5));
    EXPECT_EQ (e.knobFor ("pitch")->captionText (5.0), TSLVParams::pitchName (5));
    EXPECT_EQ (e.knobFor ("pitch")->texts.lowLabel, "-12");
    EXPECT_EQ (e.knobFor ("pitch")->texts.highLabel, "+12");
    // 0.354 shows as 35 %: the fraction is scaled by 100 and shown as a whole percent.
    EXPECT_EQ (e.knobFor ("crush")->valueText (0.354), "35 %");
    EXPECT_EQ (e.knobFor ("crush")->captionText (0.8), TSLVParams::crushName (0.8f));
    EXPECT_EQ (e.knobFor ("crush")->texts.highLabel, "CRUSHED");
    EXPECT_EQ (e.knobFor ("squeak")->valueText (3.0), TSLVParams::squeakText (3.0f));
    // squeak has no caption, so its caption function stays empty.
    EXPECT_EQ (e.knobFor ("squeak")->captionText, nullptr);
    EXPECT_EQ (e.knobFor ("snap")->captionText (1.0), TSLVParams::snapName (1.0f));
    EXPECT_EQ (e.knobFor ("mix")->valueText (1.0), "100 %");
    EXPECT_EQ (e.knobFor ("shine")->valueText (0.6), "60 %");
}
