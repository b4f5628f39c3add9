/*
 * Checks the processor's undo history. Snapshots of parameter values plus a preset tag, compared
 * by sameAs, go on an undo stack when the editor changes something. Undo and redo move them
 * between that stack, a redo stack and stacks.last. userSets and hostSets move a parameter as an
 * editor gesture or as host automation, plain reads it back, and each test states the stacks and
 * values that a sequence of moves must leave.
 */
#include "CoreTestSupport.h"
#include "PluginProcessor.h"

#include <gtest/gtest.h>

#include <cmath>
#include <thread>

using namespace core_test;

namespace
{
class UndoHistoryTest : public ::testing::Test
{
protected:
    TSLVProcessor p;
    // Declared after p, so p is built before this binds to its undo member.
    tslv::UndoHistory& history = p.undo;
};
} // namespace

TEST (SnapshotTest, SameOnlyWithEqualValuesAndTag)
{
    // Every case runs both ways round, so sameAs must be symmetric; NaN never equals itself, so
    // two NaN snapshots differ, while two empty snapshots match.
    const float nan = std::nanf ("");
    struct Case
    {
        tslv::Snapshot a, b;
        bool same;
    };
    const Case cases[] {
        { { { 0.1f, 0.2f }, "program:1" }, { { 0.1f, 0.2f }, "program:1" }, true },
        { { { 0.1f, 0.2f }, "program:1" }, { { 0.1f, 0.2f }, "program:2" }, false },
        { { { 0.1f, 0.2f }, "" }, { { 0.1f }, "" }, false },
        { { { 0.1f, 0.2f }, "" }, { { 0.1f, 0.25f }, "" }, false },
        { { { nan }, "" }, { { nan }, "" }, false },
        { {}, {}, true },
    };
    for (size_t i = 0; i < std::size (cases); ++i)
    {
        EXPECT_EQ (cases[i].a.sameAs (cases[i].b), cases[i].same) << "case " << i;
        EXPECT_EQ (cases[i].b.sameAs (cases[i].a), cases[i].same) << "case " << i;
    }
}

TEST_F (UndoHistoryTest, GestureIsUndoneAndRedone)
{
    userSets (p, "snap", 0.4f);
    // The tests read this as the position of an undo entry that differs from the current state,
    // and -1 when there is none.
    EXPECT_EQ (history.firstDifferentFromNow(), 0);

    history.undo();
    EXPECT_FLOAT_EQ (plain (p, "snap"), 1.0f);
    EXPECT_EQ (history.firstDifferentFromNow(), -1);
    ASSERT_EQ (history.stacks.redo.size(), 1u);
    EXPECT_TRUE (history.capture().sameAs (history.stacks.last)); // the editor's Redo key is enabled

    history.redo();
    EXPECT_FLOAT_EQ (plain (p, "snap"), 0.4f);
    EXPECT_TRUE (history.stacks.redo.empty());

    history.redo(); // nothing left
    EXPECT_FLOAT_EQ (plain (p, "snap"), 0.4f);
}

TEST_F (UndoHistoryTest, GesturesThatChangeNothingRecordOneEntry)
{
    // Neither gesture changes snap, so the second captures the same state as the first and must
    // not add a second entry.
    for (int i = 0; i < 2; ++i)
    {
        auto& snap = param (p, "snap");
        snap.beginChangeGesture();
        snap.endChangeGesture();
    }
    EXPECT_EQ (history.stacks.undo.size(), 1u);
}

TEST_F (UndoHistoryTest, KeepsOnlyTheNewestDepthStates)
{
    // Change i records the value before it, (i - 1) / 200 from i = 2 on; keeping 128, the records
    // of changes 1 and 2 drop out, and change 3's record, 2 / 200, is the oldest left.
    for (int i = 1; i <= 130; ++i)
        userSets (p, "crush", (float) i / 200.0f);
    ASSERT_EQ (history.stacks.undo.size(), 128u);

    int undone = 0;
    while (history.firstDifferentFromNow() >= 0)
    {
        history.undo();
        ++undone;
    }
    EXPECT_EQ (undone, 128);
    // The states before the first two changes (0.35 and 0.005) are gone.
    EXPECT_NEAR (plain (p, "crush"), 2.0f / 200.0f, 1.0e-6f);
}

