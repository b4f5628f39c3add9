/*
 * Checks the host-facing text and parameter surface of five effect units: defaults, display texts,
 * labels, names, capability answers, program names and the chunk round trip. Each test builds a
 * fresh unit by name through aw::create with testKey, sets and reads parameters through the Effect
 * wrapper, and reaches the unit's own text getters through surfaceOf. Text buffers pre-filled with
 * 'x' show exactly how many bytes each call wrote, terminator or zero padding included. No state
 * is shared between tests.
 */
#include "EffectTestSupport.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <cstring>
#include <string>

using namespace effects_test;

namespace
{
// Tries each hosted unit type in turn with a pointer cast; the last case uses a reference cast, so
// an effect of none of these five types throws std::bad_cast instead of returning null.
aw::AudioEffectX& surfaceOf (aw::Effect& effect)
{
    if (auto* h = dynamic_cast<aw::Hosted<aw::fx_StereoDoubler::StereoDoubler>*> (&effect))
        return h->unit();
    if (auto* h = dynamic_cast<aw::Hosted<aw::fx_Distortion::Distortion>*> (&effect))
        return h->unit();
    if (auto* h = dynamic_cast<aw::Hosted<aw::fx_DeRez3::DeRez3>*> (&effect))
        return h->unit();
    if (auto* h = dynamic_cast<aw::Hosted<aw::fx_Air3::Air3>*> (&effect))
        return h->unit();
    return dynamic_cast<aw::Hosted<aw::fx_Pressure4::Pressure4>&> (effect).unit();
}

/** A text buffer pre-filled with 'x', so what a call leaves alone shows. */
struct Text
{
    // Eighty bytes leave room for the 64 zero-padded name bytes checked below plus untouched bytes
    // after them.
    char bytes[80];
    Text() { std::memset (bytes, 'x', sizeof (bytes)); }
    // strnlen stops at the buffer end, so a call that wrote no terminator gives all 80 'x' instead
    // of reading past the array.
    std::string str() const { return std::string (bytes, strnlen (bytes, sizeof (bytes))); }
};

struct UnitCase
{
    const char* name;
    std::vector<float> defaults;
    std::vector<std::string> displays; // of the defaults
    std::vector<std::string> labels;
};

// Pressure4's labels are a single space, not empty; Distortion's second display is a curve name,
// not a number.
const UnitCase unitCases[] = {
    { "StereoDoubler", { 0.6f, 0.6f }, { "0.20", "0.60" }, { "", "" } },
    { "Distortion", { 0.5f, 0.5f, 0.5f, 1.0f }, { "0.00", "Spiral", "0.00", "1.00" }, { "dB", "", "dB", "" } },
    { "DeRez3", { 1.0f, 1.0f, 1.0f }, { "1.00", "1.00", "1.00" }, { "", "", "" } },
    { "Air3", { 0.5f, 0.5f }, { "0.50", "0.50" }, { "", "" } },
    { "Pressure4", { 0.0f, 0.2f, 1.0f, 1.0f }, { "0.00", "0.20", "1.00", "1.00" }, { " ", " ", " ", " " } },
};
} // namespace

TEST (AudioEffectXSurface, DefaultsDisplaysAndLabels)
{
    for (const auto& c : unitCases)
    {
        SCOPED_TRACE (c.name);
        auto effect = aw::create (c.name, testKey);
        auto& unit = surfaceOf (*effect);
        EXPECT_EQ (unit.sampleRate, 44100.0f);
        ASSERT_EQ (unit.numParams, (int) c.defaults.size());

        for (int i = 0; i < unit.numParams; ++i)
        {
            EXPECT_EQ (effect->getParameter (i), c.defaults[(size_t) i]);
            EXPECT_EQ (effect->parameterDisplay (i), c.displays[(size_t) i]);

            Text label;
            unit.getParameterLabel (i, label.bytes);
            EXPECT_EQ (label.str(), c.labels[(size_t) i]);
            // Byte 8 zero and byte 9 still 'x' means the label call wrote at most eight characters
            // plus its terminator and nothing beyond.
            EXPECT_EQ (label.bytes[8], 0);
            EXPECT_EQ (label.bytes[9], 'x');
        }
    }
}

