/*
 * Exercises saving and restoring the processor's state: the XML that getStateInformation writes,
 * restoring it into fresh or busy instances, and handling damaged, partial or hostile data. It
 * also covers the ordering between a restore and a program change the host makes from its own
 * thread. Shared helpers such as stateOf, restore, stateXml, binaryOf and pumpMessagesUntil save,
 * restore and run the message loop, and MoveRecorder counts parameter moves by thread. The last
 * tests call the untrusted-XML checks directly: UTF-8 and nesting validation, the tree built from
 * parsed XML, the float reader and the well-formedness check.
 */
#include "CoreTestSupport.h"
#include "PluginProcessor.h"
#include "UntrustedXml.h"

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <cmath>
#include <functional>
#include <thread>

using namespace core_test;
using Slot = TSLVProcessor::Slot;

namespace
{
/** An instance with everything the state holds set away from its start. */
void makeEventful (TSLVProcessor& p)
{
    // The program is chosen before switching to compare slot B. The crush and key edits therefore
    // land in B, while A keeps program 6's values.
    p.setCurrentProgram (6);
    p.selectCompareSlot (Slot::B);
    userSets (p, "crush", 0.75f);
    userSets (p, "key", 4.0f);
    // A learn takes four steps in order: start, feed a controller message, let the timer pick it
    // up, then bind it to a parameter id. Here CC 9 on channel 2 becomes mix.
    p.midiLearn.startLearn();
    p.midiLearn.processMidi (
        []
        {
            juce::MidiBuffer b;
            b.addEvent (juce::MidiMessage::controllerEvent (2, 9, 1), 0);
            return b;
        }());
    p.midiLearn.timerCallback();
    p.midiLearn.completeLearn ("mix");
}

// Returns the first PARAM child whose id matches, or nullptr when none does.
juce::XmlElement* paramElement (juce::XmlElement& state, const juce::String& id)
{
    for (auto* child : state.getChildWithTagNameIterator ("PARAM"))
        if (child->getStringAttribute ("id") == id)
            return child;
    return nullptr;
}
} // namespace

TEST (PluginStateTest, RestoresEverythingInAFreshInstanceAndReadsBackTheSameBytes)
{
    TSLVProcessor saved;
    makeEventful (saved);
    const auto state = stateOf (saved);

    // A null result means the binary header or the XML text could not be read.
    const auto xml = juce::AudioProcessor::getXmlFromBinary (state.getData(), (int) state.getSize());
    ASSERT_NE (xml, nullptr);
    EXPECT_EQ (xml->getTagName(), "TessalineVocals");
    EXPECT_EQ (xml->getIntAttribute ("program"), 6);
    // COMPARE is expected as the last child, after the PARAM elements.
    const auto* compare = xml->getChildElement (xml->getNumChildElements() - 1);
    EXPECT_EQ (compare->getTagName(), "COMPARE");
    EXPECT_EQ (compare->getStringAttribute ("active"), "B");
    const auto* other = compare->getChildByName ("OTHER");
    ASSERT_NE (other, nullptr);
    EXPECT_EQ (other->getStringAttribute ("preset"), "program:6");
    // OTHER holds the inactive slot's preset tag and one P entry per parameter, thirteen in all.
    EXPECT_EQ (other->getNumChildElements(), 13);
    EXPECT_NE (xml->getChildByName ("MIDI_MAPPINGS"), nullptr);

    TSLVProcessor restored;
    restore (restored, state);
    EXPECT_EQ (restored.getCurrentProgram(), 6);
    EXPECT_EQ (restored.activeSlot.load(), Slot::B);
    EXPECT_NEAR (plain (restored, "crush"), 0.75f, 1.0e-6f);
    EXPECT_EQ (plain (restored, "key"), 4.0f);
    EXPECT_TRUE (restored.getOtherSlot().sameAs (saved.getOtherSlot()));
    int cc = 0, channel = 0;
    EXPECT_TRUE (restored.midiLearn.getMappingFor ("mix", cc, channel));
    // Saving the restored instance must give back the same bytes, so nothing is lost or reordered
    // on a round trip.
    EXPECT_EQ (stateOf (restored), state);

    // A is recallable with its own values.
    restored.selectCompareSlot (Slot::A);
    // Slot A still has program 6's values, where crush is 0, because the edits were made on B.
    EXPECT_NEAR (plain (restored, "crush"), 0.0f, 1.0e-6f);
    EXPECT_EQ (restored.presetTag(), "program:6");
}

