#include "HostedPluginTest.h"
#include "support/MessageDispatch.h"
#include "support/WaitFor.h"

#include <gtest/gtest.h>

#include <functional>
#include <thread>
#include <tuple>
#include <vector>

// State, programs and MIDI mappings as a VST3 host sees them. The host wraps the
// plug-in's own state in its "VST3PluginState" document (component part in base64).
namespace
{
juce::MemoryBlock hostState (juce::AudioPluginInstance& plugin)
{
    juce::MemoryBlock block;
    plugin.getStateInformation (block);
    return block;
}

/** The plug-in's own state inside the host's document. */
juce::MemoryBlock componentState (const juce::MemoryBlock& host)
{
    const auto head = juce::AudioProcessor::getXmlFromBinary (host.getData(), (int) host.getSize());
    juce::MemoryBlock component;
    if (head != nullptr)
        if (auto* part = head->getChildByName ("IComponent"))
            component.fromBase64Encoding (part->getAllSubText());
    return component;
}

std::unique_ptr<juce::XmlElement> pluginXml (juce::AudioPluginInstance& plugin)
{
    const auto component = componentState (hostState (plugin));
    return juce::AudioProcessor::getXmlFromBinary (component.getData(), (int) component.getSize());
}

void setComponentState (juce::AudioPluginInstance& plugin, const juce::MemoryBlock& component)
{
    juce::XmlElement head ("VST3PluginState");
    head.createNewChildElement ("IComponent")->addTextElement (component.toBase64Encoding());
    juce::MemoryBlock block;
    juce::AudioProcessor::copyXmlToBinary (head, block);
    plugin.setStateInformation (block.getData(), (int) block.getSize());
}

void setPluginXml (juce::AudioPluginInstance& plugin, const juce::XmlElement& xml)
{
    juce::MemoryBlock component;
    juce::AudioProcessor::copyXmlToBinary (xml, component);
    setComponentState (plugin, component);
}

double paramValue (const juce::XmlElement& state, const juce::String& id)
{
    for (auto* p : state.getChildWithTagNameIterator ("PARAM"))
        if (p->getStringAttribute ("id") == id)
            return p->getDoubleAttribute ("value");
    return -1000.0;
}

juce::XmlElement* paramElement (juce::XmlElement& state, const juce::String& id)
{
    for (auto* p : state.getChildWithTagNameIterator ("PARAM"))
        if (p->getStringAttribute ("id") == id)
            return p;
    return nullptr;
}

/** A saved session: program 6, slot B live with slot A stored, two controllers mapped. */
std::unique_ptr<juce::XmlElement> sessionState (juce::AudioPluginInstance& plugin)
{
    auto xml = pluginXml (plugin);
    xml->setAttribute ("program", 6);
    paramElement (*xml, "crush")->setAttribute ("value", 0.75);
    paramElement (*xml, "key")->setAttribute ("value", 4);

    auto* maps = xml->createNewChildElement ("MIDI_MAPPINGS");
    for (auto [cc, ch, id] : { std::tuple { 74, 3, "mix" }, std::tuple { 1, 1, "snap" } })
    {
        auto* map = maps->createNewChildElement ("MAP");
        map->setAttribute ("cc", cc);
        map->setAttribute ("ch", ch);
        map->setAttribute ("param", id);
    }

    auto* compare = xml->getChildByName ("COMPARE");
    compare->setAttribute ("active", "B");
    auto* other = compare->createNewChildElement ("OTHER");
    other->setAttribute ("preset", "program:2");
    const char* ids[] { "snap",   "pitch",      "squeak", "crush", "shine",  "key",   "scale",
                        "double", "lowLatency", "mix",    "input", "output", "bypass" };
    for (auto* id : ids)
    {
        auto* p = other->createNewChildElement ("P");
        p->setAttribute ("id", id);
        p->setAttribute ("v", 0.25);
    }
    return xml;
}

using HostedStateTest = hosted::PluginTest;
} // namespace

