/*
 * Builds the settings menu from facts about the editor, shows it next to the settings key and
 * carries out the choice: clearing MIDI mappings, the About box or a window size. The notices item
 * is added through a callback, so choosing it opens this editor's own notices panel.
 */
#include "editor/window/BriselEditor.h"
#include "editor/window/EditorLayout.h"
#include "editor/window/EditorMenus.h"
#include "editor/window/EditorTexts.h"

using namespace brisel::menus;
namespace texts = brisel::texts;

void BriselEditor::showSettingsMenu()
{
    juce::Component::SafePointer<BriselEditor> safe (this);
    buildSettingsMenu().showMenuAsync (menuOptions (settingsKey),
                                       [safe] (int result)
                                       {
                                           if (safe != nullptr)
                                               safe->chooseSettingsItem (result);
                                       });
}

juce::PopupMenu BriselEditor::buildSettingsMenu()
{
    SettingsFacts facts;
    // The editor's width divided by the base layout width gives the scale it is shown at.
    facts.currentScale = (float) getWidth() / (float) brisel::layout::baseWidth;
    facts.sizeFits = [this] (float scale) { return sizeFits (scale); };
    facts.anyMapping = anyMidiMapping (processor);
    facts.addNoticesItem = [this] (juce::PopupMenu& menu) { orlennotices::addMenuItem (menu, notices); };

    auto menu = settingsMenu (facts);
    menu.setLookAndFeel (lookAndFeel.get());
    return menu;
}

void BriselEditor::chooseSettingsItem (int id)
{
    if (id < 1)
        return;

    // Size ids carry the scale in hundredths above sizeOffset, so sizeOffset + 125 sets 1.25.
    // sizeOffset itself sets nothing.
    if (id == settingsIds::clearMappings)
        processor.midiLearn.clearAllMappings();
    else if (id == settingsIds::about)
        showAbout();
    else if (id > settingsIds::sizeOffset)
        setScale ((float) (id - settingsIds::sizeOffset) / 100.0f);
}

void BriselEditor::showAbout()
{
    const auto message = juce::String ("Version ") + texts::version + "\n" + texts::maker + "\n" + texts::makerDomain();
    auto window =
        std::make_unique<juce::AlertWindow> (texts::productName, message, juce::MessageBoxIconType::NoIcon, this);
    // The one button answers both Return and Escape, so no callback is needed.
    window->addButton ("OK", 1, juce::KeyPress (juce::KeyPress::returnKey), juce::KeyPress (juce::KeyPress::escapeKey));
    showOwnAlert (std::move (window), {});
}
