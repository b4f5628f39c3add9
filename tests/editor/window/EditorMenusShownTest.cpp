#include "editor/support/EditorRig.h"
#include "support/DesktopInput.h"

#include <gtest/gtest.h>

// Menus opened on a window and answered with the keyboard, as a user would: the chosen
// item reaches the editor through the menu's own callback.
using namespace editor_test;
using P = EditorProbe;

namespace
{
/** The one open menu window (the top level of a popup menu), or null. */
juce::Component* openMenu()
{
    auto& desktop = juce::Desktop::getInstance();
    for (int i = 0; i < desktop.getNumComponents(); ++i)
        if (auto* c = desktop.getComponent (i); c->getName() == "menu" && c->isCurrentlyModal())
            return c;
    return nullptr;
}

/** Presses keys in the open menu, then lets its callback run. */
bool answerMenu (std::initializer_list<int> keys)
{
    auto* menu = openMenu();
    if (menu == nullptr || menu->getPeer() == nullptr)
        return false;
    for (const auto key : keys)
        menu->getPeer()->handleKeyPress (juce::KeyPress (key));
    core_test::pumpMessagesUntil ([] { return openMenu() == nullptr; }, 2000);
    core_test::pumpPendingMessages();
    return true;
}

struct ShownEditor
{
    EditorRig rig;
    juce::Component hostWindow;
    std::unique_ptr<testing_support::DesktopWindow> window;

    ShownEditor()
    {
        hostWindow.setSize (960, 600);
        window = std::make_unique<testing_support::DesktopWindow> (hostWindow);
        hostWindow.addAndMakeVisible (rig.e());
    }
};
} // namespace

TEST (EditorMenusShown, ASelectKeysMenuSetsTheChoiceAndDismissingChangesNothing)
{
    if (!testing_support::hasDisplay())
        GTEST_SKIP() << "needs a display";

    ShownEditor shown;
    auto& e = shown.rig.e();

    P::keySelect (e).onClick();
    ASSERT_NE (openMenu(), nullptr);
    EXPECT_EQ (&openMenu()->getLookAndFeel(), P::lookAndFeel (e));
    ASSERT_TRUE (answerMenu ({ juce::KeyPress::escapeKey }));
    EXPECT_EQ (shown.rig.plain ("key"), 0.0f);

    // The first Down highlights C, two more reach D (item 3, choice index 2).
    P::keySelect (e).onClick();
    ASSERT_TRUE (answerMenu (
        { juce::KeyPress::downKey, juce::KeyPress::downKey, juce::KeyPress::downKey, juce::KeyPress::returnKey }));
    EXPECT_EQ (shown.rig.plain ("key"), 2.0f);
    EXPECT_EQ (P::keySelect (e).getButtonText(), "KEY\nD");
}

TEST (EditorMenusShown, MidiLearnFromAKnobsLearnMenu)
{
    if (!testing_support::hasDisplay())
        GTEST_SKIP() << "needs a display";

    ShownEditor shown;
    auto& e = shown.rig.e();

    e.knobFor ("snap")->onPopupClick(); // what a right-click on the knob does
    ASSERT_NE (openMenu(), nullptr);
    ASSERT_TRUE (answerMenu ({ juce::KeyPress::downKey, juce::KeyPress::returnKey })); // "MIDI Learn"
    EXPECT_EQ (P::learnTarget (e), "snap");
    EXPECT_EQ (shown.rig.processor.midiLearn.state, MidiLearnManager::listening);

    e.knobFor ("snap")->onPopupClick();
    ASSERT_TRUE (answerMenu ({ juce::KeyPress::downKey, juce::KeyPress::returnKey })); // "Cancel MIDI Learn"
    EXPECT_EQ (P::learnTarget (e), "");
    EXPECT_EQ (shown.rig.processor.midiLearn.state, MidiLearnManager::idle);
}

TEST (EditorMenusShown, TheMainMenuLoadsAFactoryPresetAndAMenuOpenWhenTheEditorClosesDoesNothing)
{
    if (!testing_support::hasDisplay())
        GTEST_SKIP() << "needs a display";

    {
        ShownEditor shown;
        auto& e = shown.rig.e();
        e.headerKeyClicked ("Menu");
        ASSERT_NE (openMenu(), nullptr);
        // "Init" is the first item; Down, Down reaches the "Pitch" submenu, Right opens it at
        // its first preset.
        ASSERT_TRUE (answerMenu (
            { juce::KeyPress::downKey, juce::KeyPress::downKey, juce::KeyPress::rightKey, juce::KeyPress::returnKey }));
        EXPECT_EQ (shown.rig.processor.getCurrentProgram(), 1); // "Pitch / Nightcore Lead"
        EXPECT_EQ (P::presetField (e).presetName, "Pitch / Nightcore Lead");
    }
    {
        ShownEditor shown;
        shown.rig.e().headerKeyClicked ("Settings");
        ASSERT_NE (openMenu(), nullptr);
        shown.rig.editor.reset();
        core_test::pumpPendingMessages();
        EXPECT_EQ (openMenu(), nullptr);
    }
}
