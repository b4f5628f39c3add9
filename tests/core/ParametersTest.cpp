/*
 * Checks how parameters turn into text and back, and how the processor's raw parameter values
 * become a TessixSettings. Caption helpers in TSLVParams are compared with fixed strings. Each
 * host-facing parameter's getText and getValueForText are round-tripped through a TSLVProcessor,
 * and texts that are not finite numbers must give a finite value: either the default or the
 * nearest end. readSettings is fed raw atomics directly to check rounding, clamping, thresholds
 * and the fallback to field initialisers.
 */
#include "Parameters.h"
#include "PluginProcessor.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>

namespace
{
// Floats are compared with EXPECT_FLOAT_EQ, which allows a few ULPs of difference. Ints, enums and
// bools must match exactly.
void expectSameSettings (const tslv::TessixSettings& actual, const tslv::TessixSettings& expected)
{
    EXPECT_FLOAT_EQ (actual.snap, expected.snap);
    EXPECT_EQ (actual.pitch, expected.pitch);
    EXPECT_FLOAT_EQ (actual.squeak, expected.squeak);
    EXPECT_FLOAT_EQ (actual.crush, expected.crush);
    EXPECT_FLOAT_EQ (actual.shine, expected.shine);
    EXPECT_EQ (actual.key, expected.key);
    EXPECT_EQ (actual.scale, expected.scale);
    EXPECT_EQ (actual.doubler, expected.doubler);
    EXPECT_FLOAT_EQ (actual.mix, expected.mix);
    EXPECT_FLOAT_EQ (actual.input, expected.input);
    EXPECT_FLOAT_EQ (actual.output, expected.output);
    EXPECT_EQ (actual.bypass, expected.bypass);
}

// Function is deduced from the callable, but Argument must be given explicitly because a braced
// list cannot deduce it. Each failure names the argument that produced it.
template <typename Argument, typename Function>
void expectTexts (Function function, std::initializer_list<std::pair<Argument, const char*>> cases)
{
    for (const auto& [argument, expected] : cases)
        EXPECT_EQ (function (argument), juce::String (expected)) << "argument " << argument;
}
} // namespace

TEST (ParameterTexts, CaptionsFollowTheirRules)
{
    // Pitch is an index into six steps. Indices outside 0 to 5 clamp to the ends, so -3 reads as
    // index 0 and 9 as index 5.
    expectTexts<int> (TSLVParams::pitchText, { { -3, "-12 ST" },
                                               { 0, "-12 ST" },
                                               { 1, "-5 ST" },
                                               { 2, "0 ST" },
                                               { 4, "+7 ST" },
                                               { 5, "+12 ST" },
                                               { 9, "+12 ST" } });
    // Out-of-range indices clamp here too: -1 names the lowest step and 7 the highest.
    expectTexts<int> (TSLVParams::pitchName, { { -1, "OCTAVE DOWN" },
                                               { 1, "FOURTH DOWN" },
                                               { 2, "AS SUNG" },
                                               { 3, "FOURTH UP" },
                                               { 4, "FIFTH UP" },
                                               { 7, "OCTAVE UP" } });
    // Values are shown with one decimal and an explicit plus sign. -0.04 rounds to zero and is
    // shown without a minus.
    expectTexts<float> (TSLVParams::squeakText, { { 3.0f, "+3.0 ST" },
                                                  { -2.46f, "-2.5 ST" },
                                                  { 0.04f, "0.0 ST" },
                                                  { -0.04f, "0.0 ST" },
                                                  { 12.0f, "+12.0 ST" },
                                                  { -6.0f, "-6.0 ST" } });
    // Snap at or very near 1 reads as HARD. Below that the glide time grows as snap falls: 0.5
    // gives 150 ms and 0 gives 600 ms, and values under 0 are held at 600.
    expectTexts<float> (TSLVParams::snapName, { { 1.0f, "HARD" },
                                                { 0.995f, "HARD" },
                                                { 0.99f, "1 MS GLIDE" },
                                                { 0.935f, "3 MS GLIDE" },
                                                { 0.5f, "150 MS GLIDE" },
                                                { 0.0f, "600 MS GLIDE" },
                                                { -1.0f, "600 MS GLIDE" } });
    // There are three bands: close to zero is CLEAN, up to 0.6 is DRIVE, and above 0.6 is DRIVE +
    // BITS.
    expectTexts<float> (TSLVParams::crushName, { { 0.0f, "CLEAN" },
                                                 { 0.0005f, "CLEAN" },
                                                 { 0.3f, "DRIVE" },
                                                 { 0.6f, "DRIVE" },
                                                 { 0.61f, "DRIVE + BITS" },
                                                 { 1.0f, "DRIVE + BITS" } });
}

