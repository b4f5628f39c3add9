/*
 * Builds three gallery sections of knob tiles that share one Rig created in addKnobs. The Rig
 * builds a processor and the editor's six knob components, attaches each knob to its parameter and
 * records its editor bounds. The first section's tiles set a parameter and then paint the real
 * component over the part of the scene it covers. The other two sections paint knobs directly
 * through KnobPainter and drawKnob at three size classes, across interaction states and across
 * finishes. Every tile captures the shared_ptr, so the Rig outlives addKnobs for as long as any
 * tile can still draw.
 */
#include "Gallery.h"

#include "Parameters.h"
#include "PluginProcessor.h"
#include "editor/art/EmbeddedResources.h"
#include "editor/kit/Palette.h"
#include "editor/knobs/KitKnob.h"
#include "editor/knobs/KnobLayout.h"

#include <memory>

namespace gallery
{
namespace
{
    using briselkit::Finish;
    using briselkit::KnobSize;
    using briselkit::State;

    // Turns a 0..1 value into a whole percentage, for example 0.62 gives roundToInt (62.0), which
    // shows as "62 %".
    juce::String percent (double v) { return juce::String (juce::roundToInt (v * 100.0)) + " %"; }

    /** The editor's six knobs, made and wired the way the editor makes them. */
    struct Rig
    {
        // The order of these calls fixes the indices 0 to 5 that knobs, attachments, parameters
        // and editorBounds share, and that the code below and the Shown table in editorKnobs use.
        // Reordering them would pair values and labels with the wrong knob.
        Rig()
        {
            using namespace TSLVParams;
            add ("pitch", KnobSize::large, "Pitch", 150, { 168, 318 });
            add ("crush", KnobSize::large, "Crush", 150, { 792, 318 });
            add ("squeak", KnobSize::medium, "Squeak", 64, { 168, 484 });
            add ("shine", KnobSize::medium, "Shine", 64, { 792, 484 });
            add ("snap", KnobSize::medium, "Snap", 64, { 480, 470 });
            add ("mix", KnobSize::small, "Mix", 22, { 178, 572 });

            auto& pitch = *knobs[0];
            // The value is rounded before it is formatted, so a pitch of 4.6 is shown as 5.
            pitch.valueText = [] (double v) { return pitchText (juce::roundToInt (v)); };
            pitch.captionText = [] (double v) { return pitchName (juce::roundToInt (v)); };
            pitch.texts.lowLabel = "-12";
            pitch.texts.highLabel = "+12";
            auto& crush = *knobs[1];
            crush.valueText = percent;
            crush.captionText = [] (double v) { return crushName ((float) v); };
            crush.texts.lowLabel = "CLEAN";
            crush.texts.highLabel = "CRUSHED";
            // Squeak gets a value text but no caption function.
            knobs[2]->valueText = [] (double v) { return squeakText ((float) v); };
            knobs[3]->valueText = percent;
            knobs[4]->valueText = percent;
            knobs[4]->captionText = [] (double v) { return snapName ((float) v); };
            knobs[5]->valueText = percent;
        }

        // The id must name a parameter of processor.parameters, because the lookup result is
        // dereferenced without a check. The four push_backs keep the vectors parallel, so index i
        // in each one belongs to the same knob.
        void add (const char* id, KnobSize size, const char* name, float diameter, juce::Point<float> centre)
        {
            auto knob = std::make_unique<tslvkit::KitKnob> (fonts, Finish::pearl, size, name, brisel::palette().accent,
                                                            centre, diameter);
            auto& parameter = *processor.parameters.getParameter (id);
            knob->undoHistory = &processor.undo;
            // Passing nullptr means the attachment records no undo steps of its own. Undo for the
            // knob goes through the undoHistory set above.
            attachments.push_back (std::make_unique<juce::SliderParameterAttachment> (parameter, *knob, nullptr));
            parameters.push_back (&parameter);
            // The bounds are taken right after construction and are never updated. Tiles use them
            // both as their size and as the offset that maps the scene into tile coordinates.
            editorBounds.push_back (knob->getBounds());
            knobs.push_back (std::move (knob));
        }

