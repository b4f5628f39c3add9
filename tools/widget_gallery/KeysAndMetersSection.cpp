/*
 * Fills the gallery sections for the editor's header keys, preset field, LED meters and ENGAGE
 * key, and for the kit's foot and select keys, each shown in several states. Every widget is
 * created with make_shared. Its tile's draw lambda holds that pointer together with the shared
 * fonts, so widget and fonts stay alive until the sheet renders, long after these functions
 * return. States are set directly on each button through apply rather than with mouse events.
 * addKeysAndMeters creates a single SharedFonts and passes it to every section; the kit key
 * section is built once per finish.
 */
#include "Gallery.h"

#include "editor/kit/DarkKey.h"
#include "editor/kit/EngageKey.h"
#include "editor/kit/FootKey.h"
#include "editor/kit/LedMeter.h"
#include "editor/kit/Palette.h"
#include "editor/kit/PresetField.h"
#include "editor/kit/SelectKey.h"

#include <memory>

namespace gallery
{
namespace
{
    // One set of fonts shared by all tiles: the embedded ones, plus default-constructed members
    // that feed the tiles labelled "fonts missing".
    struct SharedFonts
    {
        brisel::Fonts fonts = brisel::Fonts::embedded();
        briselkit::KitFonts kitFonts = briselkit::KitFonts::embedded();
        brisel::Fonts missing;
        briselkit::KitFonts kitMissing;
    };

    enum class Look
    {
        normal,
        hover,
        down,
        disabled
    };

    // Gives the text used in tile labels; an unlisted value falls through to "normal".
    const char* nameOf (Look look)
    {
        switch (look)
        {
            case Look::hover:
                return "hover";
            case Look::down:
                return "pressed";
            case Look::disabled:
                return "disabled";
            case Look::normal:
            default:
                return "normal";
        }
    }

    // Disabled turns the button off and leaves it in buttonNormal; hover and down map to
    // buttonOver and buttonDown, and normal maps to buttonNormal.
    void apply (juce::Button& button, Look look)
    {
        button.setEnabled (look != Look::disabled);
        button.setState (look == Look::hover  ? juce::Button::buttonOver
                         : look == Look::down ? juce::Button::buttonDown
                                              : juce::Button::buttonNormal);
    }

    // The widget on the editor's black header or footer, kept alive by the tile.
    Tile tileFor (const juce::String& label, std::shared_ptr<juce::Component> component, int width, int height,
                  std::shared_ptr<SharedFonts> fonts)
    {
        // Sizes the component before the lambda captures it, so paintEntireComponent paints it at
        // the tile's logical size. Capturing fonts ties the shared font set's lifetime to the tile
        // as well.
        component->setBounds (0, 0, width, height);
        return { label, width, height,
                 [component, fonts] (juce::Graphics& g)
                 {
                     // Fills the header's background colour first, because the tile image starts
                     // transparent.
                     g.fillAll (brisel::palette().background);
                     component->paintEntireComponent (g, true);
                 } };
    }

