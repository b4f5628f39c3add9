/*
 * Builds the preset menu, shows it asynchronously against an anchor component and carries out the
 * chosen item. Each build replaces the stored list of user preset files, and chooseMainItem maps
 * user ids into that list, so a choice is read against the last menu built.
 */
#include "PresetFile.h"
#include "editor/window/BriselEditor.h"
#include "editor/window/EditorMenus.h"

using namespace brisel::menus;

juce::PopupMenu::Options BriselEditor::menuOptions (juce::Component& anchor) const
{
    // Item height follows the UI scale: 28 px at 1.0, 35 at 1.25, and 28 without a look-and-feel.
    const auto scale = lookAndFeel != nullptr ? lookAndFeel->uiScale : 1.0f;
    return juce::PopupMenu::Options()
        .withTargetComponent (const_cast<BriselEditor*> (this))
        .withStandardItemHeight (juce::roundToInt (scale * 28.0f))
        .withTargetScreenArea (anchor.getScreenBounds());
}

void BriselEditor::showPresetMenu (bool withActions, juce::Component& anchor)
{
    juce::Component::SafePointer<BriselEditor> safe (this);
    buildMainMenu (withActions)
        .showMenuAsync (menuOptions (anchor),
                        [safe] (int result)
                        {
                            // The menu answers after this call returns, so a result for an editor
                            // deleted in the meantime is dropped.
                            if (safe != nullptr)
                                safe->chooseMainItem (result);
                        });
}

juce::PopupMenu BriselEditor::buildMainMenu (bool withActions)
{
    auto built = mainMenu (processor, withActions);
    userPresetFiles = std::move (built.userFiles);
    built.menu.setLookAndFeel (lookAndFeel.get());
    return std::move (built.menu);
}

void BriselEditor::chooseMainItem (int id)
{
    // 0 is the result of a dismissed menu.
    if (id < 1)
        return;

    if (id <= mainIds::lastFactory)
    {
        // Factory ids start at 1 for program 0, so id 3 selects program 2.
        processor.setCurrentProgram (id - 1);
    }
    else if (id >= mainIds::firstUser && id <= mainIds::lastUser)
    {
        const auto position = id - mainIds::firstUser;
        // An id past the end of the stored list loads nothing.
        if (position < userPresetFiles.size())
        {
            const auto file = userPresetFiles[position];
            loadPresetFile (file);
        }
    }
    else if (id == mainIds::reset)
    {
        processor.resetToDefaults();
    }
    else if (id == mainIds::savePreset)
    {
        launchSaveChooser();
    }
    else if (id == mainIds::loadPreset)
    {
        launchLoadChooser();
    }
    else if (id == mainIds::openFolder)
    {
        const auto folder = TSLVPresetFile::ensureDefaultFolder();
        if (services.openFolder != nullptr)
            services.openFolder (folder);
    }
    else if (id == mainIds::checkForUpdates)
    {
        updates.checkNow();
    }

    // The keys are refreshed after any id, whether handled or not.
    refreshKeys();
}
