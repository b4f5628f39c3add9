#pragma once

#include "editor/kit/Fonts.h"
#include "editor/kit/LayoutRecords.h"
#include "editor/kit/PopupPress.h"

#include <juce_gui_basics/juce_gui_basics.h>

#include <functional>

namespace brisel
{
/** The round ENGAGE switch: a disc, lit while the effect is engaged, with its label on
    the left. Only the disc takes clicks; a pop-up press goes to onPopupClick. */
class EngageKey : public juce::Button
{
public:
    explicit EngageKey (const Fonts& fonts);

    /** Set by the editor's refresh from the bypass parameter. */
    bool engaged = true;
    /** Secondary action (the editor opens the MIDI learn menu). */
    std::function<void()> onPopupClick;

    /** The disc's box: diameter 34, centred 19 pixels in from the right edge. */
    juce::Rectangle<float> discArea() const;

    Layout layout() const;

    void mouseDown (const juce::MouseEvent& event) override;
    void mouseDrag (const juce::MouseEvent& event) override;
    void mouseUp (const juce::MouseEvent& event) override;
    bool hitTest (int x, int y) override;
    void paintButton (juce::Graphics& g, bool highlighted, bool down) override;

private:
    PopupPress popupPress;
    const Fonts* fonts;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (EngageKey)
};
} // namespace brisel
