/*
 * Checks the effect registry: the listed names, exact name lookup, each unit's name, seed and
 * parameter names, and queries with out-of-range indices. It also checks that replacing a factory
 * changes only instances made afterwards, and that reset() leaves a used instance producing the
 * same output as a new one. The registry is shared process state, so the re-registration test puts
 * the real Distortion factory back before it finishes.
 */
#include "EffectTestSupport.h"

#include <gtest/gtest.h>

using namespace effects_test;

TEST (EffectRegistry, ListsTheFiveUnitsInByteOrder)
{
    // The whole vector is compared, so both the order and the count of five must match.
    EXPECT_EQ (aw::available(),
               (std::vector<std::string> { "Air3", "DeRez3", "Distortion", "Pressure4", "StereoDoubler" }));
}

TEST (EffectRegistry, NamesMatchExactly)
{
    // Lookup is case- and whitespace-sensitive, and an empty name yields null rather than
    // throwing.
    EXPECT_EQ (aw::create ("distortion", testKey), nullptr);
    EXPECT_EQ (aw::create ("Distortion ", testKey), nullptr);
    EXPECT_EQ (aw::create ("", testKey), nullptr);
    EXPECT_NE (aw::create ("Distortion", testKey), nullptr);
}

TEST (EffectRegistry, EachUnitCarriesItsNameSeedAndParameters)
{
    struct Case
    {
        const char* name;
        std::vector<std::string> parameters;
    };
    const Case cases[] = {
        { "StereoDoubler", { "Detune", "Dry/Wet" } },
        { "Distortion", { "Input", "Mode", "Output", "Dry/Wet" } },
        { "DeRez3", { "Rate", "Rez", "Dry/Wet" } },
        { "Air3", { "Air", "Gnd" } },
        { "Pressure4", { "Pressure", "Speed", "Mewiness", "Output G" } },
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.name);
        auto effect = aw::create (c.name, testKey);
        ASSERT_NE (effect, nullptr);
        EXPECT_STREQ (effect->name(), c.name);
        // The seed is derived from the requested name together with the key, so each unit gets a
        // different one under the same test key.
        EXPECT_EQ (effect->seed(), aw::seedFor (c.name, testKey));
        ASSERT_EQ (effect->numParameters(), (int) c.parameters.size());
        for (int i = 0; i < effect->numParameters(); ++i)
            EXPECT_EQ (effect->parameterName (i), c.parameters[(size_t) i]);

        // Out of range: nothing written, nothing stored.
        EXPECT_EQ (effect->parameterName (7), "");
        EXPECT_EQ (effect->parameterDisplay (7), "");
        EXPECT_EQ (effect->parameterName (-1), "");
        EXPECT_EQ (effect->getParameter (7), 0.0f);
    }
}

TEST (EffectRegistry, ReRegistrationAffectsOnlyLaterInstances)
{
    auto before = aw::create ("Distortion", testKey);

    int madeByReplacement = 0;
    aw::detail::registerEffect ("Distortion",
                                [&madeByReplacement] (std::uint64_t seed)
                                {
                                    ++madeByReplacement;
                                    return aw::Hosted<aw::fx_Air3::Air3>::make (seed);
                                });

    auto after = aw::create ("Distortion", testKey);
    // The real factory is restored straight after the one create, so the last create in this test
    // and every later test get the genuine unit.
    aw::detail::register_Distortion(); // put the real factory back for the other tests

    EXPECT_EQ (madeByReplacement, 1);
    EXPECT_STREQ (after->name(), "Air3");
    // The seed is taken from the name that was asked for, not from the name of the unit that was
    // built.
    EXPECT_EQ (after->seed(), aw::seedFor ("Distortion", testKey)); // seeded for the name asked for
    EXPECT_STREQ (before->name(), "Distortion");
    EXPECT_EQ (before->numParameters(), 4);
    // Registering a name that already exists replaces its factory instead of adding an entry.
    EXPECT_EQ (aw::available().size(), 5u);
    EXPECT_STREQ (aw::create ("Distortion", testKey)->name(), "Distortion");
}

TEST (EffectRegistry, ResetEqualsANewInstanceSampleForSample)
{
    struct Case
    {
        const char* name;
        double sampleRate;
        std::vector<float> parameters;
    };
    // Rates where each unit's rate-dependent paths run: the doubler's stepped frames at 96 kHz,
    // Distortion's averaging after the curve at 192 kHz.
    const Case cases[] = {
        { "StereoDoubler", 96000.0, { 0.9f, 0.8f } },
        { "StereoDoubler", 44100.0, { 0.1f, 1.0f } },
        { "Distortion", 192000.0, { 0.8f, 0.3f, 0.4f, 0.7f } },
        { "DeRez3", 48000.0, { 0.4f, 0.3f, 0.8f } },
        { "Air3", 48000.0, { 0.9f, 0.3f } },
        { "Pressure4", 44100.0, { 0.7f, 0.4f, 0.2f, 0.9f } },
    };
    const auto input = testSignal (3000);

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.name);
        for (const bool doublePath : { false, true })
        {
            auto used = makeUnit (c.name, c.sampleRate, c.parameters);
            if (doublePath)
                runPath<double> (*used, input);
            else
                runPath<float> (*used, input);
            // Reset comes after a full 3000-frame run, so every state (rings, filters, dither) has
            // moved away from its initial value.
            used->reset();

            auto fresh = makeUnit (c.name, c.sampleRate, c.parameters);
            EXPECT_EQ (used->seed(), fresh->seed());
            for (int i = 0; i < fresh->numParameters(); ++i)
                EXPECT_EQ (used->getParameter (i), fresh->getParameter (i));

            // Both instances see the same signal in the same call sizes, so exact vector equality
            // also requires the dither sequences to restart identically.
            const auto afterReset = doublePath ? runPath<double> (*used, input) : runPath<float> (*used, input);
            const auto fromNew = doublePath ? runPath<double> (*fresh, input) : runPath<float> (*fresh, input);
            EXPECT_EQ (afterReset.left, fromNew.left);
            EXPECT_EQ (afterReset.right, fromNew.right);
        }
    }
}
