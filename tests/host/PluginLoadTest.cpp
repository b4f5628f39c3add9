/*
 * Checks, through a hosted instance from the shared fixture, what a host reads from the plug-in:
 * its description, the order of its parameters, the text each shows for a value and the value each
 * takes back from a text, its programs, and which bus layouts it accepts. Each test uses the
 * fixture's plugin pointer. Parameters are found by display name through hosted::parameter, and
 * each lookup is asserted non-null before use. The tables pair a normalised value with the text
 * shown at it.
 */
#include "HostedPluginTest.h"

#include <gtest/gtest.h>

#include <cmath>

namespace
{
using HostedPluginTest = hosted::PluginTest;

// One table row: a parameter's display name, a normalised value in 0..1, and the text expected at
// that value.
struct ParameterRow
{
    const char* name;
    float normalised;
    const char* text;
};
} // namespace

TEST_F (HostedPluginTest, IdentityMatchesTheProduct)
{
    const auto description = plugin->getPluginDescription();
    EXPECT_EQ (description.name, "Corvanth Tessaline Vocal Effect Free Demo");
    EXPECT_EQ (description.manufacturerName, "Orlen Sound");
    EXPECT_EQ (description.version, "1.0.0");
    EXPECT_TRUE (description.category.contains ("Pitch Shift")) << description.category;
    EXPECT_FALSE (description.isInstrument);
    EXPECT_TRUE (plugin->acceptsMidi());
    EXPECT_FALSE (plugin->producesMidi());
    EXPECT_TRUE (plugin->hasEditor());
}

TEST_F (HostedPluginTest, ParametersInHostOrderWithTheirTexts)
{
    // The VST3 wrapper may add its own program parameter after ours; ours come first.
    const juce::StringArray expected { "Snap",   "Pitch",       "Squeak", "Crush", "Shine",  "Key",   "Scale",
                                       "Double", "Low Latency", "Mix",    "Input", "Output", "Bypass" };
    const auto& params = plugin->getParameters();
    // An assertion, so a shorter list ends the test before params[i] reads past its end.
    ASSERT_GE (params.size(), expected.size());
    for (int i = 0; i < expected.size(); ++i)
        EXPECT_EQ (params[i]->getName (100), expected[i]) << "index " << i;

    // Input's value spans -24 to +24 dB over 0..1 (Output at 0 reads -24.0 dB), so +3.5 dB sits at
    // (3.5 + 24) / 48, about 0.573.
    const ParameterRow rows[] {
        { "Snap", 1.0f, "100 %" },
        { "Pitch", 1.0f, "+12 st" },
        { "Pitch", 0.0f, "-12 st" },
        { "Squeak", 0.5f, "+3.0 st" },
        { "Crush", 0.35f, "35 %" },
        { "Scale", 3.0f / 12.0f, "Harm minor" },
        { "Scale", 10.0f / 12.0f, "Maj penta" },
        { "Key", 1.0f / 11.0f, "C#" },
        { "Input", (3.5f + 24.0f) / 48.0f, "+3.5 dB" },
        { "Output", 0.0f, "-24.0 dB" },
        { "Mix", 0.7f, "70 %" },
    };
    for (const auto& row : rows)
    {
        auto* p = hosted::parameter (*plugin, row.name);
        ASSERT_NE (p, nullptr) << row.name;
        EXPECT_EQ (p->getText (row.normalised, 100), row.text) << row.name << " at " << row.normalised;
    }
}

TEST_F (HostedPluginTest, TextsTurnBackIntoTheirValues)
{
    // Squeak spans -6 to +12 st over 0..1: -2.0 st gives 4 / 18, about 0.222, and 0.5 in the table
    // above gives -6 + 9 = +3.0 st.
    const ParameterRow rows[] {
        { "Crush", 0.35f, "35 %" },
        { "Input", (3.5f + 24.0f) / 48.0f, "+3.5 dB" },
        { "Squeak", (-2.0f + 6.0f) / 18.0f, "-2.0 st" },
        { "Mix", 1.0f, "100 %" },
    };
    for (const auto& row : rows)
    {
        auto* p = hosted::parameter (*plugin, row.name);
        ASSERT_NE (p, nullptr) << row.name;
        EXPECT_NEAR (p->getValueForText (row.text), row.normalised, 1.0e-5f) << row.text;
    }
}

TEST_F (HostedPluginTest, ProgramsAreTheFactoryPresets)
{
    // Asserted, so that program 13 below is in range.
    ASSERT_EQ (plugin->getNumPrograms(), 14);
    EXPECT_EQ (plugin->getProgramName (0), "Init");
    EXPECT_EQ (plugin->getProgramName (1), "Pitch / Nightcore Lead");
    EXPECT_EQ (plugin->getProgramName (13), "Mix / Clean Blend");
}

TEST_F (HostedPluginTest, AcceptsOnlyMatchingMonoOrStereoLayouts)
{
    const auto mono = juce::AudioChannelSet::mono();
    const auto stereo = juce::AudioChannelSet::stereo();
    struct Case
    {
        juce::AudioChannelSet in, out;
        bool accepted;
    };
    // Only the same mono or stereo set on both sides is accepted; mixed pairs and three-channel
    // sets are refused.
    const Case cases[] {
        { stereo, stereo, true },
        { mono, mono, true },
        { mono, stereo, false },
        { stereo, mono, false },
        { juce::AudioChannelSet::createLCR(), juce::AudioChannelSet::createLCR(), false },
    };
    for (const auto& c : cases)
    {
        juce::AudioProcessor::BusesLayout layout;
        layout.inputBuses.add (c.in);
        layout.outputBuses.add (c.out);
        EXPECT_EQ (plugin->checkBusesLayoutSupported (layout), c.accepted)
            << c.in.getDescription() << " -> " << c.out.getDescription();
    }
}