TEST_F (HostedStateTest, SessionRestoresInAFreshInstanceAndReadsBackTheSameBytes)
{
    setPluginXml (*plugin, *sessionState (*plugin));
    const auto saved = hostState (*plugin);

    auto fresh = hosted::load();
    ASSERT_NE (fresh, nullptr);
    fresh->setStateInformation (saved.getData(), (int) saved.getSize());
    EXPECT_EQ (componentState (hostState (*fresh)), componentState (saved));
    EXPECT_EQ (hostState (*fresh), hostState (*fresh));

    const auto xml = pluginXml (*fresh);
    EXPECT_EQ (xml->getIntAttribute ("program"), 6);
    EXPECT_NEAR (paramValue (*xml, "crush"), 0.75, 1.0e-6);
    EXPECT_EQ (paramValue (*xml, "key"), 4.0);
    const auto* compare = xml->getChildByName ("COMPARE");
    EXPECT_EQ (compare->getStringAttribute ("active"), "B");
    ASSERT_NE (compare->getChildByName ("OTHER"), nullptr);
    EXPECT_EQ (compare->getChildByName ("OTHER")->getNumChildElements(), 13);
    EXPECT_EQ (compare->getChildByName ("OTHER")->getStringAttribute ("preset"), "program:2");
    ASSERT_NE (xml->getChildByName ("MIDI_MAPPINGS"), nullptr);
    EXPECT_EQ (xml->getChildByName ("MIDI_MAPPINGS")->getNumChildElements(), 2);
    EXPECT_NEAR (hosted::parameter (*fresh, "Crush")->getValue(), 0.75f, 1.0e-6f);

    // The restored mapping drives its parameter: controller 74 on channel 3 sets mix.
    fresh->prepareToPlay (48000.0, 256);
    juce::AudioBuffer<float> audio (2, 256);
    audio.clear();
    juce::MidiBuffer midi;
    midi.addEvent (juce::MidiMessage::controllerEvent (3, 74, 0), 0);
    fresh->processBlock (audio, midi);
    EXPECT_TRUE (test_support::waitFor ([&] { return paramValue (*pluginXml (*fresh), "mix") == 0.0; }));
    fresh->releaseResources();
}

TEST_F (HostedStateTest, DamagedAndOlderStatesRestoreAsFarAsTheyGo)
{
    const auto session = sessionState (*plugin);

    struct Case
    {
        const char* name;
        std::function<void (juce::XmlElement&)> edit;
        std::function<void (const juce::XmlElement&)> expect;
    };
    const Case cases[] {
        { "program 20", [] (juce::XmlElement& x) { x.setAttribute ("program", 20); },
          [] (const juce::XmlElement& s) { EXPECT_EQ (s.getIntAttribute ("program"), 0); } },
        { "missing COMPARE", [] (juce::XmlElement& x) { x.deleteAllChildElementsWithTagName ("COMPARE"); },
          [] (const juce::XmlElement& s)
          {
              const auto* compare = s.getChildByName ("COMPARE");
              EXPECT_EQ (compare->getStringAttribute ("active"), "A");
              EXPECT_EQ (compare->getNumChildElements(), 0);
          } },
        { "missing P entries",
          [] (juce::XmlElement& x)
          {
              auto* other = x.getChildByName ("COMPARE")->getChildByName ("OTHER");
              other->removeChildElement (other->getChildElement (3), true); // crush
          },
          [] (const juce::XmlElement& s)
          {
              const auto* other = s.getChildByName ("COMPARE")->getChildByName ("OTHER");
              ASSERT_EQ (other->getNumChildElements(), 13);
              EXPECT_NEAR (other->getChildElement (3)->getDoubleAttribute ("v"), 0.35, 1.0e-6); // crush's default
              EXPECT_NEAR (other->getChildElement (4)->getDoubleAttribute ("v"), 0.25, 1.0e-6);
          } },
        { "an older build without the output parameter",
          [] (juce::XmlElement& x) { x.removeChildElement (paramElement (x, "output"), true); },
          [] (const juce::XmlElement& s)
          {
              EXPECT_EQ (paramValue (s, "output"), 0.0);
              EXPECT_NEAR (paramValue (s, "crush"), 0.75, 1.0e-6);
          } },
        { "non-finite values", [] (juce::XmlElement& x) { paramElement (x, "mix")->setAttribute ("value", "nan"); },
          [] (const juce::XmlElement& s) { EXPECT_EQ (paramValue (s, "mix"), 1.0); } },
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.name);
        auto fresh = hosted::load();
        ASSERT_NE (fresh, nullptr);
        auto xml = std::make_unique<juce::XmlElement> (*session);
        paramElement (*xml, "mix")->setAttribute ("value", 0.5);
        paramElement (*xml, "output")->setAttribute ("value", -3.0);
        c.edit (*xml);
        setPluginXml (*fresh, *xml);
        c.expect (*pluginXml (*fresh));
    }
}