TEST (PluginStateTest, BeforeAnyCompareOnlySlotAIsWritten)
{
    TSLVProcessor p;
    const auto xml = stateXml (p);
    const auto* compare = xml->getChildByName ("COMPARE");
    ASSERT_NE (compare, nullptr);
    // Until a slot is switched, COMPARE names only the active slot and has no OTHER child.
    EXPECT_EQ (compare->getStringAttribute ("active"), "A");
    EXPECT_EQ (compare->getNumChildElements(), 0);
}

TEST (PluginStateTest, RestoreClearsBothSlotsHistoriesAndKeepsThePresetName)
{
    TSLVProcessor source;
    const auto state = stateOf (source);

    TSLVProcessor p;
    makeEventful (p);
    // The undo leaves a redo step, so the test can see that restore empties both stacks, and the
    // other slot's stacks too.
    p.undo.undo();
    p.userPresetName = "Mine";
    restore (p, state);
    EXPECT_EQ (p.undo.firstDifferentFromNow(), -1);
    EXPECT_TRUE (p.undo.stacks.redo.empty());
    EXPECT_TRUE (p.otherStacks.undo.empty() && p.otherStacks.redo.empty());
    // The user preset name survives a restore, unlike the slots, histories and MIDI mappings.
    EXPECT_EQ (p.userPresetName, "Mine");
    EXPECT_EQ (p.activeSlot.load(), Slot::A);
    EXPECT_TRUE (p.midiLearn.getMappings().empty());
}