TEST (AudioEffectXSurface, ShortTextsStopAtEightCharacters)
{
    auto pressure = aw::create ("Pressure4", testKey);
    auto& unit = surfaceOf (*pressure);

    Text name;
    unit.getParameterName (0, name.bytes); // "Pressure" fills all eight
    EXPECT_EQ (name.str(), "Pressure");
    EXPECT_EQ (name.bytes[9], 'x');

    Text untouched;
    // Index 4 is one past Pressure4's four parameters and -1 is below them; neither the name,
    // display nor label call writes anything for them.
    unit.getParameterName (4, untouched.bytes);
    unit.getParameterDisplay (4, untouched.bytes);
    unit.getParameterLabel (-1, untouched.bytes);
    EXPECT_EQ (untouched.bytes[0], 'x');

    // "%.2f" gives nine characters here; the display keeps the first eight.
    pressure->setParameter (1, 123456.789f);
    EXPECT_EQ (pressure->getParameter (1), 123456.789f); // stored unclamped
    EXPECT_EQ (pressure->parameterDisplay (1), "123456.7");
    pressure->setParameter (2, 0.0f);
    EXPECT_EQ (pressure->parameterDisplay (2), "-1.00"); // Mewiness shows value * 2 - 1

    auto drive = aw::create ("Distortion", testKey);
    struct ModeCase
    {
        float value;
        const char* shown;
    };
    // Mode 0.2 still shows Density while 0.2001 shows Drive, and -0.1 still shows Density, but
    // -0.3 and 1.5 show empty text.
    for (const auto& m : { ModeCase { 0.0f, "Density" }, ModeCase { 0.2f, "Density" }, ModeCase { 0.2001f, "Drive" },
                           ModeCase { 0.7f, "Mojo" }, ModeCase { 1.0f, "Dyno" }, ModeCase { -0.1f, "Density" },
                           ModeCase { -0.3f, "" }, ModeCase { 1.5f, "" } })
    {
        drive->setParameter (1, m.value);
        EXPECT_EQ (drive->parameterDisplay (1), m.shown) << m.value;
    }
    drive->setParameter (0, 0.0f);
    drive->setParameter (2, 1.0f);
    // Input and Output display in dB across -12 to +12, so 0 shows -12.00 and 1 shows 12.00.
    EXPECT_EQ (drive->parameterDisplay (0), "-12.00");
    EXPECT_EQ (drive->parameterDisplay (2), "12.00");
}

TEST (AudioEffectXSurface, NamesVendorAndCapabilities)
{
    for (const auto& c : unitCases)
    {
        SCOPED_TRACE (c.name);
        auto effect = aw::create (c.name, testKey);
        auto& unit = surfaceOf (*effect);

        Text effectName, product, vendor;
        EXPECT_TRUE (unit.getEffectName (effectName.bytes));
        EXPECT_TRUE (unit.getProductString (product.bytes));
        EXPECT_TRUE (unit.getVendorString (vendor.bytes));
        EXPECT_EQ (effectName.str(), c.name);
        EXPECT_EQ (product.str(), std::string ("airwindows ") + c.name);
        EXPECT_EQ (vendor.str(), "airwindows");
        for (const auto* text : { &effectName, &product, &vendor })
        {
            EXPECT_EQ (text->bytes[63], 0); // zero-padded to 64
            EXPECT_EQ (text->bytes[64], 0);
            EXPECT_EQ (text->bytes[65], 'x');
        }

        EXPECT_EQ (unit.getPlugCategory(), 1);
        EXPECT_EQ (unit.getVendorVersion(), 1000);

        // canDo takes non-const text, hence the arrays; the three supported features answer 1 and
        // MIDI input answers -1.
        char insert[] = "plugAsChannelInsert", send[] = "plugAsSend", stereo[] = "x2in2out",
             midi[] = "receiveVstMidiEvent";
        EXPECT_EQ (unit.canDo (insert), 1);
        EXPECT_EQ (unit.canDo (send), 1);
        EXPECT_EQ (unit.canDo (stereo), 1);
        EXPECT_EQ (unit.canDo (midi), -1);
    }
}

TEST (AudioEffectXSurface, ProgramNameKeepsTwentyFourCharacters)
{
    auto effect = aw::create ("Air3", testKey);
    auto& unit = surfaceOf (*effect);

    Text name;
    unit.getProgramName (name.bytes);
    EXPECT_EQ (name.str(), "Default");

    char longName[] = "A very long program name that goes on";
    unit.setProgramName (longName);
    Text cut;
    unit.getProgramName (cut.bytes);
    // The stored name keeps 24 characters; byte 24 holds the terminator and byte 25 stays 'x'.
    EXPECT_EQ (cut.str(), "A very long program name");
    EXPECT_EQ (cut.bytes[25], 'x');
}

TEST (AudioEffectXSurface, ChunkRoundTripClampsOnTheWayIn)
{
    auto effect = aw::create ("Distortion", testKey);
    auto& unit = surfaceOf (*effect);
    effect->setParameter (0, 0.25f);
    effect->setParameter (3, 1.5f);

    void* data = nullptr;
    // Sixteen bytes are four floats, one per Distortion parameter in order; the 1.5 set above goes
    // out unclamped, and the test releases the returned buffer with std::free.
    ASSERT_EQ (unit.getChunk (&data, false), 16);
    const auto* values = static_cast<const float*> (data);
    EXPECT_EQ (values[0], 0.25f);
    EXPECT_EQ (values[1], 0.5f);
    EXPECT_EQ (values[3], 1.5f);
    std::free (data);

    float incoming[4] { -0.5f, 0.75f, 2.0f, 0.125f };
    // On the way in each value is clamped to 0..1: -0.5 becomes 0 and 2.0 becomes 1, while 0.75
    // and 0.125 pass unchanged.
    EXPECT_EQ (unit.setChunk (incoming, 0, true), 0); // size not consulted
    EXPECT_EQ (effect->getParameter (0), 0.0f);
    EXPECT_EQ (effect->getParameter (1), 0.75f);
    EXPECT_EQ (effect->getParameter (2), 1.0f);
    EXPECT_EQ (effect->getParameter (3), 0.125f);
}
