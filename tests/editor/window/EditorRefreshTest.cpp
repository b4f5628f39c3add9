/*
 * Checks that the editor's controls show the processor's state: the header keys, preset field,
 * toggle and choice keys, low-latency tooltip, meters and animated sprites. Each test builds a
 * fresh EditorRig and acts either through the editor (key clicks, menu items, preset steps) or
 * behind its back through the processor and core_test::hostSets/userSets. It then reads the
 * controls through EditorProbe. Changes made outside the editor show only after refreshKeys or a
 * tick. tickAfter takes the elapsed milliseconds, so decay and onset timing are driven exactly.
 */
#include "PresetFile.h"
#include "editor/support/EditorRig.h"

#include <gtest/gtest.h>

#include <cmath>

using namespace editor_test;
using P = EditorProbe;

TEST (EditorRefresh, CompareKeysFollowTheActiveSlot)
{
    EditorRig rig;
    auto& e = rig.e();
    // A fresh rig edits slot A.
    EXPECT_TRUE (P::headerKey (e, "A").lit);
    EXPECT_FALSE (P::headerKey (e, "B").lit);

    e.headerKeyClicked ("B");
    EXPECT_FALSE (P::headerKey (e, "A").lit);
    EXPECT_TRUE (P::headerKey (e, "B").lit);

    // A switch made elsewhere (the host restoring a session) shows at the next refresh.
    rig.processor.selectCompareSlot (TSLVProcessor::Slot::A);
    // The processor has switched to A, but the keys still show the earlier click on B until the
    // editor refreshes.
    EXPECT_TRUE (P::headerKey (e, "B").lit);
    e.refreshKeys();
    EXPECT_TRUE (P::headerKey (e, "A").lit);
    EXPECT_FALSE (P::headerKey (e, "B").lit);
}

TEST (EditorRefresh, UndoAndRedoAreEnabledOnlyWhenTheyWouldChangeSomething)
{
    EditorRig rig;
    auto& e = rig.e();
    auto& undo = P::headerKey (e, "Undo");
    auto& redo = P::headerKey (e, "Redo");
    // A fresh rig has no history, so both keys start off.
    EXPECT_FALSE (undo.isEnabled());
    EXPECT_FALSE (redo.isEnabled());

    // userSets records a user change that can be undone, unlike the host changes later in this
    // test.
    core_test::userSets (rig.processor, "snap", 0.5f);
    e.refreshKeys();
    EXPECT_TRUE (undo.isEnabled());
    EXPECT_FALSE (redo.isEnabled());

    // The click updates the keys by itself, without refreshKeys, and snap returns to 1.0, its
    // value before the change.
    e.headerKeyClicked ("Undo");
    EXPECT_NEAR (rig.plain ("snap"), 1.0f, 1.0e-6f);
    EXPECT_FALSE (undo.isEnabled());
    EXPECT_TRUE (redo.isEnabled());

    // Moved after the undo: redo would throw that change away, so it is off.
    core_test::hostSets (rig.processor, "mix", 0.3f);
    e.refreshKeys();
    EXPECT_FALSE (redo.isEnabled());

    // Redo comes back once mix equals the value the undo left. So the check compares states, not
    // whether anything happened since.
    core_test::hostSets (rig.processor, "mix", 1.0f); // back where the undo left it
    e.refreshKeys();
    EXPECT_TRUE (redo.isEnabled());
    e.headerKeyClicked ("Redo");
    EXPECT_NEAR (rig.plain ("snap"), 0.5f, 1.0e-6f);
    EXPECT_FALSE (redo.isEnabled());
}

TEST (EditorRefresh, PresetFieldShowsTheFactoryProgramOrTheUserPreset)
{
    EditorRig rig;
    auto& e = rig.e();
    auto& field = P::presetField (e);
    // A fresh editor shows the factory Init program.
    EXPECT_EQ (field.presetName, "Init");
    EXPECT_EQ (field.tag, "FACTORY");

    // Main menu item 2 loads this factory program.
    e.chooseMainItem (2);
    EXPECT_EQ (field.presetName, "Pitch / Nightcore Lead");
    EXPECT_EQ (field.tag, "FACTORY");

    // The file's name without its extension becomes the preset name shown.
    const auto file = TSLVPresetFile::ensureDefaultFolder().getChildFile ("My take.tessalinevocalspreset");
    ASSERT_TRUE (e.savePresetFile (file));
    EXPECT_EQ (field.presetName, "My take");
    EXPECT_EQ (field.tag, "USER");
    EXPECT_EQ (e.presetName(), "My take");

    e.stepPreset (+1); // from a user preset: the first of the menu order
    EXPECT_EQ (field.presetName, "Init");
    EXPECT_EQ (field.tag, "FACTORY");
}

