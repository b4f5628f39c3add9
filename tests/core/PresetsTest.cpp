/*
 * Tests the factory preset table and the two ways it is applied: TSLVPresets::apply on the
 * parameters, and setCurrentProgram or resetToDefaults on the processor. They check that each
 * program sets its values, returns key and scale to 0, and leaves bypass and lowLatency alone.
 * They also check that out-of-range programs are ignored, and how selections reach the undo stack
 * and clear userPresetName.
 */
#include "Presets.h"
#include "CoreTestSupport.h"
#include "PluginProcessor.h"

#include <gtest/gtest.h>

#include <numeric>

using namespace core_test;

TEST (FactoryPresetsTest, InitSetsDefaultsAndLeavesBypassAndLowLatency)
{
    TSLVProcessor p;
    // Every id in hostOrder is moved to 90% of its range, so any value program 0 leaves alone
    // stays visible.
    for (const auto* id : TSLVParams::hostOrder)
        hostSets (p, id, param (p, id).convertFrom0to1 (0.9f));

    TSLVPresets::apply (TSLVPresets::all()[0], p.parameters);

    const std::pair<const char*, float> expected[] { { "snap", 1.0f },   { "pitch", 5.0f },  { "squeak", 3.0f },
                                                     { "crush", 0.35f }, { "shine", 0.6f },  { "key", 0.0f },
                                                     { "scale", 0.0f },  { "double", 1.0f }, { "mix", 1.0f },
                                                     { "input", 0.0f },  { "output", 0.0f } };
    for (const auto& [id, value] : expected)
        EXPECT_NEAR (plain (p, id), value, 1.0e-5f) << id;
    EXPECT_FLOAT_EQ (param (p, "bypass").getValue(), 1.0f);
    EXPECT_FLOAT_EQ (param (p, "lowLatency").getValue(), 1.0f);
}

TEST (FactoryPresetsTest, EveryProgramSetsItsValuesKeyCAndChromatic)
{
    TSLVProcessor p;
    ASSERT_EQ (p.getNumPrograms(), 14);
    for (int i = 0; i < p.getNumPrograms(); ++i)
    {
        // key and scale are moved before every program, so each program is seen to put them back
        // to 0.
        hostSets (p, "key", 7.0f);
        hostSets (p, "scale", 4.0f);
        p.setCurrentProgram (i);
        EXPECT_EQ (p.getCurrentProgram(), i);
        EXPECT_EQ (plain (p, "key"), 0.0f) << i;
        EXPECT_EQ (plain (p, "scale"), 0.0f) << i;
        for (const auto& [id, value] : TSLVPresets::all()[(size_t) i].values)
            EXPECT_NEAR (plain (p, id), value, 1.0e-5f) << TSLVPresets::all()[(size_t) i].name << " " << id;
    }
    // The loop ends on the last program, which leaves pitch at the top of its normalized range;
    // program 5 puts it at 0.8.
    EXPECT_FLOAT_EQ (param (p, "pitch").getValue(), 1.0f);

    p.setCurrentProgram (5); // "Pitch / Fifth Up"
    EXPECT_FLOAT_EQ (param (p, "pitch").getValue(), 0.8f);
}

TEST (FactoryPresetsTest, ProgramsOutOfRangeChangeNothing)
{
    TSLVProcessor p;
    p.setCurrentProgram (2);
    // 14 is one past the last program and -1 is before the first; the only undo entry is the
    // earlier selection of 2.
    for (int index : { 14, -1 })
    {
        p.setCurrentProgram (index);
        EXPECT_EQ (p.getCurrentProgram(), 2);
    }
    EXPECT_EQ (p.getProgramName (14), "");
    EXPECT_EQ (p.getProgramName (1), "Pitch / Nightcore Lead");
    EXPECT_EQ (p.undo.stacks.undo.size(), 1u);
}

TEST (FactoryPresetsTest, ProgramOnTheMessageThreadRecordsOneStepAndRepeatsRecordNone)
{
    TSLVProcessor p;
    p.userPresetName = "Mine";
    // Selecting a program on the message thread records one undo entry and clears userPresetName.
    p.setCurrentProgram (8); // "Tune / Retune 3"
    EXPECT_EQ (p.undo.stacks.undo.size(), 1u);
    EXPECT_TRUE (p.userPresetName.isEmpty());
    EXPECT_NEAR (plain (p, "snap"), 0.935f, 1.0e-6f);

    // Applied again without suppression: nothing differs, so no gesture and no entry.
    TSLVPresets::apply (TSLVPresets::all()[8], p.parameters);
    EXPECT_EQ (p.undo.stacks.undo.size(), 1u);

    // Undo restores both snap's default of 1.0 and the user preset name the program cleared.
    p.undo.undo();
    EXPECT_FLOAT_EQ (plain (p, "snap"), 1.0f);
    EXPECT_EQ (p.userPresetName, "Mine");
}

TEST (FactoryPresetsTest, ResetToDefaultsIsProgramZeroAndUndoable)
{
    TSLVProcessor p;
    p.setCurrentProgram (11);
    p.userPresetName = "Mine";
    // resetToDefaults selects program 0, taking crush from program 11's 0.85 to 0.35; undo brings
    // back both that value and the name.
    p.resetToDefaults();
    EXPECT_EQ (p.getCurrentProgram(), 0);
    EXPECT_TRUE (p.userPresetName.isEmpty());
    EXPECT_NEAR (plain (p, "crush"), 0.35f, 1.0e-6f);

    p.undo.undo();
    EXPECT_NEAR (plain (p, "crush"), 0.85f, 1.0e-6f);
    EXPECT_EQ (p.userPresetName, "Mine");
}

TEST (FactoryPresetsTest, CategoriesAndMenuOrder)
{
    const auto& all = TSLVPresets::all();
    EXPECT_EQ (TSLVPresets::categoryOf (all[0]), "");
    EXPECT_EQ (TSLVPresets::categoryOf (all[13]), "Mix");
    // The category is the text before the first " / "; program 0's is empty.
    EXPECT_EQ (TSLVPresets::categoryOf ({ "A / B / C", {}, "" }), "A");

    // menuOrder is expected to list the indices 0 to size minus 1 in table order.
    std::vector<int> tableOrder (all.size());
    std::iota (tableOrder.begin(), tableOrder.end(), 0);
    EXPECT_EQ (TSLVPresets::menuOrder(), tableOrder);
}