    void addHeader (Sheet& sheet, const std::shared_ptr<SharedFonts>& f)
    {
        Section section { "Header keys and preset field", {} };
        struct IconKey
        {
            const char* title;
            brisel::Icon icon;
        };
        // Each icon key is shown in every look: 8 icons times 4 looks gives 32 tiles of 28x28.
        for (const auto& key :
             { IconKey { "Menu", brisel::Icon::menu }, IconKey { "Save", brisel::Icon::save },
               IconKey { "Previous preset", brisel::Icon::previous }, IconKey { "Next preset", brisel::Icon::next },
               IconKey { "Undo", brisel::Icon::undo }, IconKey { "Redo", brisel::Icon::redo },
               IconKey { "Settings", brisel::Icon::settings }, IconKey { "Help", brisel::Icon::help } })
            for (const auto look : { Look::normal, Look::hover, Look::down, Look::disabled })
            {
                auto button = std::make_shared<brisel::DarkKey> (f->fonts, key.title, key.icon, juce::String());
                apply (*button, look);
                section.tiles.push_back (tileFor (juce::String (key.title) + " " + nameOf (look), button, 28, 28, f));
            }

        struct TextKey
        {
            const char* text;
            int width;
            bool lit;
            Look look;
        };
        // Seven text keys, with the word "lit" added to the label of those lit; "A>B" is wider, at
        // 44.
        for (const auto& key : { TextKey { "A", 28, true, Look::normal }, TextKey { "A", 28, true, Look::down },
                                 TextKey { "B", 28, false, Look::normal }, TextKey { "B", 28, false, Look::hover },
                                 TextKey { "A>B", 44, false, Look::normal }, TextKey { "A>B", 44, false, Look::down },
                                 TextKey { "A", 28, true, Look::disabled } })
        {
            auto button = std::make_shared<brisel::DarkKey> (f->fonts, key.text, brisel::Icon::none, key.text);
            button->lit = key.lit;
            apply (*button, key.look);
            section.tiles.push_back (tileFor (juce::String (key.text) + (key.lit ? " lit " : " ") + nameOf (key.look),
                                              button, key.width, 28, f));
        }

        struct Field
        {
            const char* name;
            const char* tag;
            Look look;
            bool fontsMissing;
        };
        for (const auto& field :
             { Field { "Pop / Radio Tight", "FACTORY", Look::normal, false },
               Field { "Pop / Radio Tight", "FACTORY", Look::hover, false },
               Field { "Pop / Radio Tight", "FACTORY", Look::down, false },
               Field { "My late night vocal", "USER", Look::normal, false },
               Field { "Character / Robot Choir With A Very Long Name Indeed", "FACTORY", Look::normal, false },
               Field { "Pop / Radio Tight", "FACTORY", Look::normal, true } })
        {
            // The last field is built with the default-constructed fonts, to show the fallback
            // rendering.
            auto presetField = std::make_shared<brisel::PresetField> (field.fontsMissing ? f->missing : f->fonts);
            presetField->presetName = field.name;
            presetField->tag = field.tag;
            apply (*presetField, field.look);
            section.tiles.push_back (
                tileFor (juce::String ("preset ") + nameOf (field.look) + (field.fontsMissing ? ", fonts missing" : ""),
                         presetField, 216, 28, f));
        }
        sheet.add (std::move (section));
    }

    void addMeters (Sheet& sheet, const std::shared_ptr<SharedFonts>& f)
    {
        Section section { "LED meters", {} };
        struct Levels
        {
            const char* label;
            float left, right;
            double fallSeconds; // silence pushed afterwards
            bool fontsMissing;
        };
        for (const auto& levels :
             { Levels { "silent", 0.0f, 0.0f, 0.0, false }, Levels { "-40 dB", 0.01f, 0.01f, 0.0, false },
               Levels { "-24 / -18 dB", 0.063f, 0.126f, 0.0, false }, Levels { "-12 dB", 0.251f, 0.251f, 0.0, false },
               Levels { "-6 dB", 0.5f, 0.5f, 0.0, false }, Levels { "0 dB", 1.0f, 1.0f, 0.0, false },
               Levels { "+3 dB over", 1.41f, 0.9f, 0.0, false },
               Levels { "0 dB, then 0.5 s silence", 1.0f, 0.7f, 0.5, false },
               Levels { "-6 dB, fonts missing", 0.5f, 0.3f, 0.0, true } })
        {
            // The meter is titled "OUT" when right is below left, and "IN" otherwise: "-24 / -18
            // dB" (0.063, 0.126) reads IN, while "+3 dB over" (1.41, 0.9) reads OUT, as does "-6
            // dB, fonts missing" (0.5, 0.3).
            auto meter = std::make_shared<brisel::LedMeter> (levels.fontsMissing ? f->missing : f->fonts,
                                                             levels.right < levels.left ? "OUT" : "IN");
            meter->setBounds (0, 0, 120, 56);
            // One 1/30 s frame carrying the listed levels.
            meter->push (levels.left, levels.right, 1.0 / 30.0);
            // Then silent 1/30 s frames for fallSeconds, so the 0.5 s case shows the meter after
            // half a second of decay; with fallSeconds at 0 no frames are pushed.
            for (double t = 0.0; t < levels.fallSeconds; t += 1.0 / 30.0)
                meter->push (0.0f, 0.0f, 1.0 / 30.0);
            section.tiles.push_back (tileFor (levels.label, meter, 120, 56, f));
        }
        sheet.add (std::move (section));
    }