TEST_F (HostedStateTest, DataThatIsNotAStateIsIgnored)
{
    setPluginXml (*plugin, *sessionState (*plugin));
    const auto before = componentState (hostState (*plugin));
    ASSERT_GT (before.getSize(), 100u);

    juce::MemoryBlock noise (500);
    juce::Random (7).fillBitsRandomly (noise.getData(), noise.getSize());
    const juce::MemoryBlock truncated (before.getData(), before.getSize() / 2);
    juce::MemoryBlock deep (before.getData(), 8);
    const auto nested = juce::String::repeatedString ("<TessalineVocals>", 50000);
    deep.append (nested.toRawUTF8(), nested.getNumBytesAsUTF8());
    const auto length = (juce::uint32) nested.getNumBytesAsUTF8();
    deep.copyFrom (&length, 4, 4);

    for (const auto& [name, data] : { std::pair { "random bytes", noise }, std::pair { "truncated", truncated },
                                      std::pair { "deeply nested", deep } })
    {
        setComponentState (*plugin, data);
        EXPECT_EQ (componentState (hostState (*plugin)), before) << name;
    }
}

TEST_F (HostedStateTest, HostProgramsStepThroughTheFactoryPresets)
{
    ASSERT_EQ (plugin->getNumPrograms(), 14);
    // One characteristic plain value per program (the rest are covered by the unit tests).
    const std::tuple<int, const char*, const char*, double> rows[] {
        { 0, "Init", "crush", 0.35 },
        { 1, "Pitch / Nightcore Lead", "squeak", 6.0 },
        { 2, "Pitch / Pitched Choir", "shine", 0.8 },
        { 3, "Pitch / Pitched Sections", "crush", 0.0 },
        { 4, "Pitch / Deep Robot", "squeak", -4.0 },
        { 5, "Pitch / Fifth Up", "pitch", 4.0 },
        { 6, "Tune / Snap Only", "squeak", 0.0 },
        { 7, "Tune / Unpitched Hard Tune", "output", -0.6 },
        { 8, "Tune / Retune 3", "snap", 0.935 },
        { 9, "Formant / Chipmunk", "squeak", 7.2 },
        { 10, "Formant / Alien", "squeak", -6.0 },
        { 11, "Crush / Crushed Lead", "crush", 0.85 },
        { 12, "Shine / Squashed Polish", "output", 0.9 },
        { 13, "Mix / Clean Blend", "mix", 0.7 },
    };
    for (const auto& [index, name, id, value] : rows)
    {
        EXPECT_EQ (plugin->getProgramName (index), name);
        plugin->setCurrentProgram (index);
        EXPECT_EQ (plugin->getCurrentProgram(), index);
        const auto xml = pluginXml (*plugin);
        EXPECT_EQ (xml->getIntAttribute ("program"), index) << name;
        EXPECT_NEAR (paramValue (*xml, id), value, 1.0e-5) << name;
        EXPECT_EQ (paramValue (*xml, "key"), 0.0) << name;
    }
}

