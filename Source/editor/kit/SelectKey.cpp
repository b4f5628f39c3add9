/*
 * A key that shows its upper-cased name above an upper-cased value line. Pop-up presses go to
 * onPopupClick through a PopupPress, which keeps the whole gesture from the base key; all other
 * presses, drags and releases reach the base key, and a click never toggles it.
 */
#include "editor/kit/SelectKey.h"

namespace tslvkit
{
SelectKey::SelectKey (const briselkit::KitFonts& keyFonts, briselkit::Finish keyFinish, juce::String name,
                      juce::Colour keyAccent) :
    briselkit::Key (keyFonts, keyFinish, name.toUpperCase(), keyAccent, briselkit::Icon::none, false),
    label (name.toUpperCase())
{
    setName (name);
    setTitle (name);
    setClickingTogglesState (false);
}

void SelectKey::setValueText (const juce::String& value)
{
    // Compares the full two-line text, so a change on either line replaces it, and an unchanged
    // value leaves the text untouched.
    const auto shown = label + "\n" + value.toUpperCase();
    if (shown != getButtonText())
        setButtonText (shown);
}

void SelectKey::mouseDown (const juce::MouseEvent& event)
{
    // When takePress reports a pop-up press, the base key never sees the press, so it cannot
    // click.
    if (!popupPress.takePress (event, onPopupClick))
        briselkit::Key::mouseDown (event);
}

void SelectKey::mouseDrag (const juce::MouseEvent& event)
{
    if (!popupPress.takeDrag())
        briselkit::Key::mouseDrag (event);
}

void SelectKey::mouseUp (const juce::MouseEvent& event)
{
    // takeRelease also ends the pop-up gesture, so the next ordinary press reaches the key again.
    if (!popupPress.takeRelease())
        briselkit::Key::mouseUp (event);
}
} // namespace tslvkit
