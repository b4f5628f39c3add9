/*
 * Routes keys that reach the editor's top-level component to the knob the user last chose. Each
 * added knob's onChosen callback calls choose, which moves the takesKeys flag to that knob.
 * keyPressed passes keys to that knob's step. listenOnTopLevel moves the key listener whenever the
 * editor's parent chain changes, so it always sits on the current top level.
 */
#include "editor/knobs/KnobKeys.h"

namespace brisel
{
KnobKeys::KnobKeys (juce::Component& editorToServe) : editor (editorToServe)
{
    editor.addComponentListener (this);
    listenOnTopLevel();
}

KnobKeys::~KnobKeys()
{
    editor.removeComponentListener (this);
    if (topLevel != nullptr)
        topLevel->removeKeyListener (this);
    // Clearing the callbacks stops a knob that outlives this object from calling choose on a
    // destroyed instance.
    for (auto* knob : knobs)
        knob->onChosen = nullptr;
}

void KnobKeys::add (tslvkit::KitKnob& knob)
{
    knobs.push_back (&knob);
    knob.onChosen = [this, &knob] { choose (&knob); };
}

void KnobKeys::choose (tslvkit::KitKnob* knob)
{
    target = knob;
    for (auto* k : knobs)
    {
        // Only knobs whose flag actually changes are repainted. Choosing the same knob twice
        // repaints nothing.
        if (k->takesKeys == (k == target))
            continue;
        k->takesKeys = k == target;
        k->repaint();
    }
}

bool KnobKeys::keyPressed (const juce::KeyPress& key, juce::Component*)
{
    // Returning false when no knob is chosen, or when step declines the key, leaves the key
    // unconsumed for other listeners.
    return target != nullptr && target->step (key);
}

void KnobKeys::componentParentHierarchyChanged (juce::Component&) { listenOnTopLevel(); }

void KnobKeys::listenOnTopLevel()
{
    auto* top = editor.getTopLevelComponent();
    if (top == topLevel.getComponent())
        return;
    if (topLevel != nullptr)
        topLevel->removeKeyListener (this);
    topLevel = top;
    topLevel->addKeyListener (this);
}
} // namespace brisel