TEST (EditorRefresh, EngageDoubleLowLatencyAndTheChoiceKeysFollowTheirParameters)
{
    EditorRig rig;
    auto& e = rig.e();
    // Engaged means bypass is off.
    EXPECT_TRUE (P::engageKey (e).engaged);
    EXPECT_TRUE (P::doubleKey (e).getToggleState()); // double is on by default
    EXPECT_FALSE (P::lowLatencyKey (e).getToggleState());
    // The button text is the label, a newline, then the choice name in capitals.
    EXPECT_EQ (P::keySelect (e).getButtonText(), "KEY\nC");
    EXPECT_EQ (P::scaleSelect (e).getButtonText(), "SCALE\nCHROMATIC");

    // Bypass at 1 must show the engage key as off, the inverse of the parameter.
    core_test::hostSets (rig.processor, "bypass", 1.0f);
    core_test::hostSets (rig.processor, "double", 0.0f);
    core_test::hostSets (rig.processor, "lowLatency", 1.0f);
    core_test::hostSets (rig.processor, "key", 1.0f);
    core_test::hostSets (rig.processor, "scale", 2.0f);
    e.refreshKeys();

    EXPECT_FALSE (P::engageKey (e).engaged);
    EXPECT_FALSE (P::doubleKey (e).getToggleState());
    EXPECT_TRUE (P::lowLatencyKey (e).getToggleState());
    // Takes the expected names from the parameters' own choice lists, so the test does not
    // hard-code the key and scale names.
    auto* key = dynamic_cast<juce::AudioParameterChoice*> (&rig.param ("key"));
    auto* scale = dynamic_cast<juce::AudioParameterChoice*> (&rig.param ("scale"));
    EXPECT_EQ (P::keySelect (e).getButtonText(), "KEY\n" + key->choices[1].toUpperCase());
    EXPECT_EQ (P::scaleSelect (e).getButtonText(), "SCALE\n" + scale->choices[2].toUpperCase());
}

TEST (EditorRefresh, LowLatencyTooltipNamesTheLatencyNow)
{
    EditorRig rig;
    auto& e = rig.e();
    const juce::String start = "LOW LATENCY\nFor monitoring while you record: less delay, with the snap a little "
                               "behind the voice. Off to mix. Now: ";

    // One sample rate, a reported latency in samples, and the whole milliseconds the tooltip
    // should show.
    struct Case
    {
        double rate;
        int latency;
        const char* ms;
    };
    // Before the host prepares the processor its rate is 0: the text assumes 48 kHz.
    for (const auto& c : { Case { 0.0, 4800, "100" }, Case { 44100.0, 2205, "50" }, Case { 44100.0, 0, "0" },
                           Case { 96000.0, 7989, "83" } })
    {
        // The block size of 512 is constant and does not enter the milliseconds.
        rig.processor.setRateAndBufferSizeDetails (c.rate, 512);
        rig.processor.setLatencySamples (c.latency);
        e.refreshKeys();
        // Worked values: 4800 samples at the assumed 48000 Hz give 100 ms, 2205 at 44100 give 50,
        // and 7989 at 96000 give about 83.2, shown as 83.
        EXPECT_EQ (P::lowLatencyKey (e).getTooltip(), start + c.ms + " ms.") << c.rate << " " << c.latency;
    }
}