TEST (PluginStateTest, DamagedOrPartialStatesRestoreAsFarAsTheyGo)
{
    TSLVProcessor reference;
    hostSets (reference, "mix", 0.5f);
    hostSets (reference, "output", -3.0f);
    reference.selectCompareSlot (Slot::B);
    hostSets (reference, "mix", 0.25f);
    // currentProgram is set directly, so no program's values load; 9 only goes into the saved
    // attribute, where cases can edit it.
    reference.currentProgram = 9;

    struct Case
    {
        const char* name;
        std::function<void (juce::XmlElement&)> edit;
        std::function<void (TSLVProcessor&)> expect;
    };
    // A program number that is out of range or missing restores as 0.
    const Case cases[] {
        { "program 20 restores as program 0", [] (juce::XmlElement& x) { x.setAttribute ("program", 20); },
          [] (TSLVProcessor& p) { EXPECT_EQ (p.getCurrentProgram(), 0); } },
        { "no program restores as program 0", [] (juce::XmlElement& x) { x.removeAttribute ("program"); },
          [] (TSLVProcessor& p) { EXPECT_EQ (p.getCurrentProgram(), 0); } },
        { "missing COMPARE: slot A, nothing stored",
          [] (juce::XmlElement& x) { x.deleteAllChildElementsWithTagName ("COMPARE"); },
          [] (TSLVProcessor& p)
          {
              // Without COMPARE the active slot falls back to A and nothing is stored for the
              // other slot. The PARAM values, saved while B was active, still come back.
              EXPECT_EQ (p.activeSlot.load(), Slot::A);
              EXPECT_FALSE (p.getOtherSlot().hasValues());
              EXPECT_NEAR (plain (p, "mix"), 0.25f, 1.0e-6f);
          } },
        { "missing and out-of-range P entries: defaults and clamping",
          [] (juce::XmlElement& x)
          {
              auto* other = x.getChildByName ("COMPARE")->getChildByName ("OTHER");
              other->deleteAllChildElementsWithTagName ("P");
              auto* p = other->createNewChildElement ("P");
              p->setAttribute ("id", "snap");
              p->setAttribute ("v", 7.5);
          },
          [] (TSLVProcessor& p)
          {
              const auto other = p.getOtherSlot();
              ASSERT_EQ (other.values.size(), 13u);
              // Slot values are normalised, so snap's 7.5 clamps to 1. Mix had no entry and takes
              // its parameter's default.
              EXPECT_FLOAT_EQ (other.values[0], 1.0f);                               // clamped
              EXPECT_FLOAT_EQ (other.values[9], param (p, "mix").getDefaultValue()); // missing
          } },
        { "an older build with fewer PARAMs: the tree gives those their defaults",
          [] (juce::XmlElement& x)
          {
              // Output's PARAM is gone, so output returns to its default of 0 dB rather than
              // keeping the +6 dB the instance had before.
              x.removeChildElement (paramElement (x, "output"), true);
              x.removeChildElement (paramElement (x, "lowLatency"), true);
          },
          [] (TSLVProcessor& p)
          {
              EXPECT_FLOAT_EQ (plain (p, "output"), 0.0f);
              EXPECT_NEAR (plain (p, "mix"), 0.25f, 1.0e-6f);
              const auto saved = stateXml (p);
              EXPECT_EQ (saved->getNumChildElements(), 14); // all thirteen PARAMs again, and COMPARE
              EXPECT_EQ (paramElement (*saved, "output")->getStringAttribute ("value"), "0.0");
          } },
        { "non-finite values restore defaults",
          [] (juce::XmlElement& x)
          {
              // Non-finite values go back to defaults: mix to 1, output to 0 dB, and every OTHER
              // entry to its parameter's default.
              paramElement (x, "mix")->setAttribute ("value", "nan");
              paramElement (x, "output")->setAttribute ("value", "-inf");
              auto* other = x.getChildByName ("COMPARE")->getChildByName ("OTHER");
              for (auto* pe : other->getChildIterator())
                  pe->setAttribute ("v", "inf");
          },
          [] (TSLVProcessor& p)
          {
              EXPECT_FLOAT_EQ (plain (p, "mix"), 1.0f);
              EXPECT_FLOAT_EQ (plain (p, "output"), 0.0f);
              for (auto* parameter : p.getParameters())
                  EXPECT_TRUE (std::isfinite (parameter->getValue()));
              const auto other = p.getOtherSlot();
              for (size_t i = 0; i < other.values.size(); ++i)
                  EXPECT_EQ (other.values[i], p.getParameters()[(int) i]->getDefaultValue()) << i;
          } },
        { "other elements carrying parameters' ids after their PARAMs: read like PARAMs",
          [] (juce::XmlElement& x)
          {
              // Stray X elements after the PARAMs are read as PARAMs. The inf for output must
              // therefore give the default and not the top of the range, and the result must
              // survive a second round trip byte for byte.
              for (auto [id, value] : { std::pair { "mix", "nan" }, std::pair { "output", "inf" } })
              {
                  auto* stray = x.createNewChildElement ("X");
                  stray->setAttribute ("id", id);
                  stray->setAttribute ("value", value);
              }
          },
          [] (TSLVProcessor& p)
          {
              EXPECT_FLOAT_EQ (plain (p, "mix"), 1.0f);
              EXPECT_FLOAT_EQ (plain (p, "output"), 0.0f); // not +24 dB
              for (auto* parameter : p.getParameters())
                  EXPECT_TRUE (std::isfinite (parameter->getValue()));
              const auto saved = stateOf (p);
              TSLVProcessor again;
              restore (again, saved);
              EXPECT_EQ (stateOf (again), saved);
          } },
        { "several COMPARE children: the first counts, none stays in the tree",
          [] (juce::XmlElement& x)
          {
              // A second COMPARE with active A is appended. The first one, with active B, must
              // decide, and the saved tree must again hold exactly one COMPARE.
              auto* extra = x.createNewChildElement ("COMPARE");
              extra->setAttribute ("active", "A");
          },
          [] (TSLVProcessor& p)
          {
              EXPECT_EQ (p.activeSlot.load(), Slot::B);
              EXPECT_EQ (stateXml (p)->getNumChildElements(), 14);
          } },
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.name);
        auto xml = stateXml (reference);
        c.edit (*xml);
        TSLVProcessor p;
        // Output is moved away from its default first. A case that drops output then shows whether
        // restore reset it or left it at +6 dB.
        hostSets (p, "output", 6.0f);
        restore (p, binaryOf (*xml));
        c.expect (p);
    }
}