TEST_F (UndoHistoryTest, UndoSkipsEntriesSameAsNowAndDropsThem)
{
    userSets (p, "snap", 0.4f); // records the start
    userSets (p, "mix", 0.5f);  // records snap 0.4
    hostSets (p, "mix", 1.0f);  // automation brings the recorded state back
    ASSERT_EQ (history.stacks.undo.size(), 2u);

    // The top entry equals the current state, so undo discards it and applies the start beneath
    // it; both leave the undo stack and one redo entry remains.
    history.undo();
    EXPECT_FLOAT_EQ (plain (p, "snap"), 1.0f);
    EXPECT_TRUE (history.stacks.undo.empty());
    EXPECT_EQ (history.stacks.redo.size(), 1u);
}

TEST_F (UndoHistoryTest, MovingAfterUndoDropsTheRedoEntries)
{
    struct Case
    {
        const char* name;
        std::function<void (TSLVProcessor&)> move;
    };
    const Case cases[] {
        { "editor gesture", [] (TSLVProcessor& proc) { userSets (proc, "mix", 0.5f); } },
        { "host automation", [] (TSLVProcessor& proc) { hostSets (proc, "mix", 0.5f); } },
    };
    for (const auto& c : cases)
    {
        TSLVProcessor proc;
        userSets (proc, "snap", 0.4f);
        proc.undo.undo();
        c.move (proc);

        // The editor greys its Redo key...
        EXPECT_FALSE (proc.undo.capture().sameAs (proc.undo.stacks.last)) << c.name;
        // Either move leaves the state unlike stacks.last, so redo must leave both values alone
        // and empty its stack.
        proc.undo.redo();
        // ...and redo does nothing.
        EXPECT_FLOAT_EQ (plain (proc, "snap"), 1.0f) << c.name;
        EXPECT_FLOAT_EQ (plain (proc, "mix"), 0.5f) << c.name;
        EXPECT_TRUE (proc.undo.stacks.redo.empty()) << c.name;
    }
}

TEST_F (UndoHistoryTest, ProgramChangeIsUndoneWithItsTag)
{
    p.userPresetName = "My take";
    userSets (p, "crush", 0.9f);

    // Loading a program is recorded like a gesture, with the user preset's tag in the entry, so
    // undo restores the values and the name together.
    p.setCurrentProgram (3);
    EXPECT_EQ (p.presetTag(), "program:3");
    EXPECT_FLOAT_EQ (plain (p, "crush"), 0.0f);

    history.undo();
    EXPECT_FLOAT_EQ (plain (p, "crush"), 0.9f);
    EXPECT_EQ (p.userPresetName, "My take");
    EXPECT_EQ (p.presetTag(), "user:My take");

    history.redo();
    EXPECT_EQ (p.getCurrentProgram(), 3);
    EXPECT_TRUE (p.userPresetName.isEmpty());
}

TEST_F (UndoHistoryTest, UndoRestoresBypassAndLowLatencyToo)
{
    userSets (p, "bypass", 1.0f);
    userSets (p, "lowLatency", 1.0f);
    // Two undos walk back through both entries, so both switches must be part of each snapshot.
    history.undo();
    history.undo();
    EXPECT_FLOAT_EQ (plain (p, "bypass"), 0.0f);
    EXPECT_FLOAT_EQ (plain (p, "lowLatency"), 0.0f);
}

TEST_F (UndoHistoryTest, GesturesOffTheMessageThreadOrWhileSuppressedRecordNothing)
{
    std::thread host ([this] { userSets (p, "snap", 0.3f); });
    host.join();
    {
        const tslv::UndoHistory::ScopedSuppress suppress (history);
        userSets (p, "snap", 0.2f);
    }
    EXPECT_TRUE (history.stacks.undo.empty());
}

TEST_F (UndoHistoryTest, PresetTagsAreAppliedAsWritten)
{
    struct Case
    {
        const char* tag;
        int program;
        const char* name;
    };
    const Case cases[] {
        { "program:99", 0, "" },          { "program:12", 12, "" },
        { "program:-1", 0, "" },          { "program:abc", 0, "" },
        { "user:My take", 5, "My take" }, { "user:a user:b", 5, "a user:b" },
        { "something:3", 5, "Old name" }, { "", 5, "Old name" },
    };
    for (const auto& c : cases)
    {
        // Bad program numbers fall back to 0 and clear the name; a user tag keeps the program and
        // takes all text after its first prefix as the name; unknown or empty tags change nothing.
        p.currentProgram = 5;
        p.userPresetName = "Old name";
        p.applyPresetTag (c.tag);
        EXPECT_EQ (p.getCurrentProgram(), c.program) << c.tag;
        EXPECT_EQ (p.userPresetName, c.name) << c.tag;
    }
}