// Each plain value is normalised, shown with getText, and the text parsed back must land within
// 1e-5 of the plain value. This way the host's display and typed entry agree.
TEST (ParameterTexts, HostTextsRoundTrip)
{
    TSLVProcessor processor;
    struct Case
    {
        const char* id;
        float plain;
        const char* text;
    };
    const Case cases[] {
        { "snap", 1.0f, "100 %" },        { "crush", 0.35f, "35 %" },     { "mix", 0.7f, "70 %" },
        { "squeak", 3.0f, "+3.0 st" },    { "squeak", -2.0f, "-2.0 st" }, { "input", 3.5f, "+3.5 dB" },
        { "output", -24.0f, "-24.0 dB" }, { "input", 0.0f, "0.0 dB" },
    };
    for (const auto& c : cases)
    {
        auto* p = processor.parameters.getParameter (c.id);
        ASSERT_NE (p, nullptr) << c.id;
        const float normalised = p->convertTo0to1 (c.plain);
        // Host texts use lower-case units such as st, unlike the upper-case captions tested above.
        EXPECT_EQ (p->getText (normalised, 0), c.text) << c.id;
        EXPECT_NEAR (p->convertFrom0to1 (p->getValueForText (c.text)), c.plain, 1.0e-5f) << c.text;
    }
}

TEST (ParameterTexts, TextsThatAreNotNumbersGiveTheDefaultOrTheNearestEnd)
{
    TSLVProcessor processor;
    struct Case
    {
        const char* id;
        const char* text;
        float plain;
    };
    // A NaN in any spelling gives the default (squeak 3, crush 0.35). Infinities and overflowing
    // exponents give the nearest end (squeak 12 or -6, output 24 or -24). An exponent that
    // underflows gives 0.
    const Case cases[] {
        { "squeak", "nan", 3.0f },
        { "squeak", "-nan st", 3.0f },
        { "squeak", "inf", 12.0f },
        { "squeak", "-inf", -6.0f },
        { "crush", "nan %", 0.35f },
        { "snap", "Infinity", 1.0f },
        { "mix", "-inf %", 0.0f },
        { "input", "NaN dB", 0.0f },
        { "output", "1e999", 24.0f },
        // An exponent long enough to overflow the library's reader is held first.
        { "output", "-1e9999999999 dB", -24.0f },
        { "output", "1e-9999999999", 0.0f },
    };
    for (const auto& c : cases)
    {
        auto* p = processor.parameters.getParameter (c.id);
        ASSERT_NE (p, nullptr) << c.id;
        // getValueForText returns a normalised value. It must be finite before convertFrom0to1 is
        // compared, so a NaN stops the case here.
        const auto normalised = p->getValueForText (c.text);
        ASSERT_TRUE (std::isfinite (normalised)) << c.id << " " << c.text;
        EXPECT_NEAR (p->convertFrom0to1 (normalised), c.plain, 1.0e-5f) << c.id << " " << c.text;
        // The shown text must never be a NaN spelled with the parameter's unit.
        EXPECT_NE (p->getText (normalised, 0), "nan st");
    }
}