        // The processor is declared first, so it is destroyed last, after the attachments and
        // knobs that refer to its parameters.
        TSLVProcessor processor;
        briselkit::KitFonts fonts = briselkit::KitFonts::embedded();
        juce::Image scene = brisel::resources::editorImage ("scene@2x.jpg");
        std::vector<std::unique_ptr<tslvkit::KitKnob>> knobs;
        // Declared after knobs, so the attachments are destroyed before the sliders they bind.
        std::vector<std::unique_ptr<juce::SliderParameterAttachment>> attachments;
        std::vector<juce::RangedAudioParameter*> parameters;
        std::vector<juce::Rectangle<int>> editorBounds;
    };

    /** What lies behind a piece of the editor: black, and the scene between header and footer. */
    void drawEditorBehind (juce::Graphics& g, const juce::Image& scene, juce::Rectangle<int> area)
    {
        // The black fill covers whatever the scene band does not.
        g.fillAll (juce::Colours::black);
        if (scene.isNull())
            return;
        // The scene band in editor coordinates. Subtracting the tile's position moves it into tile
        // space, and the clip below stops the image from covering the black above and below the
        // band.
        const juce::Rectangle<float> sceneBounds { 0, 40, 960, 504 };
        juce::Graphics::ScopedSaveState saved (g);
        g.reduceClipRegion ((sceneBounds - area.getPosition().toFloat()).getSmallestIntegerContainer());
        // The image is scaled so that its width fits 960, for example a 1920-px-wide image is
        // scaled by 0.5. It is then shifted by the same offset as the clip.
        g.drawImageTransformed (scene, juce::AffineTransform::scale (sceneBounds.getWidth() / (float) scene.getWidth())
                                           .translated (sceneBounds.getPosition() - area.getPosition().toFloat()));
    }

    /** A knob drawn as the knob component draws itself, in any state. */
    void drawKnob (juce::Graphics& g, const briselkit::KitFonts& fonts, briselkit::KnobPainter& painter,
                   juce::Point<float> centre, float size, float proportion, const briselkit::KnobTexts& texts,
                   const State& state)
    {
        painter.draw (g, centre, size, proportion, state);
        // Small knobs use the tslvkit layout, which only takes the title, the value and an enabled
        // flag. The other sizes get the full layout, with captions, state, accent and inside ink.
        if (painter.knobSize == KnobSize::small)
            briselkit::draw (g,
                             tslvkit::smallKnobLayout (fonts, texts.title, texts.value, centre, size, !state.disabled));
        else
            briselkit::draw (g, briselkit::knobLayout (fonts, painter.finish, painter.knobSize, centre, size, texts,
                                                       state, painter.accent, painter.insideInk()));
    }

    struct SizeClass
    {
        const char* label;
        KnobSize knobSize;
        float size;
        juce::Point<float> editorCentre; // where the editor has a knob of this class
        briselkit::KnobTexts texts;
    };

    // The centres and sizes match the pitch, snap and mix knobs in Rig, so a state tile crops the
    // same piece of the scene as the real knob. The order large, medium, small is relied on by the
    // index loop in finishes.
    const SizeClass sizeClasses[] = {
        { "150 px", KnobSize::large, 150, { 168, 318 }, { "Pitch", "+5 ST", "Fourth up", "-12", "+12" } },
        { "64 px", KnobSize::medium, 64, { 480, 470 }, { "Snap", "62 %", "86 ms glide", {}, {} } },
        { "22 px", KnobSize::small, 22, { 178, 572 }, { "Mix", "62 %", {}, {}, {} } },
    };

