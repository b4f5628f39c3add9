#pragma once

#include "editor/kit/Fonts.h"
#include "editor/kit/LayoutRecords.h"
#include "editor/knobs/KnobGeometry.h"
#include "editor/knobs/KnobPainter.h"

#include <juce_gui_basics/juce_gui_basics.h>

#include <functional>

namespace briselkit
{
/** The kit's rotary knob: dragged up or right to turn, drawn by its painter with
    its texts around it. A pop-up-menu press goes to onPopupClick instead of
    turning the knob (the editor opens the MIDI learn menu with it). The arrow keys
    do not turn the knob that has the keyboard focus: the owner picks the knob they
    turn (step) and marks it with takesKeys, which the focus ring shows. */
class Knob : public juce::Slider
{
public:
    Knob (const KitFonts& fonts, Finish finish, KnobSize knobSize, juce::String title, juce::Colour accent);
    ~Knob() override;

    /** Bounds of a large or medium knob component whose dial is centred at
        `centre` (parent coordinates), with room for its texts. */
    static juce::Rectangle<int> boundsFor (KnobSize knobSize, juce::Point<float> centre, float size);

    State state() const;

    /** Whether the slider steps its value on this key (an arrow key with no modifier). */
    static bool isStepKey (const juce::KeyPress& key);
    /** Steps the value for an arrow key, as one change gesture; false for any other key. */
    virtual bool step (const juce::KeyPress& key);
    Layout layout() const;

    void mouseEnter (const juce::MouseEvent& e) override;
    void mouseExit (const juce::MouseEvent& e) override;
    void mouseDown (const juce::MouseEvent& e) override;
    void mouseDrag (const juce::MouseEvent& e) override;
    void mouseUp (const juce::MouseEvent& e) override;
    void mouseDoubleClick (const juce::MouseEvent& e) override;
    /** Uses no key: the library's focus can stay on a knob the user has left (see step). */
    bool keyPressed (const juce::KeyPress& key) override;
    bool hitTest (int x, int y) override;
    void paint (juce::Graphics& g) override;
    void focusGained (FocusChangeType cause) override;

    KnobPainter painter;
    KnobTexts texts;
    std::function<juce::String (double)> valueText;   // the value text for a slider value
    std::function<juce::String (double)> captionText; // the caption for a slider value
    std::function<void()> onPopupClick;               // a pop-up-menu press
    std::function<void()> onChosen;                   // pressed, or reached with the Tab key
    const KitFonts* fonts;
    KnobSize knobSize;
    float size = 160.0f;       // dial size, logical pixels
    juce::Point<float> centre; // dial centre, own coordinates
    bool popupDown = false;    // the current press is a pop-up-menu press
    bool marked = false;       // waiting for a MIDI controller to learn
    bool takesKeys = false;    // the arrow keys turn this knob (the focus ring shows it)

protected:
    /** The painter's dial at this centre and size, then the given texts. */
    void paintDial (juce::Graphics& g, juce::Point<float> dialCentre, float dialSize, const Layout& dialTexts);

private:
    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (Knob)
};
} // namespace briselkit