// A validator's round trip after the host has set every parameter, the program among them: the
// host reads the state and its own values, moves a parameter, restores the state, and must find
// its values again and read back the state it set, also after the next audio block. The program
// reaches the plug-in from the host's message thread at once, or from another thread with the
// host's next hand-over (the state read, an audio block, or its timer), and the host hears of the
// preset's values only from the plug-in.
TEST (HostedProgramAndState, ARestoreGivesBackTheStateAndValuesTheHostSawAfterAProgramChange)
{
    enum class Between
    {
        nothing,
        audioBlock,
        messageLoop
    };
    const std::tuple<const char*, bool, Between> cases[] {
        { "message thread", false, Between::nothing },
        { "message thread, audio block", false, Between::audioBlock },
        { "message thread, message loop", false, Between::messageLoop },
        { "other thread", true, Between::nothing },
        { "other thread, audio block", true, Between::audioBlock },
        { "other thread, message loop", true, Between::messageLoop },
    };
    constexpr int ourParameters = 13, programs = 14;

    for (const auto& [name, fromOtherThread, between] : cases)
    {
        auto plugin = hosted::load();
        ASSERT_NE (plugin, nullptr);
        hosted::prepare (*plugin, 48000.0, 256);
        const auto& params = plugin->getParameters();
        auto* program = hosted::parameter (*plugin, "Program");
        ASSERT_NE (program, nullptr);

        // Values no program has (every parameter at the bottom of its range, on its steps),
        // then "Tune / Retune 3" from the host.
        for (int i = 0; i < ourParameters; ++i)
            if (params[i]->getName (100) != "Bypass" && params[i]->getName (100) != "Low Latency")
                params[i]->setValue (0.0f);
        const auto setProgram = [program] { program->setValue (8.0f / (programs - 1)); };
        if (fromOtherThread)
            std::thread (setProgram).join();
        else
            setProgram();

        if (between == Between::audioBlock)
        {
            juce::AudioBuffer<float> audio (2, 256);
            audio.clear();
            juce::MidiBuffer midi;
            plugin->processBlock (audio, midi);
        }
        else if (between == Between::messageLoop)
        {
            juce::MessageManager::getInstance()->runDispatchLoopUntil (100);
        }

        const auto state = hostState (*plugin);
        std::vector<float> seen;
        for (int i = 0; i < ourParameters; ++i)
            seen.push_back (params[i]->getValue());
        EXPECT_NEAR (seen[0], 0.935f, 1.0e-6f) << name << ": the host sees the program's snap";

        hosted::parameter (*plugin, "Snap")->setValue (0.25f);
        plugin->setStateInformation (state.getData(), (int) state.getSize());

        for (int i = 0; i < ourParameters; ++i)
            EXPECT_NEAR (params[i]->getValue(), seen[(size_t) i], 1.0e-6f) << name << ": " << params[i]->getName (100);
        EXPECT_EQ (componentState (hostState (*plugin)), componentState (state)) << name;

        // Nothing the plug-in or the host kept from before the restore comes back over it: not
        // with the next audio block, not with the host's next hand-over.
        {
            juce::AudioBuffer<float> audio (2, 256);
            audio.clear();
            juce::MidiBuffer midi;
            plugin->processBlock (audio, midi);
        }
        juce::MessageManager::getInstance()->runDispatchLoopUntil (100);
        EXPECT_EQ (componentState (hostState (*plugin)), componentState (state)) << name << ", after an audio block";
        for (int i = 0; i < ourParameters; ++i)
            EXPECT_NEAR (params[i]->getValue(), seen[(size_t) i], 1.0e-6f)
                << name << ", after an audio block: " << params[i]->getName (100);

        // A program the host sets just before a restore (as a validator moves each parameter
        // before restoring) does not come back after it.
        program->setValue (11.0f / (programs - 1));
        plugin->setStateInformation (state.getData(), (int) state.getSize());
        juce::MessageManager::getInstance()->runDispatchLoopUntil (100);
        EXPECT_EQ (componentState (hostState (*plugin)), componentState (state)) << name << ", program set before";
        EXPECT_NEAR (program->getValue(), 8.0f / (programs - 1), 1.0e-6f) << name << ", program set before";

        // A program the host asks for after the restore is loaded: "Crush / Crushed Lead".
        program->setValue (11.0f / (programs - 1));
        const auto xml = pluginXml (*plugin);
        EXPECT_EQ (xml->getIntAttribute ("program"), 11) << name;
        EXPECT_NEAR (paramValue (*xml, "crush"), 0.85, 1.0e-6) << name;
        EXPECT_NEAR (hosted::parameter (*plugin, "Crush")->getValue(), 0.85f, 1.0e-6f) << name;
        plugin->releaseResources();
    }
}

