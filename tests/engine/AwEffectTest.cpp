/*
 * Tests the engine's effect slots: each slot makes a named unit from the registry, seeded from its
 * name and label, passes a parameter on only when its value changes, keeps what was sent, and
 * replays it when a later prepare remakes the unit. A recording wrapper put into the registry
 * shows exactly which writes reach a unit. The tests compare two engines slot by slot, check a
 * reset against a unit made straight from the host, cover a name the registry lacks, and show that
 * sending and processing allocate nothing, even on a fresh thread.
 */
#include "effects/Distortion.h"
#include "effects/Hosted.h"
#include "engine/TessixEngine.h"
#include "support/AllocationGuard.h"

#include <gtest/gtest.h>

#include <cmath>
#include <thread>

namespace aw = orlensound::airwindows;
using tslv::AwEffect;
using tslv::TessixEngine;

namespace
{
// The five slots in one fixed order; the seed test compares each slot only with the ones listed
// before it.
std::vector<AwEffect*> slotsOf (TessixEngine& e)
{
    return { &e.doublerSlot, &e.driveSlot, &e.bitsSlot, &e.airSlot, &e.squashSlot };
}

// Block size 512, low latency off, default settings.
void prepare (TessixEngine& engine, double rate = 48000.0)
{
    engine.prepare (rate, 512, false, tslv::TessixSettings {});
}

// Returns the left samples followed by the right, so one equality check covers both channels of
// two units fed the same silence.
std::vector<float> silenceThrough (aw::Effect& effect, int frames)
{
    std::vector<float> left ((size_t) frames, 0.0f), right ((size_t) frames, 0.0f);
    float* channels[2] { left.data(), right.data() };
    effect.process (channels, channels, frames);
    left.insert (left.end(), right.begin(), right.end());
    return left;
}

/** A real Distortion that records every parameter write it receives. */
class RecordingEffect final : public aw::Effect
{
public:
    // The log is held by reference, so its owner must outlive every unit made with it.
    RecordingEffect (std::uint64_t seed, std::vector<std::pair<int, float>>& log) :
        inner (aw::Hosted<aw::fx_Distortion::Distortion>::make (seed)), writes (log)
    {
    }

    const char* name() const override { return inner->name(); }
    std::uint64_t seed() const override { return inner->seed(); }
    void setSampleRate (double rate) override { inner->setSampleRate (rate); }
    int numParameters() const override { return inner->numParameters(); }
    // The write is logged before it is forwarded, so every call is recorded, NaNs and repeats
    // included.
    void setParameter (int index, float value) override
    {
        writes.emplace_back (index, value);
        inner->setParameter (index, value);
    }
    float getParameter (int index) override { return inner->getParameter (index); }
    std::string parameterName (int index) override { return inner->parameterName (index); }
    std::string parameterDisplay (int index) override { return inner->parameterDisplay (index); }
    void process (float** in, float** out, int count) override { inner->process (in, out, count); }
    void process (double** in, double** out, int count) override { inner->process (in, out, count); }
    void reset() override { inner->reset(); }

private:
    std::unique_ptr<aw::Effect> inner;
    std::vector<std::pair<int, float>>& writes;
};

/** Swaps the registered Distortion for a recording one for the life of the object. */
struct RecordingDistortion
{
    std::vector<std::pair<int, float>> writes;

    RecordingDistortion()
    {
        aw::available(); // fill the registry first, or its one-time filling would replace this factory
        // The factory captures this, so it is valid only while this object lives; the destructor
        // puts the standard factory back.
        aw::detail::registerEffect ("Distortion", [this] (std::uint64_t seed)
                                    { return std::make_unique<RecordingEffect> (seed, writes); });
    }
    ~RecordingDistortion() { aw::detail::register_Distortion(); }
};
} // namespace

TEST (EffectSlots, TwoEnginesSeedEverySlotAlike)
{
    TessixEngine first, second;
    prepare (first);
    prepare (second);

    const auto a = slotsOf (first), b = slotsOf (second);
    for (size_t i = 0; i < a.size(); ++i)
    {
        SCOPED_TRACE (a[i]->label);
        ASSERT_NE (a[i]->effect, nullptr);
        ASSERT_NE (b[i]->effect, nullptr);
        EXPECT_STREQ (a[i]->effect->name(), a[i]->name);
        // The seed comes from the unit name plus the product name and the slot label, so it
        // matches across engines and differs between slots.
        EXPECT_EQ (a[i]->effect->seed(), aw::seedFor (a[i]->name, { "TessalineVocals", a[i]->label }));
        EXPECT_EQ (a[i]->effect->seed(), b[i]->effect->seed());
        EXPECT_EQ (silenceThrough (*a[i]->effect, 256), silenceThrough (*b[i]->effect, 256));
        for (size_t j = 0; j < i; ++j)
            EXPECT_NE (a[i]->effect->seed(), a[j]->effect->seed());
    }
}

