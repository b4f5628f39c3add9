// The texts around a knob: where each one goes, in which font and ink, with the
// embedded typefaces and with the platform's fallback when they are missing.

#include "editor/knobs/KnobLayout.h"
#include "editor/kit/Palette.h"
#include "editor/knobs/KitKnob.h"
#include "editor/knobs/KnobPainter.h"

#include <gtest/gtest.h>

namespace
{
using briselkit::Finish;
using briselkit::KnobSize;
using briselkit::State;

// One text the layout should produce, in layout order, with every attribute expectLayout compares.
struct Expected
{
    const char* text;
    juce::Rectangle<float> area;
    bool bold;
    float height;
    float kerning;
    juce::Justification justification;
    juce::Colour colour;
    bool halo;
};

// Compares item by item in order. The size is asserted first so that a short layout stops the test
// before layout[i] reads past its end. Areas and heights match within 1e-3 and colours as exact
// ARGB.
void expectLayout (const briselkit::Layout& layout, const std::vector<Expected>& expected, const juce::String& face)
{
    ASSERT_EQ (layout.size(), expected.size());
    for (size_t i = 0; i < expected.size(); ++i)
    {
        const auto& item = layout[i];
        const auto& e = expected[i];
        SCOPED_TRACE (e.text);
        EXPECT_EQ (item.text, e.text);
        EXPECT_NEAR (item.area.getX(), e.area.getX(), 1e-3);
        EXPECT_NEAR (item.area.getY(), e.area.getY(), 1e-3);
        EXPECT_NEAR (item.area.getWidth(), e.area.getWidth(), 1e-3);
        EXPECT_NEAR (item.area.getHeight(), e.area.getHeight(), 1e-3);
        EXPECT_EQ (item.font.isBold(), e.bold);
        EXPECT_NEAR (item.font.getHeight(), e.height, 1e-3);
        EXPECT_FLOAT_EQ (item.font.getExtraKerningFactor(), e.kerning);
        // The face is a parameter, so one table serves both the embedded fonts and the platform
        // fallback.
        EXPECT_EQ (item.font.getTypefaceName(), face);
        EXPECT_EQ (item.justification, e.justification);
        EXPECT_EQ (item.colour.getARGB(), e.colour.getARGB());
        EXPECT_EQ (item.halo, e.halo);
    }
}

const auto& inks = briselkit::inks();
// The ink for texts drawn inside the light pearl dial.
const juce::Colour pearlInside { 0xff1d1f24 };
const auto centred = juce::Justification::centred;

// In order: title, value, caption, low end label and high end label, as the expected layouts below
// show.
briselkit::KnobTexts pitchTexts() { return { "Pitch", "+12 ST", "Octave up", "-12", "+12" }; }

// The pitch knob as the editor lays it out, dial centre (115, 103) in its own box.
TEST (KnobLayoutTest, PitchKnobWithAndWithoutTheEmbeddedFonts)
{
    // Texts are upper-cased. The value "+12 ST" splits at the space into a number and a unit.
    // Number height is 0.40 × body radius: 0.40 × 60.9375 = 24.375. Its box is 1.8 × r wide
    // (109.6875), 1.2 × height tall, and starts 0.75 × height above the centre: 103 − 18.28125 =
    // 84.71875. The unit takes the inside ink at 75 % alpha.
    const std::vector<Expected> expected {
        { "PITCH", { 0, 2, 230, 16.5f }, true, 12.5f, 0.18f, centred, inks.ink, true },
        { "+12", { 60.15625f, 84.71875f, 109.6875f, 29.25f }, true, 24.375f, 0.0f, centred, pearlInside, true },
        { "ST", { 66.25f, 113.96875f, 97.5f, 12 }, true, 10.0f, 0.16f, centred, pearlInside.withAlpha (0.75f), true },
        { "OCTAVE UP", { 0, 184, 230, 14 }, false, 10.5f, 0.14f, centred, inks.inkSoft, true },
        { "-12", { 0.5f, 161.5f, 56, 12 }, false, 9.5f, 0.1f, juce::Justification::centredRight, inks.inkSoft, true },
        { "+12", { 173.5f, 161.5f, 56, 12 }, false, 9.5f, 0.1f, juce::Justification::centredLeft, inks.inkSoft, true },
    };
    // A default KitFonts has no embedded typeface, so the same areas must come out with the
    // platform's default sans-serif.
    const std::pair<briselkit::KitFonts, juce::String> fontSets[] = {
        { briselkit::KitFonts::embedded(), "DM Sans" },
        { briselkit::KitFonts {}, juce::Font::getDefaultSansSerifFontName() },
    };
    for (const auto& [fonts, face] : fontSets)
    {
        SCOPED_TRACE (face);
        const auto layout = briselkit::knobLayout (fonts, Finish::pearl, KnobSize::large, { 115, 103 }, 150,
                                                   pitchTexts(), {}, brisel::palette().accent, pearlInside);
        expectLayout (layout, expected, face);

        // Dark ink inside a light pearl gets a light halo; outside texts a dark one.
        EXPECT_EQ (layout[1].haloColour.getARGB(), juce::Colours::white.withAlpha (0.35f).getARGB());
        EXPECT_EQ (layout[0].haloColour.getARGB(), juce::Colours::black.withAlpha (0.42f).getARGB());
    }
}

// With no space, "85" stays one item, so the layout has no unit line and the number sits 0.6 × its
// height above the centre.
TEST (KnobLayoutTest, MediumKnobValueWithoutASpaceIsOneNumberAboveTheCentre)
{
    const auto fonts = briselkit::KitFonts::embedded();
    const briselkit::KnobTexts texts { "Snap", "85", "52 ms glide", {}, {} };
    const auto layout = briselkit::knobLayout (fonts, Finish::pearl, KnobSize::medium, { 72, 55 }, 64, texts, {},
                                               brisel::palette().accent, pearlInside);
    // r is the medium pearl body radius from the geometry table; the number height is r × 0.56 =
    // 14.01344.
    const float r = 25.024f, height = r * 0.56f;
    expectLayout (layout,
                  {
                      { "SNAP", { 0, 2, 144, 15 }, true, 11.0f, 0.18f, centred, inks.ink, true },
                      { "85",
                        { 72 - 0.9f * r, 55 - 0.6f * height, 1.8f * r, 1.2f * height },
                        true,
                        height,
                        0.0f,
                        centred,
                        pearlInside,
                        true },
                      { "52 MS GLIDE", { 0, 90, 144, 12 }, false, 9.5f, 0.14f, centred, inks.inkSoft, true },
                  },
                  "DM Sans");
}

// Empty title, caption and low label produce no items at all, and "0 %" still splits into number
// and unit.
TEST (KnobLayoutTest, EmptyTextsPlaceNothingButTheSmallKnobAlwaysHasTwoItems)
{
    const auto fonts = briselkit::KitFonts::embedded();
    const auto layout = briselkit::knobLayout (fonts, Finish::pearl, KnobSize::large, { 115, 103 }, 150,
                                               { {}, "0 %", {}, {}, "+12" }, {}, brisel::palette().accent, pearlInside);
    ASSERT_EQ (layout.size(), 3u); // number, unit, high label
    EXPECT_EQ (layout[0].text, "0");
    EXPECT_EQ (layout[1].text, "%");
    EXPECT_EQ (layout[2].text, "+12");

    const auto& palette = brisel::palette();
    // The small knob always yields a title and a value line, even an empty one, and draws both
    // without a halo. The last argument picks the title ink: palette.text when true, textDim when
    // false (checked just below).
    const auto mix = tslvkit::smallKnobLayout (fonts, "Mix", {}, { 31, 27 }, 22, true);
    expectLayout (mix,
                  {
                      { "MIX", { -9, 1, 80, 14 }, true, 11.0f, 0.16f, centred, palette.text, false },
                      { "", { -9, 41, 80, 13 }, false, 10.0f, 0.1f, centred, palette.textDim, false },
                  },
                  "DM Sans");
    EXPECT_EQ (tslvkit::smallKnobLayout (fonts, "Mix", "85 %", { 31, 27 }, 22, false)[0].colour, palette.textDim);
}

// The number starts at 0.40 × r = 24.375 and gets 1.3 × r = 79.21875 of width. A wider string
// shrinks until it fits within a pixel, but never below 0.55 × 24.375 = 13.40625. Twenty eights
// hit that floor.
TEST (KnobLayoutTest, AWideNumberShrinksToItsBoxButNoFurtherThanAboutHalf)
{
    const auto fonts = briselkit::KitFonts::embedded();
    const float r = 60.9375f, unshrunk = r * 0.40f, room = r * 1.3f;
    const auto numberOf = [&] (const juce::String& value)
    {
        return briselkit::knobLayout (fonts, Finish::pearl, KnobSize::large, { 115, 103 }, 150,
                                      { {}, value, {}, {}, {} }, {}, brisel::palette().accent, pearlInside)[0];
    };

    // "+12 ST" already fits its box, so it keeps the full height.
    EXPECT_FLOAT_EQ (numberOf ("+12 ST").font.getHeight(), unshrunk);

    const auto wide = numberOf ("88888888 %");
    EXPECT_LT (wide.font.getHeight(), unshrunk);
    EXPECT_GT (wide.font.getHeight(), 0.55f * unshrunk);
    EXPECT_NEAR (wide.font.getStringWidthFloat ("88888888"), room, 1.0);

    EXPECT_FLOAT_EQ (numberOf ("88888888888888888888 %").font.getHeight(), 0.55f * unshrunk);
}

// The accent is deliberately vivid so the test shows which inks come from the state and which from
// the accent. The pressed value on glass and raised is the accent moved 35 % toward white; on
// pearl it is the accent darkened.
TEST (KnobLayoutTest, InksFollowTheStateWhateverTheAccent)
{
    const auto fonts = briselkit::KitFonts::embedded();
    const juce::Colour accent { 0xffe040ff };
    const auto lightened = accent.interpolatedWith (juce::Colours::white, 0.35f);
    struct Case
    {
        const char* name;
        Finish finish;
        State state;
        juce::Colour insideInk;
        juce::Colour title, value, caption;
    };
    const Case cases[] = {
        { "pearl", Finish::pearl, {}, pearlInside, inks.ink, pearlInside, inks.inkSoft },
        { "pearl disabled",
          Finish::pearl,
          { false, false, true },
          pearlInside,
          inks.inkMuted,
          inks.inkMuted,
          inks.inkSoft },
        { "pearl pressed", Finish::pearl, { true, true }, pearlInside, inks.ink, accent.darker (0.45f), inks.inkSoft },
        { "glass pressed", Finish::glass, { true, true }, inks.ink, inks.ink, lightened, inks.inkSoft },
        { "raised pressed", Finish::raised, { true, true }, inks.ink, inks.ink, lightened, inks.inkSoft },
        { "flat disabled", Finish::flat, { false, false, true }, inks.ink, inks.inkMuted, inks.inkMuted, inks.inkSoft },
        { "outline", Finish::outline, {}, inks.ink, inks.ink, inks.ink, inks.inkSoft },
        { "glass, transparent inside ink",
          Finish::glass,
          { true, true },
          juce::Colours::transparentBlack,
          inks.ink,
          lightened,
          inks.inkSoft },
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.name);
        const auto layout =
            briselkit::knobLayout (fonts, c.finish, KnobSize::large, { 115, 103 }, 150,
                                   { "Crush", "35 %", "Drive", "Clean", "Crushed" }, c.state, accent, c.insideInk);
        // Raised and flat draw no text inside the dial. Their value stays one item under it, so
        // their layout has one item fewer: 5 against 6.
        const bool inside = c.finish != Finish::raised && c.finish != Finish::flat;
        ASSERT_EQ (layout.size(), inside ? 6u : 5u);
        EXPECT_EQ (layout[0].colour, c.title);
        EXPECT_EQ (layout[1].colour, c.value);
        EXPECT_EQ (layout[inside ? 3 : 2].colour, c.caption);
        EXPECT_EQ (layout.back().colour, inks.inkSoft); // end labels stay soft
        // Outline numbers draw without a halo; the raised value sits under the dial.
        EXPECT_EQ (layout[1].halo, c.finish != Finish::outline);
        if (!inside)
        {
            // Under the dial means the centre plus half the size plus 3: 103 + 75 + 3 = 181.
            EXPECT_FLOAT_EQ (layout[1].area.getY(), 103 + 75 + 3);
        }
    }
}