// Each block must leave the instance exactly as it was, which is checked by comparing the saved
// state before and after.
TEST (PluginStateTest, DataThatIsNotAStateIsIgnored)
{
    TSLVProcessor source;
    auto xml = stateXml (source);
    const auto good = binaryOf (*xml);

    juce::Random random (42);
    juce::MemoryBlock noise (300);
    random.fillBitsRandomly (noise.getData(), noise.getSize());
    juce::MemoryBlock truncated (good.getData(), good.getSize() / 2);
    xml->setTagName ("SomeoneElse");
    const auto foreign = binaryOf (*xml);
    // 100000 opening tags are put behind the binary header copied from a real state. The four
    // bytes at offset 4 are rewritten with the text's length, so only the nesting depth can reject
    // it.
    const auto deep = juce::String::repeatedString ("<TessalineVocals>", 100000);
    const auto nested = binaryOf (*juce::parseXML ("<TessalineVocals/>")); // header to copy
    juce::MemoryBlock deepBlock (nested.getData(), 8);
    deepBlock.append (deep.toRawUTF8(), deep.getNumBytesAsUTF8());
    const auto length = (juce::uint32) deep.getNumBytesAsUTF8();
    deepBlock.copyFrom (&length, 4, 4);

    // A UTF-8 lead byte right before the end of the text: the parser would step past it.
    juce::MemoryBlock badUtf8 (nested.getData(), 8);
    const char text[] = "<TessalineVocals program=\"\xf0";
    badUtf8.append (text, sizeof (text));
    // sizeof counts the terminating NUL, so the length written is one less than the bytes
    // appended.
    const auto textLength = (juce::uint32) sizeof (text) - 1;
    badUtf8.copyFrom (&textLength, 4, 4);

    const std::pair<const char*, juce::MemoryBlock> cases[] {
        { "invalid UTF-8", badUtf8 },    { "random bytes", noise },           { "truncated", truncated },
        { "another root tag", foreign }, { "nested 100000 deep", deepBlock }, { "empty", juce::MemoryBlock() },
    };
    for (const auto& [name, block] : cases)
    {
        TSLVProcessor p;
        hostSets (p, "mix", 0.3f);
        p.currentProgram = 4;
        const auto before = stateOf (p);
        restore (p, block);
        EXPECT_EQ (stateOf (p), before) << name;
    }
    TSLVProcessor p;
    // This is called with no data at all; the test passes if it returns.
    p.setStateInformation (nullptr, 0);
}

