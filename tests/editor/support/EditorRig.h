#pragma once

#include "PluginProcessor.h"
#include "core/CoreTestSupport.h"
#include "editor/support/EditorProbe.h"
#include "editor/window/BriselEditor.h"

#include <memory>
#include <optional>

namespace editor_test
{
/** A real processor and its editor on the message thread, with HOME in a temporary
    folder (presets and the window-size file), a clock the test moves, a display the
    test chooses and recorded page and folder openings. No window is needed. */
struct EditorRig
{
    core_test::TemporaryHome home;
    TSLVProcessor processor;
    double clockMs = 1000.0;
    std::optional<juce::Rectangle<int>> userArea;
    double displayScale = 1.0;
    juce::StringArray pagesOpened;
    juce::Array<juce::File> foldersOpened;
    std::unique_ptr<BriselEditor> editor;

    explicit EditorRig (std::function<void (brisel::EditorServices&)> adjust = {})
    {
        auto s = services();
        if (adjust)
            adjust (s);
        editor = std::make_unique<BriselEditor> (processor, std::move (s));
    }

    ~EditorRig()
    {
        editor.reset();
        core_test::pumpPendingMessages();
    }

    brisel::EditorServices services()
    {
        brisel::EditorServices s;
        s.openPage = [this] (const juce::String& page) { pagesOpened.add (page); };
        s.openFolder = [this] (const juce::File& folder) { foldersOpened.add (folder); };
        s.nowMs = [this] { return clockMs; };
        s.userArea = [this] (const juce::Component&) { return userArea; };
        s.displayScale = [this] (const juce::Component&) { return displayScale; };
        return s;
    }

    BriselEditor& e() { return *editor; }

    /** One UI tick, the clock moved on by ms first. */
    void tickAfter (double ms)
    {
        clockMs += ms;
        EditorProbe::tick (*editor);
    }

    juce::RangedAudioParameter& param (const juce::String& id) { return core_test::param (processor, id); }
    float plain (const juce::String& id) { return core_test::plain (processor, id); }

    void setOutputPeaks (float left, float right)
    {
        processor.engine.outputPeakL.store (left);
        processor.engine.outputPeakR.store (right);
    }
};

/** The alert windows open right now, newest last. */
inline juce::Array<juce::AlertWindow*> openAlerts()
{
    juce::Array<juce::AlertWindow*> alerts;
    auto& desktop = juce::Desktop::getInstance();
    for (int i = 0; i < desktop.getNumComponents(); ++i)
        if (auto* alert = dynamic_cast<juce::AlertWindow*> (desktop.getComponent (i)))
            alerts.add (alert);
    return alerts;
}

/** Clicks the button with that text on an alert window, as the user would. */
inline bool clickAlertButton (juce::AlertWindow& alert, const juce::String& text)
{
    for (auto* child : alert.getChildren())
    {
        if (auto* button = dynamic_cast<juce::Button*> (child); button != nullptr && button->getButtonText() == text)
        {
            button->triggerClick();
            core_test::pumpPendingMessages();
            return true;
        }
    }
    return false;
}

/** The message of an alert window (JUCE keeps "title. message" in a label for screen readers). */
inline juce::String alertMessage (juce::AlertWindow& alert)
{
    for (auto* child : alert.getChildren())
        if (auto* label = dynamic_cast<juce::Label*> (child))
            return label->getText().fromFirstOccurrenceOf (alert.getName() + ". ", false, false);
    return {};
}

/** The button texts of an alert window, in the order they were added. */
inline juce::StringArray alertButtons (juce::AlertWindow& alert)
{
    juce::StringArray texts;
    for (auto* child : alert.getChildren())
        if (auto* button = dynamic_cast<juce::TextButton*> (child))
            texts.add (button->getButtonText());
    return texts;
}
} // namespace editor_test
