#pragma once

#include "editor/knobs/KitKnob.h"

#include <juce_gui_basics/juce_gui_basics.h>

#include <vector>

namespace brisel
{
/** Sends the arrow keys to the knob the user last pressed (or reached with the Tab key),
    and to none before that, wherever the library's keyboard focus is. A host that keeps
    the window system's focus for its own window (Ardour does) leaves the library's focus
    on a knob the user has left, or on none, while the keys still arrive. The chosen knob
    shows the focus ring.

    It listens on the editor's top-level component: every key that nothing below used
    reaches it, from whichever component the library gave it to. */
class KnobKeys : private juce::KeyListener, private juce::ComponentListener
{
public:
    explicit KnobKeys (juce::Component& editor);
    ~KnobKeys() override;

    /** A knob that a press (or the Tab key) chooses. It must outlive this object. */
    void add (tslvkit::KitKnob& knob);

private:
    void choose (tslvkit::KitKnob* knob);
    bool keyPressed (const juce::KeyPress& key, juce::Component*) override;
    void componentParentHierarchyChanged (juce::Component&) override;
    void listenOnTopLevel();

    juce::Component& editor;
    juce::Component::SafePointer<juce::Component> topLevel;
    std::vector<tslvkit::KitKnob*> knobs;
    tslvkit::KitKnob* target = nullptr;

    JUCE_DECLARE_NON_COPYABLE (KnobKeys)
};
} // namespace brisel