TEST (PluginStateTest, RestoreFromAHostThreadReadsBackAtOnceAndFinishesOnTheMessageThread)
{
    TSLVProcessor saved;
    makeEventful (saved);
    const auto state = stateOf (saved);

    TSLVProcessor p;
    userSets (p, "snap", 0.2f);
    juce::MemoryBlock readBack;
    // The restore and the read-back run on a thread that is not the message thread. Reading back
    // at once must already give the restored bytes.
    std::thread host (
        [&]
        {
            restore (p, state);
            p.getStateInformation (readBack);
        });
    host.join();

    EXPECT_EQ (readBack, state);
    EXPECT_TRUE (p.midiLearn.getMappings().empty()); // the list waits for the message thread...
    juce::MidiBuffer midi;
    midi.addEvent (juce::MidiMessage::controllerEvent (2, 9, 0), 0);
    p.midiLearn.processMidi (midi); // ...but the restored controller already drives mix
    p.midiLearn.timerCallback();
    // CC value 0 drives mix to 0, showing the restored mapping is live before its list is posted.
    EXPECT_FLOAT_EQ (param (p, "mix").getValue(), 0.0f);
    ASSERT_TRUE (pumpMessagesUntil ([&] { return !p.midiLearn.getMappings().empty(); }));
    EXPECT_EQ (p.undo.firstDifferentFromNow(), -1);

    // A restore posted to an instance that is gone by then does nothing.
    auto doomed = std::make_unique<TSLVProcessor>();
    std::thread late ([&] { restore (*doomed, state); });
    late.join();
    doomed.reset();
    // The instance is destroyed before messages are pumped, so whatever the restore posted runs
    // after it is gone.
    pumpPendingMessages();
}

namespace
{
/** Records on which threads one parameter moved. */
struct MoveRecorder : juce::AudioProcessorParameter::Listener
{
    explicit MoveRecorder (juce::AudioProcessorParameter& p) : parameter (p) { parameter.addListener (this); }
    ~MoveRecorder() override { parameter.removeListener (this); }
    void parameterValueChanged (int, float) override
    {
        ++moves;
        // existsAndIsCurrentThread is false when no MessageManager exists, so such moves also
        // count as off the message thread.
        if (!juce::MessageManager::existsAndIsCurrentThread())
            ++movesOffTheMessageThread;
    }
    void parameterGestureChanged (int, bool) override {}

    juce::AudioProcessorParameter& parameter;
    // Both counters are atomic because the listener may be called on any thread.
    std::atomic<int> moves { 0 }, movesOffTheMessageThread { 0 };
};
} // namespace

// A program the host chooses on its own thread goes in on the message thread only, where the
// VST3 wrapper tells the host of every value at once; the host's call returns once it is in, or,
// when the message thread does not take it up in time, without it, and it goes in there later.
// Once either way, and with no undo step: the host chose it.
TEST (HostProgramChange, GoesInOnTheMessageThreadOnlyWhileTheHostWaits)
{
    // With the message thread running, the host's call waits and sees the preset in, with crush at
    // 0.85. When nothing answers, the call returns with crush still at 0.35, and the change lands
    // once messages are pumped.
    for (const bool messageThreadRuns : { true, false })
    {
        SCOPED_TRACE (messageThreadRuns ? "message thread runs" : "message thread does not answer");
        TSLVProcessor p;
        p.userPresetName = "Mine";
        MoveRecorder crush (param (p, "crush"));
        float crushOnReturn = 0.0f;
        const auto choose = [&]
        {
            p.setCurrentProgram (11); // "Crush / Crushed Lead"
            crushOnReturn = plain (p, "crush");
        };
        // The second branch joins a plain thread without pumping messages, so nothing answers the
        // request during the call.
        if (messageThreadRuns)
            EXPECT_TRUE (onAHostThread (choose));
        else
            std::thread (choose).join();

        EXPECT_NEAR (crushOnReturn, messageThreadRuns ? 0.85f : 0.35f, 1.0e-6f);
        // An emptied userPresetName marks that the program has gone in.
        ASSERT_TRUE (pumpMessagesUntil ([&] { return p.userPresetName.isEmpty(); }));
        EXPECT_EQ (p.getCurrentProgram(), 11);
        EXPECT_NEAR (plain (p, "crush"), 0.85f, 1.0e-6f);
        // A single move on the message thread shows the value is set once, not first off-thread
        // and again later.
        EXPECT_EQ (crush.moves.load(), 1);
        EXPECT_EQ (crush.movesOffTheMessageThread.load(), 0);
        EXPECT_TRUE (p.undo.stacks.undo.empty());
    }
}

