/*
 * Shows a control's MIDI learn menu at the mouse and applies the chosen item, keeping the editor's
 * learnTarget in step with the processor's MidiLearnManager. Choosing Learn sets learnTarget and
 * starts learning; when the manager later reports a captured controller, learnStateChanged
 * completes the mapping for learnTarget or cancels when no target is set, and the idle and learned
 * states clear the target.
 */
#include "editor/window/BriselEditor.h"
#include "editor/window/EditorMenus.h"

using namespace brisel::menus;

juce::PopupMenu BriselEditor::learnMenuFor (const juce::String& paramID) const
{
    return learnMenu (processor, paramID, learnTarget);
}

void BriselEditor::showLearnMenu (const juce::String& paramID)
{
    auto menu = learnMenuFor (paramID);
    // An empty menu means the processor has no parameter with that ID, so nothing is shown.
    if (menu.getNumItems() == 0)
        return;

    menu.setLookAndFeel (lookAndFeel.get());

    const auto scale = lookAndFeel != nullptr ? lookAndFeel->uiScale : 1.0f;
    const auto mouse = juce::Desktop::getMousePosition();
    // The item height scales 28 pixels by the UI scale, and the menu opens at the mouse position.
    const auto options = juce::PopupMenu::Options()
                             .withTargetComponent (this)
                             .withStandardItemHeight (juce::roundToInt (scale * 28.0f))
                             .withTargetScreenArea ({ mouse.x, mouse.y, 1, 1 });

    // The menu runs asynchronously, so the editor may be gone before the callback; a result of 0
    // means the menu was dismissed.
    juce::Component::SafePointer<BriselEditor> safe (this);
    menu.showMenuAsync (options,
                        [safe, paramID] (int result)
                        {
                            if (safe != nullptr && result > 0)
                                safe->learnChosen (paramID, result);
                        });
}

void BriselEditor::learnChosen (const juce::String& paramID, int item)
{
    auto& learn = processor.midiLearn;

    switch (item)
    {
        case learnIds::learn:
            if (paramID.isNotEmpty())
            {
                learnTarget = paramID;
                learn.startLearn();
            }
            break;
        case learnIds::forget:
            if (paramID.isNotEmpty())
                learn.removeMapping (paramID);
            break;
        case learnIds::clearAll:
            learn.clearAllMappings();
            break;
        case learnIds::cancel:
            cancelLearn();
            break;
        default:
            break;
    }
}

void BriselEditor::cancelLearn()
{
    learnTarget.clear();
    // The manager is only asked to cancel when it is not already idle.
    if (processor.midiLearn.state != MidiLearnManager::idle)
        processor.midiLearn.cancel();
}

void BriselEditor::learnStateChanged()
{
    auto& learn = processor.midiLearn;

    switch (learn.state)
    {
        case MidiLearnManager::idle:
        case MidiLearnManager::learned:
            learnTarget.clear();
            break;
        case MidiLearnManager::captured:
            // A controller captured with no waiting control is discarded instead of being mapped.
            if (learnTarget.isNotEmpty())
                learn.completeLearn (learnTarget);
            else
                learn.cancel();
            break;
        default:
            break;
    }
}