    juce::Rectangle<int> areaOf (const SizeClass& s)
    {
        // A small knob's area is its size plus 40 wide and its size plus 33 tall. For the 22 px
        // class at (178, 572) this gives left 178 - 31 = 147, top 572 - 16 - 11 = 545, and a size
        // of 62 x 55.
        if (s.knobSize == KnobSize::small)
        {
            const float left = s.editorCentre.x - (s.size + 40.0f) / 2.0f,
                        top = s.editorCentre.y - 16.0f - s.size / 2.0f;
            return juce::Rectangle<float> (left, top, s.size + 40.0f, s.size + 33.0f).getSmallestIntegerContainer();
        }
        return briselkit::knobBounds (s.knobSize, s.editorCentre, s.size);
    }

    Section editorKnobs (const std::shared_ptr<Rig>& rig)
    {
        Section section { "Knobs: the editor's six, pearl, over the scene, at several values", {} };
        struct Shown
        {
            size_t knob;
            float value; // plain
            const char* label;
        };
        // Values are plain (unnormalised) parameter values, and the first field indexes the Rig's
        // vectors.
        const Shown shown[] = {
            { 0, 0, "pitch -12" },  { 0, 2, "pitch 0" },        { 0, 5, "pitch +12 (default)" },
            { 1, 0, "crush 0" },    { 1, 0.35f, "crush 35 %" }, { 1, 1, "crush 100 %" },
            { 2, -6, "squeak -6" }, { 2, 3, "squeak +3" },      { 2, 12, "squeak +12" },
            { 3, 0, "shine 0" },    { 3, 0.6f, "shine 60 %" },  { 4, 0.4f, "snap 40 %" },
            { 4, 1, "snap hard" },  { 5, 0, "mix 0" },          { 5, 0.85f, "mix 85 %" },
            { 5, 1, "mix 100 %" },
        };
        for (const auto& s : shown)
        {
            const auto area = rig->editorBounds[s.knob];
            section.tiles.push_back ({ s.label, area.getWidth(), area.getHeight(),
                                       [rig, s, area] (juce::Graphics& g)
                                       {
                                           auto& parameter = *rig->parameters[s.knob];
                                           // The plain value is converted to the 0..1 range before
                                           // it is set. The knob only shows it through its
                                           // attachment, so every tile sets its own value instead
                                           // of relying on the previous tile.
                                           parameter.setValueNotifyingHost (parameter.convertTo0to1 (s.value));
                                           drawEditorBehind (g, rig->scene, area);
                                           // The component paints in its own local coordinates,
                                           // which start at the area's top-left, and
                                           // drawEditorBehind uses that same corner.
                                           rig->knobs[s.knob]->paintEntireComponent (g, true);
                                       } });
        }

        // The real components disabled and waiting for MIDI learn.
        section.tiles.push_back ({ "crush disabled", rig->editorBounds[1].getWidth(), rig->editorBounds[1].getHeight(),
                                   [rig] (juce::Graphics& g)
                                   {
                                       auto& knob = *rig->knobs[1];
                                       drawEditorBehind (g, rig->scene, rig->editorBounds[1]);
                                       // The knob is shared with the value tiles, so its enabled
                                       // flag is restored right after painting.
                                       knob.setEnabled (false);
                                       knob.paintEntireComponent (g, true);
                                       knob.setEnabled (true);
                                   } });
        section.tiles.push_back ({ "squeak learning (marked)", rig->editorBounds[2].getWidth(),
                                   rig->editorBounds[2].getHeight(),
                                   [rig] (juce::Graphics& g)
                                   {
                                       auto& knob = *rig->knobs[2];
                                       drawEditorBehind (g, rig->scene, rig->editorBounds[2]);
                                       // As with the disabled tile, the flag is reset so that
                                       // later paints of this knob are not marked.
                                       knob.marked = true;
                                       knob.paintEntireComponent (g, true);
                                       knob.marked = false;
                                   } });
        return section;
    }