namespace
{
/** Every value the host shows equals the one the plug-in holds: what a fresh instance shows
    after loading the state the plug-in writes. */
void expectTheHostShowsThePluginsValues (juce::AudioPluginInstance& plugin, const juce::MemoryBlock& state,
                                         const char* when)
{
    auto fresh = hosted::load();
    ASSERT_NE (fresh, nullptr);
    fresh->setStateInformation (state.getData(), (int) state.getSize());
    const auto& shown = plugin.getParameters();
    const auto& held = fresh->getParameters();
    ASSERT_EQ (shown.size(), held.size());
    for (int i = 0; i < shown.size(); ++i)
        EXPECT_NEAR (shown[i]->getValue(), held[i]->getValue(), 1.0e-6f) << when << ": " << shown[i]->getName (100);
}
} // namespace

// A validator's fuzzing of every parameter, the program among them, then its state round trip.
// From a thread of its own it sets every parameter at random, the program last, and the host's
// message thread restores the state it read before: the program reaches the plug-in in the
// hand-over that starts the restore. The preset's values the plug-in reports meanwhile from its
// own message thread are kept by the host and handed back with its next hand-over, after the
// restore. The state read back must be the one restored, byte for byte, and every value the host
// shows the plug-in's; a program asked for after the restore loads.
TEST (HostedProgramAndState, AProgramFuzzedInJustBeforeARestoreDoesNotComeBackOverIt)
{
    // 0.6015 is the program value a validator's random numbers gave after its fuzzing:
    // "Tune / Retune 3"; the others are "Init", "Tune / Unpitched Hard Tune" and "Mix / Clean Blend".
    constexpr int programs = 14;
    for (const float programValue : { 0.6015f, 0.05f, 0.5f, 0.999f })
    {
        SCOPED_TRACE (programValue);
        auto plugin = hosted::load();
        ASSERT_NE (plugin, nullptr);
        hosted::prepare (*plugin, 48000.0, 256);
        auto* program = hosted::parameter (*plugin, "Program");
        ASSERT_NE (program, nullptr);
        std::vector<juce::AudioProcessorParameter*> fuzzed; // the program comes last
        for (auto* p : plugin->getParameters())
            if (p != plugin->getBypassParameter() && p->isAutomatable())
                fuzzed.push_back (p);
        ASSERT_EQ (fuzzed.back(), program);

        juce::Random random (0x123457);
        // From a thread of its own, as a validator runs its tests (the host's text lookups wait
        // for the message thread).
        ASSERT_TRUE (tslv_test::onAHostThread (
            [&]
            {
                for (auto* p : fuzzed)
                    for (int i = 0; i < 5; ++i)
                    {
                        const auto value = random.nextFloat();
                        p->setValue (value);
                        std::ignore = p->getValue();
                        std::ignore = p->getCurrentValueAsText();
                        std::ignore = p->getValueForText (p->getText (value, 1024));
                    }
                program->setValue (10.0f / (programs - 1)); // where that run's fuzzing left it
            }));
        juce::MessageManager::getInstance()->runDispatchLoopUntil (100);
        for (auto* p : fuzzed)
            if (p != program)
                p->setValue (0.7368f); // values no program has
        const auto restored = hostState (*plugin);

        std::thread (
            [&]
            {
                for (auto* p : fuzzed)
                    p->setValue (p == program ? programValue : random.nextFloat());
            })
            .join();
        plugin->setStateInformation (restored.getData(), (int) restored.getSize());

        const auto readBack = hostState (*plugin);
        EXPECT_EQ (componentState (readBack), componentState (restored));
        expectTheHostShowsThePluginsValues (*plugin, readBack, "read back at once");

        juce::MessageManager::getInstance()->runDispatchLoopUntil (200); // the host's timer, our messages
        const auto later = hostState (*plugin);
        EXPECT_EQ (componentState (later), componentState (restored));
        expectTheHostShowsThePluginsValues (*plugin, later, "read back later");

        std::thread ([&] { program->setValue (11.0f / (programs - 1)); }).join(); // "Crush / Crushed Lead"
        const auto xml = pluginXml (*plugin);
        EXPECT_EQ (xml->getIntAttribute ("program"), 11);
        EXPECT_NEAR (paramValue (*xml, "crush"), 0.85, 1.0e-6);
        EXPECT_NEAR (hosted::parameter (*plugin, "Crush")->getValue(), 0.85f, 1.0e-6f);
        plugin->releaseResources();
    }
}
