#pragma once

#include "PluginProcessor.h"
#include "editor/art/LogoView.h"
#include "editor/art/SceneArt.h"
#include "editor/art/SpriteView.h"
#include "editor/kit/DarkKey.h"
#include "editor/kit/EngageKey.h"
#include "editor/kit/Fonts.h"
#include "editor/kit/FootKey.h"
#include "editor/kit/LedMeter.h"
#include "editor/kit/LookAndFeel.h"
#include "editor/kit/PresetField.h"
#include "editor/kit/SelectKey.h"
#include "editor/knobs/KitKnob.h"
#include "editor/knobs/KnobBinding.h"
#include "editor/knobs/KnobKeys.h"
#include "editor/window/EditorServices.h"
#include "editor/window/NoticesOverlay.h"
#include "editor/window/OutputMotion.h"
#include "editor/window/SaveSize.h"
#include "editor/window/WindowSize.h"
#include "update/UpdateChecker.h"

#include <juce_audio_processors/juce_audio_processors.h>

#include <atomic>
#include <functional>
#include <memory>
#include <vector>

/** The plug-in's window. Everything is laid out once in a 960 x 600 base layout inside
    `Content`, which the window scales as a whole; the notices panel and the update card
    lie over the window unscaled. Message thread only, except parameterValueChanged. */