TEST (ParameterTexts, ChoiceListsShowReadableWords)
{
    TSLVProcessor processor;
    auto* scale = dynamic_cast<juce::AudioParameterChoice*> (processor.parameters.getParameter ("scale"));
    auto* pitch = dynamic_cast<juce::AudioParameterChoice*> (processor.parameters.getParameter ("pitch"));
    auto* key = dynamic_cast<juce::AudioParameterChoice*> (processor.parameters.getParameter ("key"));
    ASSERT_TRUE (scale && pitch && key);
    // Joining the choices with '|' checks both their order and their spelling in one comparison.
    EXPECT_EQ (scale->choices.joinIntoString ("|"),
               "Chromatic|Major|Minor|Harm minor|Mel minor|Dorian|Phrygian|Lydian|Mixolydian|Locrian|"
               "Maj penta|Min penta|Blues");
    EXPECT_EQ (pitch->choices.joinIntoString ("|"), "-12 st|-5 st|0 st|+5 st|+7 st|+12 st");
    EXPECT_EQ (key->choices.joinIntoString ("|"), "C|C#|D|D#|E|F|F#|G|G#|A|A#|B");
}

TEST (ReadSettings, RoundsClampsAndThresholdsRawValues)
{
    TSLVProcessor processor;
    // Values are stored straight into the parameter atomics, skipping the normalising and clamping
    // the parameter objects do. This lets readSettings see out-of-range and fractional values.
    auto raw = [&] (const char* id) { return processor.parameters.getRawParameterValue (id); };

    struct Case
    {
        float pitch, key, scale, doubler, bypass;
        int expectedPitch, expectedKey, expectedScale;
        bool expectedDoubler, expectedBypass;
    };
    // Pitch 2.5 becomes 2 and key 3.5 becomes 4, so halves go to the even neighbour. Key 11.6
    // rounds to 12 and then clamps to 11, and 7 or 13 clamp to the top. A boolean turns on only
    // above 0.5: doubler 0.5 stays off while bypass 0.51 is on.
    const Case cases[] {
        { 2.5f, 11.6f, 12.4f, 0.5f, 0.51f, 2, 11, 12, false, true },
        { 7.0f, -3.0f, 13.0f, 1.0f, 0.0f, 5, 0, 12, true, false },
        { -1.0f, 3.5f, 0.4f, 0.0f, 1.0f, 0, 4, 0, false, true },
    };
    for (const auto& c : cases)
    {
        raw ("pitch")->store (c.pitch);
        raw ("key")->store (c.key);
        raw ("scale")->store (c.scale);
        // The doubler's parameter id is "double", not the field's name.
        raw ("double")->store (c.doubler);
        raw ("bypass")->store (c.bypass);
        const auto s = processor.readSettings();
        EXPECT_EQ (s.pitch, c.expectedPitch);
        EXPECT_EQ (s.key, c.expectedKey);
        EXPECT_EQ (s.scale, c.expectedScale);
        EXPECT_EQ (s.doubler, c.expectedDoubler);
        EXPECT_EQ (s.bypass, c.expectedBypass);
    }
}

TEST (ReadSettings, NonFiniteRawValuesFallBackToTheFieldInitialisers)
{
    TSLVProcessor processor;
    const float nan = std::numeric_limits<float>::quiet_NaN();
    const float inf = std::numeric_limits<float>::infinity();
    // Every host parameter is set to NaN, then input and output get infinities of both signs.
    // readSettings must ignore all of them and return a default-constructed TessixSettings.
    for (const auto* id : TSLVParams::hostOrder)
        processor.parameters.getRawParameterValue (id)->store (nan);
    processor.parameters.getRawParameterValue ("input")->store (inf);
    processor.parameters.getRawParameterValue ("output")->store (-inf);

    expectSameSettings (processor.readSettings(), tslv::TessixSettings {});
}

TEST (ReadSettings, DefaultsMatchTheParameterDefaults)
{
    TSLVProcessor processor;
    // This holds only while each field initialiser equals its parameter's default.
    expectSameSettings (processor.readSettings(), tslv::TessixSettings {});
}
