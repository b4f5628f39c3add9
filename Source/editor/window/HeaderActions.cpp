/*
 * Handles the header's keys and the undo and redo shortcuts, passing each action to the processor
 * or its undo history, then calling refreshKeys so the keys show the new state at once instead of
 * on the next timer tick.
 */
#include "Presets.h"
#include "editor/window/BriselEditor.h"
#include "editor/window/EditorTexts.h"
#include "editor/window/PresetStepping.h"

void BriselEditor::toggleEngage()
{
    if (bypassParam == nullptr)
        return;

    // The gesture brackets let the host record a single change; values below 0.5 become 1
    // (bypassed), others 0.
    bypassParam->beginChangeGesture();
    bypassParam->setValueNotifyingHost (bypassParam->getValue() < 0.5f ? 1.0f : 0.0f);
    bypassParam->endChangeGesture();
    refreshKeys();
}

bool BriselEditor::keyPressed (const juce::KeyPress& key)
{
    // Escape is only taken while a control waits for MIDI learn; otherwise it falls through and
    // returns false.
    if (key.getKeyCode() == juce::KeyPress::escapeKey && learnTarget.isNotEmpty())
    {
        cancelLearn();
        return true;
    }

    const auto mods = key.getModifiers();
    if (!mods.isCommandDown())
        return false;

    // Clearing bit 0x20 folds ASCII lower case to upper, so 'z' (0x7A) becomes 'Z' (0x5A); Shift+Z
    // and Y redo and are checked before plain Z.
    const auto letter = key.getKeyCode() & ~0x20;
    if (letter == 'Y' || (letter == 'Z' && mods.isShiftDown()))
        processor.undo.redo();
    else if (letter == 'Z')
        processor.undo.undo();
    else
        return false;

    refreshKeys();
    return true;
}

void BriselEditor::headerKeyClicked (const juce::String& name)
{
    if (name == "Menu")
        showPresetMenu (true, menuKey);
    else if (name == "Save")
        launchSaveChooser();
    else if (name == "Previous preset")
        stepPreset (-1);
    else if (name == "Next preset")
        stepPreset (+1);
    else if (name == "A")
        processor.selectCompareSlot (TSLVProcessor::Slot::A);
    else if (name == "B")
        processor.selectCompareSlot (TSLVProcessor::Slot::B);
    else if (name == "A>B")
        processor.copyAToB();
    else if (name == "Undo")
        processor.undo.undo();
    else if (name == "Redo")
        processor.undo.redo();
    else if (name == "Settings")
        showSettingsMenu();
    else if (name == "Help" && services.openPage != nullptr)
        services.openPage (brisel::texts::manualAddress());

    refreshKeys();
}

void BriselEditor::stepPreset (int delta)
{
    // steppedProgram returns a negative number when there is nowhere to step, and the program is
    // then left as it is.
    const auto target = brisel::steppedProgram (TSLVPresets::menuOrder(), processor.getCurrentProgram(),
                                                processor.userPresetName.isNotEmpty(), delta);
    if (target >= 0)
        processor.setCurrentProgram (target);

    refreshKeys();
}