    Section knobStates (const std::shared_ptr<Rig>& rig)
    {
        Section section { "Knob states, pearl", {} };
        // Each State is filled positionally, so these entries depend on the order of State's
        // fields.
        const std::pair<const char*, State> states[] = {
            { "normal", {} },
            { "hovered", { true } },
            { "pressed", { true, true } },
            { "focused", { false, false, false, true } },
            { "learning", { false, false, false, false, true } },
            { "focused + learning", { false, false, false, true, true } },
            { "disabled", { false, false, true } },
        };
        // Tiles go size class first, then state, which gives 3 x 7 = 21 tiles.
        for (const auto& sizeClass : sizeClasses)
            for (const auto& [name, state] : states)
            {
                const auto area = areaOf (sizeClass);
                // Each tile owns its own painter through a shared_ptr that the lambda copies, so
                // the painter lives as long as the tile.
                auto painter = std::make_shared<briselkit::KnobPainter> (Finish::pearl, sizeClass.knobSize,
                                                                         brisel::palette().accent);
                section.tiles.push_back (
                    { juce::String (sizeClass.label) + " " + name, area.getWidth(), area.getHeight(),
                      [rig, painter, area, sizeClass, state = state] (juce::Graphics& g)
                      {
                          drawEditorBehind (g, rig->scene, area);
                          // The editor centre is moved into tile space. The fixed proportion 0.62
                          // gives every tile the same pointer position.
                          drawKnob (g, rig->fonts, *painter, sizeClass.editorCentre - area.getPosition().toFloat(),
                                    sizeClass.size, 0.62f, sizeClass.texts, state);
                      } });
            }
        return section;
    }

    Section finishes (const std::shared_ptr<Rig>& rig)
    {
        Section section { "Knob finishes (the editor uses pearl): 150, 64 and 22 px, normal and pressed", {} };
        const std::pair<const char*, Finish> all[] = {
            { "raised", Finish::raised }, { "flat", Finish::flat },   { "outline", Finish::outline },
            { "glass", Finish::glass },   { "pearl", Finish::pearl }, { "glass pearl", Finish::glassPearl },
        };
        // The third term equals the 62 px width that areaOf gives the 22 px class. Each row is 224
        // tall, and there are two rows: the first uses the default state, the second sets State's
        // first two fields.
        constexpr int width = 230 + 144 + 62, height = 224 * 2;
        for (const auto& [name, finish] : all)
        {
            // One painter per size class, kept in sizeClasses order, so painters[i] matches
            // sizeClasses[i].
            std::vector<std::shared_ptr<briselkit::KnobPainter>> painters;
            for (const auto& sizeClass : sizeClasses)
                painters.push_back (
                    std::make_shared<briselkit::KnobPainter> (finish, sizeClass.knobSize, brisel::palette().accent));
            section.tiles.push_back ({ name, width, height,
                                       [rig, painters] (juce::Graphics& g)
                                       {
                                           for (int row = 0; row < 2; ++row)
                                           {
                                               const State state { row == 1, row == 1 };
                                               int x = 0;
                                               for (size_t i = 0; i < 3; ++i)
                                               {
                                                   const auto& sizeClass = sizeClasses[i];
                                                   const auto area = areaOf (sizeClass);
                                                   // The saved state undoes each cell's origin shift
                                                   // and clip, so they do not build up across the loop.
                                                   juce::Graphics::ScopedSaveState saved (g);
                                                   g.setOrigin (x, row * 224);
                                                   // Without this clip, the fillAll in drawEditorBehind
                                                   // would paint black over the neighbouring cells.
                                                   g.reduceClipRegion (0, 0, area.getWidth(), area.getHeight());
                                                   drawEditorBehind (g, rig->scene, area);
                                                   drawKnob (g, rig->fonts, *painters[i],
                                                             sizeClass.editorCentre - area.getPosition().toFloat(),
                                                             sizeClass.size, 0.62f, sizeClass.texts, state);
                                                   x += area.getWidth();
                                               }
                                           }
                                       } });
        }
        return section;
    }
} // namespace

void addKnobs (Sheet& sheet)
{
    // A single Rig backs all three sections. It is freed only when the last tile holding it goes
    // away.
    auto rig = std::make_shared<Rig>();
    sheet.add (editorKnobs (rig));
    sheet.add (knobStates (rig));
    sheet.add (finishes (rig));
}
} // namespace gallery
