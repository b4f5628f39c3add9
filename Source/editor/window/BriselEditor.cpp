/*
 * Builds the plug-in window and tears it down. The constructor creates every control inside the
 * base-layout Content and binds each knob to its processor parameter. It wires the header keys,
 * selectors and foot keys to menus, toggles and MIDI learn, listens to every parameter, then sizes
 * the window from the saved scale. Controls change parameters inside a begin/end gesture and then
 * call refreshKeys. The destructor works in reverse: it saves any pending size, stops timers and
 * listeners, cancels learn, and closes its own windows before dropping the look-and-feel they draw
 * with.
 */
#include "editor/window/BriselEditor.h"

#include "Parameters.h"
#include "editor/art/EmbeddedResources.h"
#include "editor/kit/Palette.h"
#include "editor/window/EditorLayout.h"
#include "editor/window/EditorMenus.h"
#include "editor/window/EditorTexts.h"

using namespace brisel::layout;
namespace texts = brisel::texts;

namespace
{
// Maps a 0..1 value to whole percent, e.g. 0.456 gives 45.6, rounded to 46, then "46 %".
juce::String percentText (double v) { return juce::String (juce::roundToInt (v * 100.0)) + " %"; }
} // namespace

// The sprite lambdas capture this and return a picture owned by art; the sparkles take variant B
// when the int is above zero and A otherwise.
BriselEditor::BriselEditor (TSLVProcessor& p, brisel::EditorServices servicesToUse) :
    juce::AudioProcessorEditor (p),
    processor (p),
    services (std::move (servicesToUse)),
    content (*this),
    logo (art, fonts, "TESSALINE VOCAL EFFECT"),
    glow (
        art, [this] (int) -> SceneArt::Scaled& { return art.glow; }, glowArea.toFloat()),
    sparkleL (
        art, [this] (int v) -> SceneArt::Scaled& { return v > 0 ? art.sparkleLeftB : art.sparkleLeftA; },
        sparkleLeftArea.toFloat()),
    sparkleR (
        art, [this] (int v) -> SceneArt::Scaled& { return v > 0 ? art.sparkleRightB : art.sparkleRightA; },
        sparkleRightArea.toFloat()),
    menuKey (fonts, "Menu", brisel::Icon::menu, {}),
    saveKey (fonts, "Save", brisel::Icon::save, {}),
    previousKey (fonts, "Previous preset", brisel::Icon::previous, {}),
    nextKey (fonts, "Next preset", brisel::Icon::next, {}),
    aKey (fonts, "A", brisel::Icon::none, "A"),
    bKey (fonts, "B", brisel::Icon::none, "B"),
    copyKey (fonts, "A>B", brisel::Icon::none, "A>B"),
    undoKey (fonts, "Undo", brisel::Icon::undo, {}),
    redoKey (fonts, "Redo", brisel::Icon::redo, {}),
    settingsKey (fonts, "Settings", brisel::Icon::settings, {}),
    helpKey (fonts, "Help", brisel::Icon::help, {}),
    presetField (fonts),
    inMeter (fonts, "IN"),
    outMeter (fonts, "OUT"),
    engageKey (fonts),
    doubleKey (kitFonts, finish, "Double", "DOUBLE", brisel::palette().accent, true),
    lowLatencyKey (kitFonts, finish, "Low Latency", "LOW LATENCY", brisel::palette().accent, true),
    keySelect (kitFonts, finish, "Key", brisel::palette().accent),
    scaleSelect (kitFonts, finish, "Scale", brisel::palette().accent),
    tooltips (this, 700),
    updates (texts::settingsName, texts::version, *this, nullptr, services.updates)
{
    // The meters let clicks fall through to what lies beneath them, and being opaque lets painting
    // skip whatever is behind them.
    inMeter.setInterceptsMouseClicks (false, false);
    outMeter.setInterceptsMouseClicks (false, false);
    inMeter.setOpaque (true);
    outMeter.setOpaque (true);

    // Typefaces and the wordmark from the embedded files; a missing one falls back quietly.
    fonts = brisel::Fonts::embedded();
    // The knob kit keeps its own font pair, copied from the freshly loaded fonts.
    kitFonts.regular = fonts.regular;
    kitFonts.bold = fonts.bold;
    wordmark = brisel::resources::editorImage ("orlen-sound-wordmark-white.png");

    // The editor owns the look-and-feel; the destructor detaches the editor and the tooltip window
    // from it before it is destroyed.
    lookAndFeel = std::make_unique<brisel::LookAndFeel> (fonts);
    setLookAndFeel (lookAndFeel.get());
    tooltips.setLookAndFeel (lookAndFeel.get());

    addAndMakeVisible (content);
    // Content always keeps the 960 x 600 base size; the window scales it as a whole.
    content.setBounds (0, 0, baseWidth, baseHeight);
    content.setOpaque (true);

    // Added before any control, so these pictures lie below everything added later in the z-order.
    for (auto* view : std::initializer_list<juce::Component*> { &logo, &glow, &sparkleL, &sparkleR })
        content.addAndMakeVisible (view);
    logo.setBounds (logoArea);

    // Centres and diameters are in base-layout pixels.
    makeKnob (pitchKnob, TSLVParams::ids::pitch, briselkit::KnobSize::large, "Pitch", 150.0f, { 168, 318 },
              texts::tooltipFor ("pitch"));
    makeKnob (crushKnob, TSLVParams::ids::crush, briselkit::KnobSize::large, "Crush", 150.0f, { 792, 318 },
              texts::tooltipFor ("crush"));
    makeKnob (squeakKnob, TSLVParams::ids::squeak, briselkit::KnobSize::medium, "Squeak", 64.0f, { 168, 484 },
              texts::tooltipFor ("squeak"));
    makeKnob (shineKnob, TSLVParams::ids::shine, briselkit::KnobSize::medium, "Shine", 64.0f, { 792, 484 },
              texts::tooltipFor ("shine"));
    makeKnob (snapKnob, TSLVParams::ids::snap, briselkit::KnobSize::medium, "Snap", 64.0f, { 480, 470 },
              texts::tooltipFor ("snap"));
    makeKnob (mixKnob, TSLVParams::ids::mix, briselkit::KnobSize::small, "Mix", 22.0f, { 178, 572 },
              texts::tooltipFor ("mix"));
    // Must run after all six knobs exist, because it dereferences each knob pointer.
    installKnobTexts();

    makeSelectKey (keySelect, TSLVParams::ids::key, keyBox, texts::tooltipFor ("key"));
    makeSelectKey (scaleSelect, TSLVParams::ids::scale, scaleBox, texts::tooltipFor ("scale"));

    const std::pair<brisel::DarkKey*, juce::Rectangle<int>> headerKeys[] = {
        { &menuKey, menuKeyArea },         { &saveKey, saveKeyArea }, { &previousKey, previousKeyArea },
        { &nextKey, nextKeyArea },         { &aKey, aKeyArea },       { &bKey, bKeyArea },
        { &copyKey, copyKeyArea },         { &undoKey, undoKeyArea }, { &redoKey, redoKeyArea },
        { &settingsKey, settingsKeyArea }, { &helpKey, helpKeyArea },
    };
    for (const auto& [key, area] : headerKeys)
    {
        content.addAndMakeVisible (key);
        // The name is copied now, so headerKeyClicked receives the key's construction name, e.g.
        // "Undo".
        key->onClick = [this, name = key->getName()] { headerKeyClicked (name); };
    }
    for (const auto& [key, area] : headerKeys)
        key->setBounds (area);
    content.addAndMakeVisible (presetField);
    presetField.setBounds (presetFieldArea);
    // false asks for the preset menu without the extra actions.
    presetField.onClick = [this] { showPresetMenu (false, presetField); };
    for (const auto& [key, area] : headerKeys)
        key->setTooltip (texts::tooltipFor (key->getName()));
    presetField.setTooltip (texts::tooltipFor ("Preset"));

    content.addAndMakeVisible (inMeter);
    content.addAndMakeVisible (outMeter);
    inMeter.setBounds (inMeterArea);
    outMeter.setBounds (outMeterArea);

    content.addAndMakeVisible (engageKey);
    engageKey.setBounds (engageArea);
    engageKey.onClick = [this] { toggleEngage(); };
    // A popup click on the engage key opens MIDI learn for the bypass parameter.
    engageKey.onPopupClick = [this] { showLearnMenu (TSLVParams::ids::bypass); };
    engageKey.setTooltip (texts::tooltipFor ("Engage"));

    // Looked up once by ID; it stays null if the processor has no such parameter.
    bypassParam = processor.parameters.getParameter (TSLVParams::ids::bypass);

    makeFootKey (doubleKey, TSLVParams::ids::doubler, doubleArea, texts::tooltipFor ("double"));
    makeFootKey (lowLatencyKey, TSLVParams::ids::lowLatency, lowLatencyArea, texts::tooltipFor ("lowLatency"));

    // Each parameter reports to this editor; the destructor removes every listener again.
    for (auto* parameter : processor.getParameters())
        parameter->addListener (this);

    setWantsKeyboardFocus (true);
    // This callback points back into the editor, so the destructor sets it to nullptr.
    processor.midiLearn.onStateChange = [this] { learnStateChanged(); };

    setOpaque (true);
    // Resizable without the corner resizer. The limits run from 720 x 450 to 1920 x 1200, and the
    // aspect is fixed at 960 / 600 = 1.6.
    setResizable (true, false);
    setResizeLimits (minWidth, minHeight, maxWidth, maxHeight);
    // The constrainer can be absent, so the aspect ratio is set only when one exists.
    if (auto* aspect = getConstrainer())
        aspect->setFixedAspectRatio ((double) baseWidth / baseHeight);

    const auto& palette = brisel::palette();
    notices.cardColour = palette.panel;
    notices.inkColour = palette.text;
    notices.buttonColour = palette.text;
    notices.viewColour = palette.surface;
    notices.repaint();
    // Added hidden and directly to the editor rather than to Content, so the overlay is not
    // scaled.
    addChildComponent (notices);

    art.shades = { { 168.0f, 332.0f, 150.0f }, { 792.0f, 332.0f, 150.0f }, { 168.0f, 484.0f, 90.0f },
                   { 792.0f, 484.0f, 90.0f },  { 480.0f, 470.0f, 90.0f },  { 480.0f, 508.0f, 110.0f } };

    refreshKeys();

    // The saved scale sets the first size, e.g. 1.25 gives 1200 x 750.
    const auto scale = windowsize::load (texts::settingsName);
    setSize (juce::roundToInt (baseWidth * scale), juce::roundToInt (baseHeight * scale));

    saveSize.save = [] (float shown) { windowsize::save (texts::settingsName, shown); };
    saveSize.shownScale = [this] { return contentScale(); };
    saveSize.opened (contentScale()); // armed at the first tick, once the host has shown the window

    updateTimer();
}