class BriselEditor : public juce::AudioProcessorEditor,
                     private juce::Timer,
                     private juce::AudioProcessorParameter::Listener
{
public:
    static constexpr briselkit::Finish finish = briselkit::Finish::pearl;

    explicit BriselEditor (TSLVProcessor& processor, brisel::EditorServices services = brisel::defaultServices());
    ~BriselEditor() override;

    /** The base layout's parent of every control and picture. */
    class Content : public juce::Component
    {
    public:
        explicit Content (BriselEditor& owner);
        ~Content() override;

        void paint (juce::Graphics& g) override;
        /** The two header texts, fitted into the strip left of the header keys. */
        brisel::Layout layout() const;

    private:
        BriselEditor& editor;
    };

    using SaveSize = windowsize::SaveSize;

    /** What a file chooser asks for. */
    struct ChooserRequest
    {
        juce::String title;
        int flags = 0;
        juce::String pattern;
        juce::File start;
    };

    // Component
    void visibilityChanged() override;
    void parentHierarchyChanged() override;
    void paint (juce::Graphics& g) override;
    bool keyPressed (const juce::KeyPress& key) override;
    void resized() override;

    // Parameters (message thread)
    juce::PopupMenu choiceMenu (const juce::String& paramID) const;
    void chooseChoice (const juce::String& paramID, int item);
    void toggleParam (const char* paramID);
    tslvkit::KitKnob* knobFor (const juce::String& paramID) const;

    // Size
    void setScale (float scale);
    /** The scale of the base layout in the window: the one that fits both sides. */
    float contentScale() const;
    bool sizeFits (float scale) const;

    // Refresh
    void updateTimer();
    void refreshKeys();
    void refreshAll();
    juce::String presetName() const;

    // Header keys and the main menu
    void toggleEngage();
    void headerKeyClicked (const juce::String& name);
    void stepPreset (int delta);
    void showPresetMenu (bool withActions, juce::Component& anchor);
    juce::PopupMenu::Options menuOptions (juce::Component& anchor) const;
    juce::PopupMenu buildMainMenu (bool withActions);
    void chooseMainItem (int id);

    // Preset files
    ChooserRequest saveRequest();
    ChooserRequest loadRequest() const;
    void launchSaveChooser();
    void launchLoadChooser();
    void launchChooser (const ChooserRequest& request, std::function<void (const juce::File&)> onChosen);
    bool savePresetFile (const juce::File& file);
    bool loadPresetFile (const juce::File& file);
    void showMessage (const juce::String& title, const juce::String& body);

    // Settings menu and about box
    void showSettingsMenu();
    juce::PopupMenu buildSettingsMenu();
    void chooseSettingsItem (int id);
    void showAbout();

    // MIDI learn
    void showLearnMenu (const juce::String& paramID);
    juce::PopupMenu learnMenuFor (const juce::String& paramID) const;
    void learnChosen (const juce::String& paramID, int item);
    void cancelLearn();
    void learnStateChanged();

private:
    friend struct EditorProbe; // tests and the screenshot tools

    // Timer and parameter listener
    void timerCallback() override;
    void parameterValueChanged (int parameterIndex, float newValue) override;
    void parameterGestureChanged (int, bool) override {}

    void makeKnob (std::unique_ptr<tslvkit::KitKnob>& slot, const char* paramID, briselkit::KnobSize size,
                   const juce::String& name, float diameter, juce::Point<int> centre, const juce::String& tooltip);
    void makeSelectKey (tslvkit::SelectKey& key, const char* paramID, juce::Rectangle<int> bounds,
                        const juce::String& tooltip);
    void makeFootKey (tslvkit::FootKey& key, const char* paramID, juce::Rectangle<int> bounds,
                      const juce::String& tooltip);
    void installKnobTexts();
    void stepArt();
    /** While a resize goes on, the pictures of the art, logo and knobs are drawn scaled
        instead of being rebuilt at every size on the way. */
    void holdPictures (bool hold);

    /** Writes the current settings to a file without asking. */
    bool writePresetFile (const juce::File& file);
    /** An OK/Cancel question in the editor's message-box style; onOk runs only on OK,
        and only while the editor lives. */
    void askToReplace (const juce::File& target, std::function<void()> onOk);
    /** Shows one of the editor's own alert windows, modal and deleting itself when closed. */
    void showOwnAlert (std::unique_ptr<juce::AlertWindow> window, std::function<void (int)> onResult);
    /** Closes the alert windows and menus that use this editor's look-and-feel. */
    void closeOwnWindows();

    TSLVProcessor& processor;
    const brisel::EditorServices services;
    brisel::Fonts fonts;
    briselkit::KitFonts kitFonts;
    std::unique_ptr<brisel::LookAndFeel> lookAndFeel;
    SceneArt art;
    juce::Image wordmark;
    Content content;
    motion::LogoView logo;
    motion::SpriteView glow, sparkleL, sparkleR;
    std::unique_ptr<tslvkit::KitKnob> pitchKnob, crushKnob, squeakKnob, shineKnob, snapKnob, mixKnob;
    std::vector<std::unique_ptr<brisel::KnobBinding>> attachments;
    brisel::KnobKeys knobKeys { *this }; // the knob the arrow keys turn
    brisel::DarkKey menuKey, saveKey, previousKey, nextKey, aKey, bKey, copyKey, undoKey, redoKey, settingsKey, helpKey;
    brisel::PresetField presetField;
    brisel::LedMeter inMeter, outMeter;
    brisel::EngageKey engageKey;
    tslvkit::FootKey doubleKey, lowLatencyKey;
    tslvkit::SelectKey keySelect, scaleSelect;
    juce::TooltipWindow tooltips;
    juce::RangedAudioParameter* bypassParam = nullptr;
    std::atomic<bool> needsRefresh { true };

    /** Runs refreshAll on the message thread's next turn: a change made on that thread
        shows at once instead of at the next tick. */
    struct RefreshSoon : juce::AsyncUpdater
    {
        explicit RefreshSoon (BriselEditor& owner) : editor (owner) {}
        void handleAsyncUpdate() override { editor.refreshAll(); }
        BriselEditor& editor;
    };
    RefreshSoon refreshSoon { *this };
    juce::String learnTarget;
    brisel::OutputMotion outputMotion;
    double lastTickMs = 0.0;
    SaveSize saveSize;

    /** Lets the pictures be rebuilt once the window has kept its size for a moment. */
    struct ResizeSettle : juce::Timer
    {
        static constexpr int quietMs = 200;
        explicit ResizeSettle (BriselEditor& owner) : editor (owner) {}
        void timerCallback() override;
        BriselEditor& editor;
    };
    ResizeSettle resizeSettle { *this };
    float lastContentScale = 0.0f;
    orlennotices::Overlay notices;
    orlensound::update::UpdateChecker updates;
    std::unique_ptr<juce::FileChooser> chooser;
    juce::Array<juce::File> userPresetFiles;
    juce::Array<juce::Component::SafePointer<juce::AlertWindow>> ownAlerts;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (BriselEditor)
};