// A program the host asked for before a restore and that has not gone in yet, whether the host
// still waits for it or has given up waiting, never lands on top of the restore. One asked for
// after the restore loads.
TEST (HostProgramChange, ARestoreOvertakesAProgramChangeNotYetIn)
{
    for (const bool hostStillWaits : { true, false })
    {
        SCOPED_TRACE (hostStillWaits ? "restored while the host waits" : "restored after the host stopped waiting");
        TSLVProcessor p;
        userSets (p, "crush", 0.2f);
        const auto session = stateOf (p);

        std::atomic<bool> asking { false }, done { false };
        std::thread host (
            [&]
            {
                asking = true;
                p.setCurrentProgram (11);
                done = true;
            });
        // Spin until the host thread is about to call setCurrentProgram.
        while (!asking)
            std::this_thread::yield();
        if (hostStillWaits)
            std::this_thread::sleep_for (std::chrono::milliseconds (20)); // its request is posted
        else
            host.join();
        // The restore comes after the program request but before any message is pumped, so the
        // request is still pending.
        restore (p, session);
        EXPECT_TRUE (pumpMessagesUntil ([&] { return done.load(); }));
        if (host.joinable())
            host.join();
        // Drain whatever is left, so that a stale program change would have landed before the
        // checks below.
        pumpPendingMessages();

        EXPECT_EQ (stateOf (p), session);
        EXPECT_NEAR (plain (p, "crush"), 0.2f, 1.0e-6f);

        // A program asked for after the restore must still load.
        EXPECT_TRUE (onAHostThread ([&] { p.setCurrentProgram (11); }));
        EXPECT_NEAR (plain (p, "crush"), 0.85f, 1.0e-6f);
    }
}

// A restore that comes in on another thread while a program is going in waits for it, so that
// the restored state is all that is left, not the preset's remaining values on top of it.
TEST (HostProgramChange, ARestoreWaitsForAProgramGoingIn)
{
    TSLVProcessor p;
    userSets (p, "snap", 0.3f);
    userSets (p, "crush", 0.2f);
    const auto session = stateOf (p);

    // On the first snap move this listener starts a restore on another thread. It then sleeps
    // inside the callback, so the restore arrives while the program is partway through its values.
    struct RestoreWhileSnapMoves : juce::AudioProcessorParameter::Listener
    {
        RestoreWhileSnapMoves (TSLVProcessor& processor, const juce::MemoryBlock& state) :
            p (processor), session (state)
        {
            param (p, "snap").addListener (this);
        }
        ~RestoreWhileSnapMoves() override
        {
            param (p, "snap").removeListener (this);
            // Joining here makes the restore finish before the processor is inspected.
            if (restorer.joinable())
                restorer.join();
        }
        void parameterValueChanged (int, float) override
        {
            // Only one restore is started; later snap moves, including the restore's own, are
            // ignored.
            if (restorer.joinable())
                return;
            restorer = std::thread ([this] { restore (p, session); });
            std::this_thread::sleep_for (std::chrono::milliseconds (50)); // the restore runs meanwhile
        }
        void parameterGestureChanged (int, bool) override {}

        TSLVProcessor& p;
        const juce::MemoryBlock& session;
        std::thread restorer;
    };

    {
        RestoreWhileSnapMoves host (p, session);
        p.setCurrentProgram (11); // snap first, then crush and the rest
    }
    pumpPendingMessages();

    EXPECT_EQ (stateOf (p), session);
    EXPECT_NEAR (plain (p, "crush"), 0.2f, 1.0e-6f);
}

TEST (UntrustedXmlTest, OnlyValidUtf8WithinTheNestingBoundIsSafe)
{
    // Forty opening brackets exceed the nesting bound. Invalid or cut-off UTF-8 before the end of
    // the text is rejected.
    const std::pair<std::string, bool> cases[] {
        { "<a b=\"caf\xc3\xa9\"/>", true }, { "<a b=\"\xf0", false },
        { "<a b=\"\xc3\x28\"/>", false },   { "<a/>\0\xff\xff", true }, // the parser stops at the NUL
        { std::string (40, '<'), false },
    };
    for (const auto& [text, safe] : cases)
        EXPECT_EQ (tslv::xmlSafeToParse (text.data(), text.size()), safe) << text;
}