BriselEditor::~BriselEditor()
{
    // A size set just before closing is kept: a save still waiting runs now.
    saveSize.flush();
    // Both timers stop before the listeners and controls go, so no tick runs on a half-destroyed
    // editor.
    stopTimer();
    resizeSettle.stopTimer();

    // A parameter change that arrived just before removal may have queued a refresh; cancelling it
    // keeps refreshAll from running after destruction.
    for (auto* parameter : processor.getParameters())
        parameter->removeListener (this);
    refreshSoon.cancelPendingUpdate();

    processor.midiLearn.onStateChange = nullptr;
    // A learn still in progress is cancelled so the processor is not left waiting for a controller
    // on behalf of this editor.
    if (processor.midiLearn.state != MidiLearnManager::idle)
        processor.midiLearn.cancel();

    // Our alert windows and menus must not outlive the look-and-feel they draw with.
    closeOwnWindows();
    // The look-and-feel is released last, after every window that uses it has closed.
    tooltips.setLookAndFeel (nullptr);
    setLookAndFeel (nullptr);
}

void BriselEditor::makeKnob (std::unique_ptr<tslvkit::KitKnob>& slot, const char* paramID, briselkit::KnobSize size,
                             const juce::String& name, float diameter, juce::Point<int> centre,
                             const juce::String& tooltip)
{
    // The knob draws itself at its base-layout centre and diameter.
    slot = std::make_unique<tslvkit::KitKnob> (kitFonts, finish, size, name, brisel::palette().accent, centre.toFloat(),
                                               diameter);
    auto& knob = *slot;
    knob.setTooltip (tooltip);
    knob.undoHistory = &processor.undo;
    // A clock from the services replaces the knob's own clock only when one is supplied.
    if (services.nowMs != nullptr)
        knob.clock = services.nowMs;

    auto* parameter = processor.parameters.getParameter (paramID);
    jassert (parameter != nullptr);
    // attachments owns the binding that keeps the knob and the parameter in step.
    attachments.push_back (std::make_unique<brisel::KnobBinding> (*parameter, knob));
    // Alt plus double-click returns the knob to the default, converted from the normalised 0..1
    // default into the parameter's own range.
    knob.setDoubleClickReturnValue (true, parameter->convertFrom0to1 (parameter->getDefaultValue()),
                                    juce::ModifierKeys::altModifier);
    knob.onPopupClick = [this, id = juce::String (paramID)] { showLearnMenu (id); };
    // Registers the knob with the arrow-key handler.
    knobKeys.add (knob);
    content.addAndMakeVisible (knob);
}