TEST (KnobLayoutTest, OutlineNumbersScaleWithTheDialAndGlassPearlWithItsWindow)
{
    const auto fonts = briselkit::KitFonts::embedded();
    const auto numberHeight = [&] (Finish finish)
    {
        return briselkit::knobLayout (fonts, finish, KnobSize::large, { 115, 103 }, 150, { {}, "7", {}, {}, {} }, {},
                                      brisel::palette().accent, inks.ink)[0]
            .font.getHeight();
    };
    // Outline ties the number to the whole dial: 150 × 0.17 = 25.5. Glass pearl ties it to the
    // window radius instead of the body.
    EXPECT_FLOAT_EQ (numberHeight (Finish::outline), 150 * 0.17f);
    const auto window = briselkit::KnobGeometry::make (Finish::glassPearl, 150, KnobSize::large).windowRadius;
    EXPECT_FLOAT_EQ (numberHeight (Finish::glassPearl), window * 0.40f);
}

// A live knob feeds its value and caption functions into the layout.
TEST (KnobLayoutTest, KnobsLayOutTheirCurrentValue)
{
    const auto fonts = briselkit::KitFonts::embedded();
    tslvkit::KitKnob crush (fonts, Finish::pearl, KnobSize::large, "Crush", brisel::palette().accent, { 792, 318 },
                            150);
    crush.setRange (0.0, 1.0);
    crush.setValue (0.7, juce::dontSendNotification);
    crush.valueText = [] (double v) { return juce::String (juce::roundToInt (v * 100)) + " %"; };
    crush.captionText = [] (double v) { return v > 0.6 ? "drive + bits" : "drive"; };
    // kitLayout feeds the current value through valueText and captionText. 0.7 gives "70 %", split
    // into "70" and "%", and, being above 0.6, the longer caption, upper-cased. No end labels were
    // set, so there are four items.
    const auto layout = crush.kitLayout();
    ASSERT_EQ (layout.size(), 4u);
    EXPECT_EQ (layout[0].text, "CRUSH");
    EXPECT_EQ (layout[1].text, "70");
    EXPECT_EQ (layout[2].text, "%");
    EXPECT_EQ (layout[3].text, "DRIVE + BITS");

    tslvkit::KitKnob mix (fonts, Finish::pearl, KnobSize::small, "Mix", brisel::palette().accent, { 178, 572 }, 22);
    mix.setRange (0.0, 1.0);
    mix.setValue (0.85, juce::dontSendNotification);
    mix.valueText = crush.valueText;
    // A disabled small knob dims its title to textDim; the value text still follows valueText.
    mix.setEnabled (false);
    const auto small = mix.kitLayout();
    ASSERT_EQ (small.size(), 2u);
    EXPECT_EQ (small[1].text, "85 %");
    EXPECT_EQ (small[0].colour, brisel::palette().textDim);
}
} // namespace
