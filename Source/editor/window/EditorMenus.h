#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

#include <functional>
#include <optional>

class TSLVProcessor;

/** The editor's menus as data: what each holds for the processor's present state.
    The editor gives them its look-and-feel and shows them; choosing runs in the editor. */
namespace brisel::menus
{
/** Item identifiers of the main (preset) menu. */
namespace mainIds
{
    inline constexpr int firstFactory = 1;
    inline constexpr int lastFactory = 9999;
    inline constexpr int firstUser = 10000;
    inline constexpr int lastUser = 20000;
    inline constexpr int reset = 20001;
    inline constexpr int savePreset = 20002;
    inline constexpr int loadPreset = 20003;
    inline constexpr int openFolder = 20004;
    inline constexpr int checkForUpdates = 20005;
} // namespace mainIds

/** Item identifiers of the settings menu; a window size is its percentage plus sizeOffset. */
namespace settingsIds
{
    inline constexpr int about = 1;
    inline constexpr int clearMappings = 2;
    inline constexpr int sizeOffset = 100;
} // namespace settingsIds

/** Item identifiers of a control's MIDI learn menu. */
namespace learnIds
{
    inline constexpr int learn = 1;
    inline constexpr int forget = 2;
    inline constexpr int clearAll = 3;
    inline constexpr int cancel = 4;
} // namespace learnIds

/** Marks a line that is never chosen, or an item that runs its own action. */
inline constexpr int noAction = -1;

struct MainMenu
{
    juce::PopupMenu menu;
    /** The user preset files in the order the menu lists them (item firstUser + position). */
    juce::Array<juce::File> userFiles;
};

/** The user preset files of a folder in natural, case-insensitive order of their names. */
juce::Array<juce::File> userPresetFiles (const juce::File& folder);

/** Factory presets by category, the user's preset files and, with withActions, reset,
    save, load, the presets folder and the update check. */
MainMenu mainMenu (TSLVProcessor& processor, bool withActions);

struct SettingsFacts
{
    float currentScale = 1.0f;
    std::function<bool (float scale)> sizeFits;
    bool anyMapping = false;
    /** Adds the item that opens the notices panel. */
    std::function<void (juce::PopupMenu&)> addNoticesItem;
};

juce::PopupMenu settingsMenu (const SettingsFacts& facts);

/** True when a parameter of the processor has a MIDI mapping. */
bool anyMidiMapping (TSLVProcessor& processor);

/** A control's learn menu; empty when the processor has no parameter with that ID. */
juce::PopupMenu learnMenu (TSLVProcessor& processor, const juce::String& paramID, const juce::String& learnTarget);

/** The choices of a choice parameter, the current one ticked; empty for any other ID. */
juce::PopupMenu choiceMenu (TSLVProcessor& processor, const juce::String& paramID);

/** Whether a window of scale times 960 x 600 (plus a title bar of 32) fits a display's
    user area; true when no display is known. */
bool sizeFits (std::optional<juce::Rectangle<int>> userArea, float scale);
} // namespace brisel::menus
