/*
 * A Key with a pop-up press. Each mouse handler offers the event to popupPress first and passes it
 * on to Key only when popupPress does not take it, so a pop-up press runs onPopupClick instead of
 * Key's own handling.
 */
#include "editor/kit/FootKey.h"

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
    if (!popupPress.takePress (event, onPopupClick))
        briselkit::Key::mouseDown (event);
}

void FootKey::mouseDrag (const juce::MouseEvent& event)
{
    if (!popupPress.takeDrag())
        briselkit::Key::mouseDrag (event);
}

void FootKey::mouseUp (const juce::MouseEvent& event)
{
    if (!popupPress.takeRelease())
        briselkit::Key::mouseUp (event);
}
} // namespace tslvkit
