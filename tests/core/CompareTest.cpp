/*
 * Tests the A/B compare slots of TSLVProcessor: switching slots, copying A to B, and reading a
 * slot's preset tag back from a saved state. The live settings are read with undo.capture, the
 * stored slot with getOtherSlot. Each slot keeps its own undo history, which is checked by undoing
 * after a switch.
 */
#include "CoreTestSupport.h"
#include "PluginProcessor.h"

#include <gtest/gtest.h>

using namespace core_test;
using Slot = TSLVProcessor::Slot;

TEST (CompareTest, FirstPressOfBCopiesAAndKeepsEachSlotsHistory)
{
    TSLVProcessor p;
    // A sits at program 4 with mix 0.6, made by a user gesture, so A has one undo step.
    p.setCurrentProgram (4);
    userSets (p, "mix", 0.6f);
    const auto a = p.undo.capture();

    // The first press of B copies A, and B starts with an empty history.
    p.selectCompareSlot (Slot::B);
    EXPECT_EQ (p.activeSlot.load(), Slot::B);
    EXPECT_TRUE (p.undo.capture().sameAs (a));
    EXPECT_TRUE (p.getOtherSlot().sameAs (a));
    EXPECT_EQ (p.undo.firstDifferentFromNow(), -1); // B has nothing to undo

    userSets (p, "crush", 0.9f);
    p.setCurrentProgram (2);
    const auto b = p.undo.capture();

    // Returning to A brings back A's settings and program. The undo that follows proves A's
    // history survived the time spent in B.
    p.selectCompareSlot (Slot::A);
    EXPECT_TRUE (p.undo.capture().sameAs (a));
    EXPECT_EQ (p.getCurrentProgram(), 4);
    p.undo.undo(); // A's own history: before the mix change
    EXPECT_FLOAT_EQ (plain (p, "mix"), 1.0f);

    // B's snapshot returns with its program 2 tag, not A's program 4.
    p.selectCompareSlot (Slot::B);
    EXPECT_TRUE (p.undo.capture().sameAs (b));
    EXPECT_EQ (p.presetTag(), "program:2"); // the tag travels with the slot
}

// Selecting the already active slot neither reverts the host's 0.7 nor adds undo steps, and it
// stores nothing as the other slot.
TEST (CompareTest, PressingTheActiveSlotDoesNothing)
{
    TSLVProcessor p;
    userSets (p, "snap", 0.5f);
    hostSets (p, "snap", 0.7f);
    const auto stacksBefore = p.undo.stacks.undo.size();

    p.selectCompareSlot (Slot::A);
    EXPECT_FLOAT_EQ (plain (p, "snap"), 0.7f);
    EXPECT_EQ (p.undo.stacks.undo.size(), stacksBefore);
    EXPECT_FALSE (p.getOtherSlot().hasValues());
}

TEST (CompareTest, CopyAToB)
{
    struct Case
    {
        const char* name;
        std::function<void (TSLVProcessor&)> setUp;
        bool copyChangesLive;
        int liveUndoEntriesAdded;
        bool undoInBRestoresOldB;
    };
    // Each case ends A>B with crush 0.5 live in A, or in B when B is active.
    const Case cases[] {
        { "on A, nothing stored: B becomes a copy, B's undo stays empty",
          [] (TSLVProcessor& p) { hostSets (p, "crush", 0.5f); }, false, 0, false },
        { "on A, a different B stored: B becomes a copy, one undo in B brings the old B",
          [] (TSLVProcessor& p)
          {
              p.selectCompareSlot (Slot::B);
              hostSets (p, "crush", 0.8f);
              p.selectCompareSlot (Slot::A);
              hostSets (p, "crush", 0.5f);
          },
          false, 0, true },
        { "on B equal to A: nothing happens",
          [] (TSLVProcessor& p)
          {
              hostSets (p, "crush", 0.5f);
              p.selectCompareSlot (Slot::B);
          },
          false, 0, false },
        { "on B with a different A: B takes A's settings, one undo restores the former B",
          [] (TSLVProcessor& p)
          {
              hostSets (p, "crush", 0.5f);
              p.selectCompareSlot (Slot::B);
              hostSets (p, "crush", 0.8f);
          },
          true, 1, true },
    };

    // Each case runs on a fresh processor. Only the fourth, on B with a different A, adds a live
    // undo entry.
    for (const auto& c : cases)
    {
        TSLVProcessor p;
        c.setUp (p);
        const auto liveBefore = p.undo.capture();
        const auto entriesBefore = p.undo.stacks.undo.size();

        p.copyAToB();
        EXPECT_EQ (p.undo.stacks.undo.size(), entriesBefore + (size_t) c.liveUndoEntriesAdded) << c.name;

        // When A is live, the copy leaves the live settings alone and stores them as B. The test
        // then moves to B so that the undo below acts on B's history.
        if (p.activeSlot.load() == Slot::A)
        {
            EXPECT_TRUE (p.undo.capture().sameAs (liveBefore)) << c.name;
            EXPECT_TRUE (p.getOtherSlot().sameAs (liveBefore)) << c.name;
            p.selectCompareSlot (Slot::B);
        }
        else
        {
            // When B is live, the live settings change only if A differed from B.
            EXPECT_EQ (!p.undo.capture().sameAs (liveBefore), c.copyChangesLive) << c.name;
        }

        EXPECT_FLOAT_EQ (plain (p, "crush"), 0.5f) << c.name; // B now equals A
        // Undo in B gives back 0.8 where an older B existed. Otherwise there is nothing to undo
        // and crush stays at 0.5.
        p.undo.undo();
        EXPECT_FLOAT_EQ (plain (p, "crush"), c.undoInBRestoresOldB ? 0.8f : 0.5f) << c.name;
    }
}

// Tags that are not a program of 1 or more, after the number is read, such as negative,
// overflowing or empty ones, leave the program at 0. "program: 4x" still gives 4.
TEST (CompareTest, APresetTagFromADamagedStateNamesAProgramOnlyWhenItIsOne)
{
    struct Case
    {
        const char* tag;
        int program;
    };
    const Case cases[] {
        { "program:3", 3 },
        { "program: 4x", 4 },
        { "program:-3", 0 },
        { "program:-2147483648", 0 },
        { "program:99999999999999", 0 },
        { "program:", 0 },
    };

    for (const auto& c : cases)
    {
        TSLVProcessor p;
        // Program 5 is set on A, then B is made live, so the saved OTHER element holds A and its
        // tag.
        p.setCurrentProgram (5);
        p.selectCompareSlot (Slot::B);

        // A state whose other slot carries the tag.
        auto xml = stateXml (p);
        ASSERT_NE (xml, nullptr);
        auto* other = xml->getChildByName ("COMPARE")->getChildByName ("OTHER");
        ASSERT_NE (other, nullptr);
        other->setAttribute ("preset", c.tag);
        restore (p, binaryOf (*xml));
        // Handles whatever the restore left queued before the slot switch reads the state.
        pumpPendingMessages();

        // Switching to A applies the damaged tag. In every case no user preset name is set.
        p.selectCompareSlot (Slot::A);
        EXPECT_EQ (p.getCurrentProgram(), c.program) << c.tag;
        EXPECT_TRUE (p.userPresetName.isEmpty()) << c.tag;
    }
}
