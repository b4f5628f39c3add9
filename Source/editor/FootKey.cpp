/*
 * A kit key carrying a name and title that sends pop-up presses to onPopupClick instead of its
 * normal press handling.
 */
#include "editor/FootKey.h"

#include "editor/PopupClick.h"

namespace tslvkit
{
FootKey::FootKey (const briselkit::KitFonts& keyFonts, briselkit::Finish keyFinish, juce::String name,
                  juce::String keyText, juce::Colour keyAccent, bool withLed) :
    briselkit::Key (keyFonts, keyFinish, std::move (keyText), keyAccent, briselkit::Icon::none, withLed)
{
    setName (name);
    setTitle (name);
}

void FootKey::mouseDown (const juce::MouseEvent& event)
{
    // A popup press is swallowed even when onPopupClick is empty, so it never toggles the key.
    if (!brisel::takePopupPress (event, onPopupClick))
        briselkit::Key::mouseDown (event);
}
} // namespace tslvkit
