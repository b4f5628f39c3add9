#pragma once

#include "editor/kit/Fonts.h"
#include "editor/kit/KitTypes.h"
#include "editor/kit/LayoutRecords.h"

#include <juce_gui_basics/juce_gui_basics.h>

namespace brisel
{
/** A small dark header key showing an icon or a short text (A, B, A>B). A lit key
    (the active compare slot) is drawn light with dark ink. */
class DarkKey : public juce::Button
{
public:
    DarkKey (const Fonts& fonts, juce::String title, Icon icon, juce::String text);

    /** Set by the editor, which repaints the key after changing it. */
    bool lit = false;

    Layout layout() const;

    /** Body and ink colours for the given look; a disabled key is dim whatever else holds. */
    struct Look
    {
        juce::Colour body;
        bool outlined = true;
        juce::Colour ink;
    };
    Look lookFor (bool highlighted, bool down) const;

    void paintButton (juce::Graphics& g, bool highlighted, bool down) override;

private:
    const Fonts* fonts;
    const Icon icon;
    const juce::String text;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (DarkKey)
};
} // namespace brisel
