/*
 * Builds the editor's popup menus from the processor's present state: the preset menu, the
 * settings menu, a control's MIDI learn menu and a choice parameter's list. Each function returns
 * a freshly built juce::PopupMenu whose item IDs come from the mainIds, settingsIds and learnIds
 * constants, so the caller decodes a chosen result by those numbers and ranges. mainMenu also
 * returns the user preset files in menu order, so a result of firstUser + k maps back to
 * userFiles[k]. sizeFits gives the settings menu its check of a window size against a display's
 * user area.
 */
#include "editor/window/EditorMenus.h"

#include "PluginProcessor.h"
#include "PresetFile.h"
#include "Presets.h"
#include "editor/window/EditorTexts.h"
#include "editor/window/WindowSize.h"

#include <algorithm>

namespace brisel::menus
{
juce::Array<juce::File> userPresetFiles (const juce::File& folder)
{
    // Searches the folder itself only, not its subfolders, for files whose names end in the preset
    // extension.
    auto files = folder.findChildFiles (juce::File::findFiles, false, juce::String ("*") + TSLVPresetFile::extension);
    // Natural, case-insensitive order, so "Take 2" sorts before "Take 10" and "bass" sits beside
    // "Bass".
    std::sort (files.begin(), files.end(),
               [] (const juce::File& a, const juce::File& b)
               { return a.getFileName().compareNatural (b.getFileName(), false) < 0; });
    return files;
}

MainMenu mainMenu (TSLVProcessor& processor, bool withActions)
{
    MainMenu result;
    auto& menu = result.menu;
    // A loaded user preset suppresses every factory tick, even when the current program index
    // still matches a factory item.
    const bool userLoaded = processor.userPresetName.isNotEmpty();
    const int current = processor.getCurrentProgram();

    juce::StringArray categories;
    std::vector<juce::PopupMenu> submenus;
    const auto& presets = TSLVPresets::all();

    // Factory preset i gets item ID firstFactory + i, so index 0 is ID 1 and the caller recovers i
    // by subtracting firstFactory; categories keep the order in which they are first met.
    for (int i = 0; i < (int) presets.size(); ++i)
    {
        const auto& preset = presets[(size_t) i];
        const auto category = TSLVPresets::categoryOf (preset);
        const bool ticked = !userLoaded && i == current;
        const juce::String name (preset.name);

        // Presets without a category go straight into the top level, above the first separator.
        if (category.isEmpty())
        {
            menu.addItem (mainIds::firstFactory + i, name, true, ticked);
            continue;
        }

        // categories and submenus stay index-parallel: a new category appends one name and one
        // empty submenu together.
        auto index = categories.indexOf (category);
        if (index < 0)
        {
            categories.add (category);
            submenus.emplace_back();
            index = categories.size() - 1;
        }

        // Inside a category submenu the label drops everything up to and including the first " /
        // ", e.g. "Robot / Tin" is shown as "Tin".
        submenus[(size_t) index].addItem (mainIds::firstFactory + i, name.fromFirstOccurrenceOf (" / ", false, false),
                                          true, ticked);
    }

    menu.addSeparator();
    for (int c = 0; c < categories.size(); ++c)
        menu.addSubMenu (categories[c], submenus[(size_t) c], true);

    // Kept in the result because the menu only holds the IDs; the chosen firstUser + k is turned
    // back into a file through this array.
    result.userFiles = userPresetFiles (TSLVPresetFile::defaultFolder());
    juce::PopupMenu user;
    for (int k = 0; k < result.userFiles.size(); ++k)
    {
        const auto name = result.userFiles[k].getFileNameWithoutExtension();
        // Ticked when the file name without its extension equals the loaded user preset's name.
        user.addItem (mainIds::firstUser + k, name, true, name == processor.userPresetName);
    }
    // An empty folder still gives the User submenu one disabled line, so it never opens empty.
    if (result.userFiles.isEmpty())
        user.addItem (noAction, "No saved presets yet", false, false);

    menu.addSeparator();
    menu.addSubMenu ("User", user, true);

    // Without withActions the menu lists presets only.
    if (withActions)
    {
        menu.addSeparator();
        menu.addItem (mainIds::reset, "Reset to default");
        menu.addItem (mainIds::savePreset, "Save preset" + texts::ellipsis);
        menu.addItem (mainIds::loadPreset, "Load preset" + texts::ellipsis);
        menu.addItem (mainIds::openFolder, "Open presets folder");
        menu.addSeparator();
        menu.addItem (mainIds::checkForUpdates, "Check for updates" + texts::ellipsis);
    }

    return result;
}

juce::PopupMenu settingsMenu (const SettingsFacts& facts)
{
    juce::PopupMenu menu;

    juce::PopupMenu sizes;
    for (const auto scale : windowsize::scales)
    {
        // A scale of 1.25 gives 125, shown as "125 %" with item ID 225 after adding sizeOffset.
        const int percent = juce::roundToInt (scale * 100.0f);
        // Compared within 0.01 so a stored scale with float rounding still ticks its entry.
        const bool current = std::abs (facts.currentScale - scale) < 0.01f;
        // Without a sizeFits callback every size counts as fitting; the current size stays enabled
        // even when it does not fit.
        const bool fits = facts.sizeFits == nullptr || facts.sizeFits (scale);
        sizes.addItem (percent + settingsIds::sizeOffset, juce::String (percent) + " %", current || fits, current);
    }
    menu.addSubMenu ("Window size", sizes, true);

    menu.addSeparator();
    menu.addSectionHeader ("MIDI");
    menu.addItem (noAction, "Right-click a control to learn it", false, false);
    menu.addItem (settingsIds::clearMappings, "Clear all MIDI mappings", facts.anyMapping, false);

    menu.addSeparator();
    // The notices item is optional and added by the caller's callback.
    if (facts.addNoticesItem != nullptr)
        facts.addNoticesItem (menu);

    menu.addSeparator();
    menu.addItem (settingsIds::about, juce::String ("About ") + texts::productName + texts::ellipsis);
    menu.addItem (noAction, juce::String ("Version ") + texts::version, false, false);
    return menu;
}

bool anyMidiMapping (TSLVProcessor& processor)
{
    // Only parameters with an ID can be looked up in midiLearn; the first mapping found ends the
    // search, and the cc and channel it returns are not used.
    for (auto* parameter : processor.getParameters())
    {
        if (auto* withID = dynamic_cast<juce::AudioProcessorParameterWithID*> (parameter))
        {
            int cc = -1, channel = -1;
            if (processor.midiLearn.getMappingFor (withID->getParameterID(), cc, channel))
                return true;
        }
    }
    return false;
}

juce::PopupMenu learnMenu (TSLVProcessor& processor, const juce::String& paramID, const juce::String& learnTarget)
{
    juce::PopupMenu menu;
    auto* parameter = processor.parameters.getParameter (paramID);
    if (parameter == nullptr)
        return menu;

    // The header shows the parameter's name cut to at most 32 characters.
    menu.addSectionHeader (parameter->getName (32));

    // The control already waiting for MIDI learn offers Cancel instead of Learn.
    if (learnTarget == paramID)
        menu.addItem (learnIds::cancel, "Cancel MIDI Learn");
    else
        menu.addItem (learnIds::learn, "MIDI Learn");

    int cc = -1, channel = -1;
    // With a mapping of CC 7 on channel 1 the item reads "Forget CC 7 (channel 1)"; without one
    // the same ID is shown disabled.
    if (processor.midiLearn.getMappingFor (paramID, cc, channel))
        menu.addItem (learnIds::forget, "Forget CC " + juce::String (cc) + " (channel " + juce::String (channel) + ")");
    else
        menu.addItem (learnIds::forget, "No MIDI controller mapped", false, false);

    menu.addSeparator();
    menu.addItem (learnIds::clearAll, "Clear all MIDI mappings");
    return menu;
}

juce::PopupMenu choiceMenu (TSLVProcessor& processor, const juce::String& paramID)
{
    juce::PopupMenu menu;
    auto* choice = dynamic_cast<juce::AudioParameterChoice*> (processor.parameters.getParameter (paramID));
    if (choice == nullptr)
        return menu;

    // The normalised value is converted back to the choice index: with three choices, 0.5 maps to
    // 1.0, which rounds to index 1.
    const auto& ranged = static_cast<juce::RangedAudioParameter&> (*choice);
    const int current = juce::roundToInt (ranged.convertFrom0to1 (ranged.getValue()));
    // Item IDs are j + 1 because 0 is the result of a dismissed menu.
    for (int j = 0; j < choice->choices.size(); ++j)
        menu.addItem (j + 1, choice->choices[j].toUpperCase(), true, j == current);
    return menu;
}

bool sizeFits (std::optional<juce::Rectangle<int>> userArea, float scale)
{
    if (!userArea.has_value())
        return true;

    // At scale 1.5 the area must be at least 1440 wide and 600 × 1.5 + 32 = 932 high.
    return (float) userArea->getWidth() >= 960.0f * scale && (float) userArea->getHeight() >= 600.0f * scale + 32.0f;
}
} // namespace brisel::menus
