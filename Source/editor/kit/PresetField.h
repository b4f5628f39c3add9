#pragma once

#include "editor/kit/Fonts.h"
#include "editor/kit/LayoutRecords.h"

#include <juce_gui_basics/juce_gui_basics.h>

namespace brisel
{
/** The header's preset field: the preset's name on the left and its kind
    ("FACTORY" or "USER") on the right. Clicking it opens the preset menu. */
class PresetField : public juce::Button
{
public:
    explicit PresetField (const Fonts& fonts);

    /** Written by the editor's refresh, which repaints the field when either changes. */
    juce::String presetName;
    juce::String tag;

    /** The name item, then the tag item. */
    Layout layout() const;

    void paintButton (juce::Graphics& g, bool highlighted, bool down) override;

private:
    const Fonts* fonts;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (PresetField)
};
} // namespace brisel