TEST (EffectSlots, ResetRemakesUnitsWithEverySentValue)
{
    TessixEngine engine;
    prepare (engine, 44100.0);
    engine.driveSlot.send (0, 0.8f);
    engine.driveSlot.send (3, 0.25f);

    // A second prepare at a new rate remakes every unit and replays what was sent to it.
    engine.prepare (96000.0, 512, false, tslv::TessixSettings {});

    auto& drive = *engine.driveSlot.effect;
    EXPECT_EQ (drive.getParameter (0), 0.8f);
    EXPECT_EQ (drive.getParameter (1), 0.3f); // the engine's fixed drive curve
    EXPECT_EQ (drive.getParameter (2), 0.5f); // never sent: the unit's own default
    EXPECT_EQ (drive.getParameter (3), 0.25f);
    EXPECT_EQ (dynamic_cast<aw::Hosted<aw::fx_Distortion::Distortion>&> (drive).unit().sampleRate, 96000.0f);

    // Made anew: after processing, a reset gives the output of a unit straight from the host.
    silenceThrough (drive, 64);
    // A reset remakes the units, so the used drive unit must now match one that has never
    // processed.
    engine.reset();
    auto fresh = aw::create ("Distortion", { "TessalineVocals", "crush.drive" });
    fresh->setSampleRate (96000.0);
    for (const auto& [index, value] : { std::pair { 0, 0.8f }, std::pair { 1, 0.3f }, std::pair { 3, 0.25f } })
        fresh->setParameter (index, value);
    EXPECT_EQ (silenceThrough (*engine.driveSlot.effect, 64), silenceThrough (*fresh, 64));

    // The fixed parameters reach every unit.
    EXPECT_EQ (engine.doublerSlot.effect->getParameter (1), 1.0f);
    EXPECT_EQ (engine.bitsSlot.effect->getParameter (2), 1.0f);
    EXPECT_EQ (engine.airSlot.effect->getParameter (1), 0.5f);
    EXPECT_EQ (engine.squashSlot.effect->getParameter (1), 0.2f);
    EXPECT_EQ (engine.squashSlot.effect->getParameter (2), 1.0f);
    EXPECT_EQ (engine.squashSlot.effect->getParameter (3), 1.0f);
}

TEST (EffectSlots, SendsOnlyChangesAndReplaysOnlyWhatWasSent)
{
    RecordingDistortion recording;
    AwEffect slot ("Distortion", "crush.drive");
    slot.prepare (44100.0);
    EXPECT_TRUE (recording.writes.empty()); // nothing sent yet, nothing replayed

    slot.send (0, 0.5f);
    // A repeat of the value last sent is not passed on, so the count stays at 1.
    slot.send (0, 0.5f);
    EXPECT_EQ (recording.writes.size(), 1u);
    slot.send (0, 0.6f);
    slot.send (1, 0.5f);
    EXPECT_EQ (recording.writes.size(), 3u);

    // A NaN never equals what was sent, so it goes out every time, and is not replayed.
    slot.send (2, NAN);
    slot.send (2, NAN);
    EXPECT_EQ (recording.writes.size(), 5u);

    recording.writes.clear();
    // Remaking replays only the last value sent for each index; the NaNs at index 2 are left out.
    slot.prepare (48000.0);
    EXPECT_EQ (recording.writes, (std::vector<std::pair<int, float>> { { 0, 0.6f }, { 1, 0.5f } }));

    // After the replay these values count as already sent, so nothing new goes out.
    slot.send (0, 0.6f);
    slot.send (1, 0.5f);
    EXPECT_EQ (recording.writes.size(), 2u);
}

TEST (EffectSlots, UnknownNameRecordsValuesOnly)
{
    // No unit is made for this name, but sends are still stored in sent.
    AwEffect slot ("NoSuchUnit", "crush.drive");
    slot.prepare (48000.0);
    EXPECT_EQ (slot.effect, nullptr);

    slot.send (3, 0.5f);
    slot.send (11, 0.25f);
    EXPECT_EQ (slot.sent[3], 0.5f);
    EXPECT_EQ (slot.sent[11], 0.25f);
    // -1 marks an index that was never sent.
    EXPECT_EQ (slot.sent[0], -1.0f);

    slot.prepare (44100.0);
    EXPECT_EQ (slot.effect, nullptr);
    EXPECT_EQ (slot.sent[3], 0.5f);
}

TEST (EffectSlots, SendingAndProcessingAllocateNothingEvenOnANewThread)
{
    TessixEngine engine;
    prepare (engine);

    float left[128] {}, right[128] {};
    float* channels[2] { left, right };
    const auto slots = slotsOf (engine);
    // The value rises on every send, so each one is a change and reaches the unit.
    auto work = [&]
    {
        float value = 0.1f;
        for (auto* slot : slots)
        {
            for (int i = 0; i < slot->effect->numParameters(); ++i)
                slot->send (i, value += 0.1f);
            slot->effect->process (channels, channels, 128);
        }
    };

    EXPECT_NO_ALLOCATION (work());

    // The first scope on a thread that never ran a unit touches only its thread-locals.
    std::size_t allocations = 1;
    // allocations starts at 1, so the check fails if the thread never stores its count.
    std::thread fresh (
        [&]
        {
            testing_support::AllocationGuard guard;
            work();
            allocations = guard.count();
        });
    fresh.join();
    EXPECT_EQ (allocations, 0u);
}
