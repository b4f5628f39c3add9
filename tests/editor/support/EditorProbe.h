/*
 * Gives callers direct access to BriselEditor's members so they can drive and inspect the editor
 * without opening a window. Every member is a static function that takes the editor by reference
 * and holds no state of its own. Each one either forwards a timer call or returns a reference or
 * pointer to one of the editor's keys, meters, views or fields. Any returned reference is valid
 * only while the editor passed in is alive.
 */
#pragma once

#include "editor/window/BriselEditor.h"

/** Reaches inside the editor for tests and the screenshot tools. */
struct EditorProbe
{
    using E = BriselEditor;

    /* Runs the editor's timer callback straight away, so a caller that has stopped the UI timer
       can step the editor one tick at a time. */
    static void tick (E& e) { e.timerCallback(); }
    static int timerInterval (E& e) { return e.getTimerInterval(); }
    /** Stops the editor's own UI timer, for a caller that ticks it by hand. */
    static void stopUiTimer (E& e) { e.stopTimer(); }
    static bool timerRunning (E& e) { return e.isTimerRunning(); }
    /* The flag is only read with an atomic load; the probe never clears it. */
    static bool needsRefresh (E& e) { return e.needsRefresh.load(); }
    static const juce::String& learnTarget (E& e) { return e.learnTarget; }
    static const brisel::OutputMotion& motion (E& e) { return e.outputMotion; }
    static const juce::Array<juce::File>& userPresetFiles (E& e) { return e.userPresetFiles; }
    static orlensound::update::UpdateChecker& updates (E& e) { return e.updates; }
    static orlennotices::Overlay& notices (E& e) { return e.notices; }
    static brisel::LookAndFeel* lookAndFeel (E& e) { return e.lookAndFeel.get(); }
    static E::Content& content (E& e) { return e.content; }
    static juce::FileChooser* chooser (E& e) { return e.chooser.get(); }

    /* Finds a header key by its component name among the eleven keys listed; if two keys share a
       name, the first in list order wins. */
    static brisel::DarkKey& headerKey (E& e, const juce::String& name)
    {
        for (auto* key : { &e.menuKey, &e.saveKey, &e.previousKey, &e.nextKey, &e.aKey, &e.bKey, &e.copyKey, &e.undoKey,
                           &e.redoKey, &e.settingsKey, &e.helpKey })
            if (key->getName() == name)
                return *key;
        /* An unknown name trips a debug assertion and then falls back to the menu key, so a build
           without assertions still gets a valid reference. */
        jassertfalse;
        return e.menuKey;
    }

    static brisel::PresetField& presetField (E& e) { return e.presetField; }
    static brisel::EngageKey& engageKey (E& e) { return e.engageKey; }
    static brisel::LedMeter& inMeter (E& e) { return e.inMeter; }
    static brisel::LedMeter& outMeter (E& e) { return e.outMeter; }
    static tslvkit::FootKey& doubleKey (E& e) { return e.doubleKey; }
    static tslvkit::FootKey& lowLatencyKey (E& e) { return e.lowLatencyKey; }
    static tslvkit::SelectKey& keySelect (E& e) { return e.keySelect; }
    static tslvkit::SelectKey& scaleSelect (E& e) { return e.scaleSelect; }
    static motion::SpriteView& glow (E& e) { return e.glow; }
    static motion::SpriteView& sparkleL (E& e) { return e.sparkleL; }
    static motion::SpriteView& sparkleR (E& e) { return e.sparkleR; }
    static motion::LogoView& logo (E& e) { return e.logo; }
    static SceneArt& art (E& e) { return e.art; }
    static E::SaveSize& saveSize (E& e) { return e.saveSize; }
    static bool picturesHeld (E& e) { return e.art.holdPictures; }
};