void BriselEditor::installKnobTexts()
{
    // Pitch is shown in whole steps, so a value of 3.4 is rounded to 3 before being formatted.
    pitchKnob->valueText = [] (double v) { return TSLVParams::pitchText (juce::roundToInt (v)); };
    pitchKnob->captionText = [] (double v) { return TSLVParams::pitchName (juce::roundToInt (v)); };
    pitchKnob->texts.lowLabel = "-12";
    pitchKnob->texts.highLabel = "+12";

    crushKnob->valueText = percentText;
    crushKnob->captionText = [] (double v) { return TSLVParams::crushName ((float) v); };
    crushKnob->texts.lowLabel = "CLEAN";
    crushKnob->texts.highLabel = "CRUSHED";

    squeakKnob->valueText = [] (double v) { return TSLVParams::squeakText ((float) v); };
    shineKnob->valueText = percentText;
    snapKnob->valueText = percentText;
    snapKnob->captionText = [] (double v) { return TSLVParams::snapName ((float) v); };
    mixKnob->valueText = percentText;
}

void BriselEditor::makeSelectKey (tslvkit::SelectKey& key, const char* paramID, juce::Rectangle<int> bounds,
                                  const juce::String& tooltip)
{
    content.addAndMakeVisible (key);
    key.setBounds (bounds);
    key.setTooltip (tooltip);

    // The key is captured by reference; it is a member, so it lives as long as the editor.
    key.onClick = [this, &key, id = juce::String (paramID)]
    {
        // The menu is asynchronous, so the editor may be gone when it returns; the SafePointer
        // turns null in that case and the choice is dropped.
        juce::Component::SafePointer<BriselEditor> safe (this);
        choiceMenu (id).showMenuAsync (menuOptions (key),
                                       [safe, id] (int result)
                                       {
                                           // A result of 0 means the menu was dismissed; item IDs
                                           // start at 1.
                                           if (safe != nullptr && result > 0)
                                               safe->chooseChoice (id, result);
                                       });
    };
    key.onPopupClick = [this, id = juce::String (paramID)] { showLearnMenu (id); };
}