TEST (EditorTick, MetersTakeThePeaksAndTheEnvelopeFollowsTheOutput)
{
    EditorRig rig;
    auto& e = rig.e();
    auto& engine = rig.processor.engine;
    // The engine's peaks are atomics that the tick reads.
    engine.inputPeakL.store (0.1f);
    engine.inputPeakR.store (0.2f);
    rig.setOutputPeaks (0.5f, 0.25f);

    rig.tickAfter (0.0); // the first tick meters a thirtieth of a second
    // Meter levels are in dBFS, 20·log10(peak): 0.5 gives about -6.02 dB.
    EXPECT_NEAR (P::outMeter (e).levelL(), 20.0f * std::log10 (0.5f), 1.0e-4f);
    EXPECT_NEAR (P::outMeter (e).levelR(), 20.0f * std::log10 (0.25f), 1.0e-4f);
    EXPECT_NEAR (P::inMeter (e).levelR(), 20.0f * std::log10 (0.2f), 1.0e-4f);
    // On the first tick the envelope takes the output peak as it is.
    EXPECT_EQ (P::motion (e).outEnvelope, 0.5f);
    // The tick reads each peak and resets it to 0, so the next tick meters only what came after.
    for (auto* peak : { &engine.inputPeakL, &engine.inputPeakR, &engine.outputPeakL, &engine.outputPeakR })
        EXPECT_EQ (peak->load(), 0.0f);

    // A 0.5 envelope (about -6 dBFS) lights the art fully.
    EXPECT_EQ (P::glow (e).frame, 12);
    // Step 8 is the logo's highest step in these tests, as frame 12 is the glow's.
    EXPECT_EQ (P::logo (e).step, 8);

    // After a 2 s pause the envelope falls by a quarter second's worth only.
    rig.tickAfter (2000.0);
    // The fall uses a 0.3 s time constant with elapsed time capped at 0.25 s: 0.5·e^(-0.833) ≈
    // 0.217.
    EXPECT_NEAR (P::motion (e).outEnvelope, 0.5f * std::exp (-0.25f / 0.3f), 1.0e-6f);
}

TEST (EditorTick, AnOnsetLightsBothSideSpritesWithOppositeVariants)
{
    EditorRig rig;
    auto& e = rig.e();
    // A second of silence first, so the next peak counts as an onset.
    rig.tickAfter (0.0);
    rig.tickAfter (1000.0); // silence for a while

    // 0.02 is about -34 dBFS.
    rig.setOutputPeaks (0.02f, 0.0f);
    rig.tickAfter (33.0);
    EXPECT_EQ (P::motion (e).flash, 1.0f);
    EXPECT_EQ (P::sparkleL (e).frame, 12);
    EXPECT_EQ (P::sparkleR (e).frame, 12);
    EXPECT_EQ (P::sparkleL (e).variant, 1);
    EXPECT_EQ (P::sparkleR (e).variant, 0);

    // -34 dBFS is 8 dB into the 36 dB the art spans.
    EXPECT_EQ (P::glow (e).frame, 3);
    // 8/36 of the glow's 12 frames is about 2.7 and of the logo's 8 steps about 1.8. The test
    // expects 3 and 2.
    EXPECT_EQ (P::logo (e).step, 2);

    rig.setOutputPeaks (0.02f, 0.0f);
    rig.tickAfter (33.0); // too soon for another onset: the flash fades
    EXPECT_LT (P::motion (e).flash, 1.0f);
    // Without an onset the sides keep their variants.
    EXPECT_EQ (P::sparkleL (e).variant, 1);

    // The next onset swaps the sides.
    rig.tickAfter (500.0);
    // A louder onset after half a second of silence.
    rig.setOutputPeaks (0.3f, 0.3f);
    rig.tickAfter (33.0);
    EXPECT_EQ (P::sparkleL (e).variant, 0);
    EXPECT_EQ (P::sparkleR (e).variant, 1);

    // The flash dies away and the sprites go back to frame 0.
    for (int i = 0; i < 30; ++i)
        rig.tickAfter (33.0);
    // About a second of ticks is enough for both sprites to return to rest.
    EXPECT_EQ (P::sparkleL (e).frame, 0);
    EXPECT_EQ (P::sparkleR (e).frame, 0);
}

TEST (EditorTick, AParameterChangeFromAnyThreadIsTakenAtTheNextTick)
{
    EditorRig rig;
    auto& e = rig.e();
    rig.tickAfter (0.0);
    // The first tick has handled everything pending.
    EXPECT_FALSE (P::needsRefresh (e));

    // A change made off the message thread only raises the refresh flag. The keys are not touched
    // until the next tick.
    std::thread host ([&] { core_test::hostSets (rig.processor, "double", 0.0f); });
    host.join();
    EXPECT_TRUE (P::needsRefresh (e));
    EXPECT_TRUE (P::doubleKey (e).getToggleState()); // not yet

    rig.tickAfter (33.0);
    // The tick refreshes the keys and clears the flag.
    EXPECT_FALSE (P::needsRefresh (e));
    EXPECT_FALSE (P::doubleKey (e).getToggleState());
}