    void addEngage (Sheet& sheet, const std::shared_ptr<SharedFonts>& f)
    {
        Section section { "ENGAGE", {} };
        // ENGAGE has no disabled look: 2 states times 3 looks gives 6 tiles of 136x40.
        for (const bool engaged : { true, false })
            for (const auto look : { Look::normal, Look::hover, Look::down })
            {
                auto key = std::make_shared<brisel::EngageKey> (f->fonts);
                key->engaged = engaged;
                apply (*key, look);
                section.tiles.push_back (
                    tileFor (juce::String (engaged ? "engaged " : "bypassed ") + nameOf (look), key, 136, 40, f));
            }
        sheet.add (std::move (section));
    }

    void addKitKeys (Sheet& sheet, const std::shared_ptr<SharedFonts>& f, briselkit::Finish finish,
                     const juce::String& title)
    {
        // The accent colour is read once and shared by every key in the section.
        const auto accent = brisel::palette().accent;
        Section section { title, {} };
        for (const bool on : { false, true })
            for (const auto look : { Look::normal, Look::hover, Look::down, Look::disabled })
            {
                // Eight DOUBLE tiles: off and on, each in the four looks.
                auto key = std::make_shared<tslvkit::FootKey> (f->kitFonts, finish, "Double", "DOUBLE", accent, true);
                key->setToggleState (on, juce::dontSendNotification);
                apply (*key, look);
                section.tiles.push_back (
                    tileFor (juce::String ("DOUBLE ") + (on ? "on " : "off ") + nameOf (look), key, 92, 28, f));
            }
        // LOW LATENCY appears once, toggled on and in the normal look, with a wider tile of 120
        // for the longer text.
        auto lowLatency =
            std::make_shared<tslvkit::FootKey> (f->kitFonts, finish, "Low Latency", "LOW LATENCY", accent, true);
        lowLatency->setToggleState (true, juce::dontSendNotification);
        section.tiles.push_back (tileFor ("LOW LATENCY on", lowLatency, 120, 28, f));

        struct Select
        {
            const char* name;
            const char* value; // null: before the first value arrives
            int width;
            Look look;
            bool fontsMissing;
        };
        // A null value leaves the key's value text unset, and its label shows "-" in its place.
        for (const auto& select :
             { Select { "Key", nullptr, 88, Look::normal, false }, Select { "Key", "C#", 88, Look::normal, false },
               Select { "Key", "F#", 88, Look::hover, false }, Select { "Key", "A", 88, Look::down, false },
               Select { "Scale", "Harm minor", 112, Look::normal, false },
               Select { "Scale", "Chromatic", 112, Look::disabled, false },
               Select { "Scale", "Mixolydian", 112, Look::normal, false },
               Select { "Scale", "Harm minor", 112, Look::normal, true } })
        {
            auto key = std::make_shared<tslvkit::SelectKey> (select.fontsMissing ? f->kitMissing : f->kitFonts, finish,
                                                             select.name, accent);
            if (select.value != nullptr)
                key->setValueText (select.value);
            apply (*key, select.look);
            section.tiles.push_back (tileFor (juce::String (select.name) + " " + (select.value ? select.value : "-") +
                                                  " " + nameOf (select.look) +
                                                  (select.fontsMissing ? ", fonts missing" : ""),
                                              key, select.width, 40, f));
        }
        sheet.add (std::move (section));
    }
} // namespace

void addKeysAndMeters (Sheet& sheet)
{
    // The fonts are created once here; every tile built below holds a share of them.
    const auto fonts = std::make_shared<SharedFonts>();
    addHeader (sheet, fonts);
    addMeters (sheet, fonts);
    addEngage (sheet, fonts);
    // The pearl section comes first, then five more finishes, giving six kit key sections in all.
    addKitKeys (sheet, fonts, briselkit::Finish::pearl, "Foot and select keys (pearl, as the editor uses them)");
    for (const auto& [finish, title] : { std::pair { briselkit::Finish::raised, "Kit keys, raised" },
                                         std::pair { briselkit::Finish::flat, "Kit keys, flat" },
                                         std::pair { briselkit::Finish::outline, "Kit keys, outline" },
                                         std::pair { briselkit::Finish::glass, "Kit keys, glass" },
                                         std::pair { briselkit::Finish::glassPearl, "Kit keys, glass pearl" } })
        addKitKeys (sheet, fonts, finish, title);
}
} // namespace gallery