void BriselEditor::makeFootKey (tslvkit::FootKey& key, const char* paramID, juce::Rectangle<int> bounds,
                                const juce::String& tooltip)
{
    content.addAndMakeVisible (key);
    key.setBounds (bounds);
    key.setTooltip (tooltip);
    // The raw ID pointer is kept; every caller passes a static ID from TSLVParams::ids.
    key.onClick = [this, id = paramID] { toggleParam (id); };
    key.onPopupClick = [this, id = juce::String (paramID)] { showLearnMenu (id); };
}

juce::PopupMenu BriselEditor::choiceMenu (const juce::String& paramID) const
{
    auto menu = brisel::menus::choiceMenu (processor, paramID);
    // The menu gets the editor's look-and-feel, which is what closeOwnWindows looks for when it
    // closes open menus.
    menu.setLookAndFeel (lookAndFeel.get());
    return menu;
}

void BriselEditor::chooseChoice (const juce::String& paramID, int item)
{
    if (auto* parameter = processor.parameters.getParameter (paramID))
    {
        parameter->beginChangeGesture();
        // Item IDs are one-based, so the choice index is item - 1; e.g. item 3 becomes index 2,
        // then normalised for the host.
        parameter->setValueNotifyingHost (parameter->convertTo0to1 ((float) (item - 1)));
        parameter->endChangeGesture();
    }
    refreshKeys();
}

void BriselEditor::toggleParam (const char* paramID)
{
    if (auto* parameter = processor.parameters.getParameter (paramID))
    {
        parameter->beginChangeGesture();
        // Anything below 0.5 counts as off; e.g. 0.3 becomes 1.0 and 0.7 becomes 0.0.
        parameter->setValueNotifyingHost (parameter->getValue() < 0.5f ? 1.0f : 0.0f);
        parameter->endChangeGesture();
    }
    refreshKeys();
}

tslvkit::KitKnob* BriselEditor::knobFor (const juce::String& paramID) const
{
    const std::pair<const char*, tslvkit::KitKnob*> knobs[] = {
        { TSLVParams::ids::pitch, pitchKnob.get() },   { TSLVParams::ids::crush, crushKnob.get() },
        { TSLVParams::ids::squeak, squeakKnob.get() }, { TSLVParams::ids::shine, shineKnob.get() },
        { TSLVParams::ids::snap, snapKnob.get() },     { TSLVParams::ids::mix, mixKnob.get() },
    };
    // A linear search over the six knob IDs, comparing text; IDs such as key, scale or bypass
    // yield nullptr.
    for (const auto& [id, knob] : knobs)
        if (paramID == id)
            return knob;
    return nullptr;
}

void BriselEditor::paint (juce::Graphics& g)
{
    // Content covers the window at the designed aspect; a host that sizes the window
    // otherwise (or rounding) must still see no unpainted strip.
    g.fillAll (brisel::palette().background);
}