TEST (UntrustedXmlTest, TreesHoldOneTextPropertyPerAttributeName)
{
    // The two v attributes collapse to one property whose value matches what the parser reports. A
    // base64: name stays plain text, and text content is dropped while the element child is kept.
    const auto xml = juce::parseXML ("<a v=\"1\" v=\"2\" base64:w=\"AAA=\"><b/>text</a>");
    ASSERT_NE (xml, nullptr);
    const auto tree = tslv::treeFromXml (*xml);
    EXPECT_EQ (tree.getNumProperties(), 2);
    EXPECT_EQ (tree.getProperty ("v").toString(), xml->getStringAttribute ("v"));
    EXPECT_EQ (tree.getProperty ("base64:w").toString(), "AAA=");
    EXPECT_EQ (tree.getNumChildren(), 1);
    EXPECT_TRUE (
        tree.createXml()->isEquivalentTo (juce::parseXML ("<a v=\"1\" base64:w=\"AAA=\"><b/></a>").get(), false));
}

TEST (UntrustedXmlTest, ReadsNumbersWithHugeExponentsWithoutOverflow)
{
    const float inf = std::numeric_limits<float>::infinity();
    // Exponents far outside float range give infinity or zero instead of overflowing. Leading
    // white space and trailing junk are handled as the library reader does, and text with no
    // number gives 0.
    const std::pair<const char*, float> cases[] {
        { "0.5", 0.5f },
        { " -2.5e1x", -25.0f },
        { "1e0000000000003", 1000.0f },
        { "1e99999999999", inf },
        { "-1E+99999999999", -inf },
        { "\f\v1e99999999999", inf }, // white space as JUCE's reader skips it
        { "1e-99999999999", 0.0f },
        { "abc", 0.0f },
        { "", 0.0f },
    };
    for (const auto& [text, value] : cases)
        EXPECT_EQ (tslv::readFloat (text), value) << text;
    // NaN is passed through unchanged, so non-finite handling is left to the caller.
    EXPECT_TRUE (std::isnan (tslv::readFloat ("nan")));
}

TEST (UntrustedXmlTest, AcceptsOnlyWellFormedShallowXml)
{
    struct Case
    {
        const char* text;
        int maxDepth;
        bool accepted;
    };
    // With a maxDepth of 2, a self-closed innermost element is accepted but an opened one is not.
    // Comments, CDATA and the declaration are skipped, while entities, processing instructions,
    // '<' in values, unquoted values, several roots, crossed tags and cut-off text are refused.
    const Case cases[] {
        { "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n\n<a x=\"1\"\n   y='&lt;&#233;&#x41;'>\n  <b/>\n</a>\n", 2,
          true },
        { "<a><b><c/></b></a>", 2, true },
        { "<a><b><c></c></b></a>", 2, false }, // three deep
        { "<a><b/><b/><b/><b/></a>", 2, true },
        { "<!-- <a><a><a> --><a><![CDATA[<b><c>]]>text &amp; more<!-- x --></a>", 1, true },
        { "<a x=\"<b>\"/>", 4, false },                                // '<' in a value
        { "<!DOCTYPE a [<!ENTITY e \"<b/>\">]><a>&e;</a>", 4, false }, // entities that make markup
        { "<a>&e;</a>", 4, false },
        { "<a id=N4x/>", 4, false }, // unquoted value
        { "<a<b<c>", 4, false },
        { "<a></a><a></a>", 4, false }, // two roots
        { "<a><b></a></b>", 4, false }, // crossed tags
        { "<a><?pi x?></a>", 4, false },
        { "<a><b x=\"1\">", 4, false }, // cut off
        { "", 4, false },
    };
    for (const auto& c : cases)
        EXPECT_EQ (tslv::xmlWellFormed (c.text, std::strlen (c.text), c.maxDepth), c.accepted) << c.text;
}
