#include "effects/Effect.h"
#include "engine/TessixEngine.h"
#include "support/AllocationGuard.h"

#include <gtest/gtest.h>

#include <cmath>
#include <memory>
#include <vector>

namespace
{
namespace aw = orlensound::airwindows;

constexpr double rate = 48000.0;
constexpr int chunk = 128;

/** A signal with some of everything: two partials, a slow swell and a little noise. */
std::vector<float> voiceLike (int samples, float level, unsigned seed)
{
    std::vector<float> x ((size_t) samples);
    juce::Random random ((juce::int64) seed);
    for (int i = 0; i < samples; ++i)
    {
        const double t = (double) i / rate;
        const double swell = 0.6 + 0.4 * std::sin (6.283185307179586 * 3.0 * t);
        x[(size_t) i] = level * (float) (swell * (0.7 * std::sin (6.283185307179586 * 220.0 * t) +
                                                  0.3 * std::sin (6.283185307179586 * 1870.0 * t))) +
                        level * 0.05f * (random.nextFloat() * 2.0f - 1.0f);
    }
    return x;
}

/** A unit made as the engine makes the one in `slot`, with the parameter writes given, in order. */
std::unique_ptr<aw::Effect> referenceUnit (const tslv::AwEffect& slot, std::vector<std::pair<int, float>> writes)
{
    auto unit = aw::create (slot.name, { "TessalineVocals", slot.label });
    unit->setSampleRate (rate);
    for (auto [index, value] : writes)
        unit->setParameter (index, value);
    return unit;
}

void processChunks (aw::Effect& unit, std::vector<float>& left, std::vector<float>& right)
{
    for (size_t start = 0; start < left.size(); start += chunk)
    {
        const int n = (int) std::min<size_t> (chunk, left.size() - start);
        float* channels[2] { left.data() + start, right.data() + start };
        unit.process (channels, channels, n);
    }
}

/** True when the slot's unit has never processed: it answers a probe exactly as a fresh one. */
bool untouched (tslv::AwEffect& slot)
{
    std::vector<std::pair<int, float>> writes;
    for (int i = 0; i < tslv::AwEffect::maxParameters; ++i)
        if (slot.sent[i] >= 0.0f)
            writes.emplace_back (i, slot.sent[i]);
    auto fresh = referenceUnit (slot, writes);
    auto probe = voiceLike (512, 0.3f, 99);
    std::vector<float> l1 (probe), r1 (probe), l2 (probe), r2 (probe);
    processChunks (*slot.effect, l1, r1);
    processChunks (*fresh, l2, r2);
    return l1 == l2 && r1 == r2;
}

float dbToGain (float db) { return std::pow (10.0f, db / 20.0f); }

/** An engine prepared at the given crush and shine, so both amounts sit still from the start. */
std::unique_ptr<tslv::TessixEngine> engineAt (float crush, float shine)
{
    tslv::TessixSettings s;
    s.crush = crush;
    s.shine = shine;
    auto engine = std::make_unique<tslv::TessixEngine>();
    engine->prepare (rate, chunk, false, s);
    return engine;
}

using Stage = void (tslv::TessixEngine::*) (float*, float*, int);

void runStage (tslv::TessixEngine& engine, Stage stage, std::vector<float>& left, std::vector<float>& right)
{
    for (size_t start = 0; start < left.size(); start += chunk)
    {
        const int n = (int) std::min<size_t> (chunk, left.size() - start);
        (engine.*stage) (left.data() + start, right.data() + start, n);
    }
}
} // namespace

TEST (Crush, ParametersTrimsAndBlendAlongTheControl)
{
    // Each row: the Distortion unit's input gain, output gain and mix; the trims around it; the
    // DeRez3 rate and bits; and how much of the reduced copy replaces the driven voice. The output
    // must equal that chain built from separate units.
    struct Row
    {
        float crush, driveIn, driveOut, driveMix, preDb, postDb, bitsRate, bits, blend;
    };
    const float halfRate = std::cbrt (0.5f);
    const Row rows[] {
        { 0.02f, 0.5f + 0.8f / 24.0f, 0.5f - 0.8f / 24.0f, 0.4f, 0.0f, 0.0f, halfRate, 0.73333335f, 0.0f },
        { 0.15f, 0.75f, 0.25f, 1.0f, 0.0f, 0.0f, halfRate, 0.73333335f, 0.0f },
        { 0.3f, 1.0f, 0.0f, 1.0f, 0.0f, 0.0f, halfRate, 0.73333335f, 0.0f },
        { 0.6f, 1.0f, 0.0f, 1.0f, 12.0f, -9.0f, halfRate, 0.73333335f, 0.0f },
        { 0.8f, 1.0f, 0.0f, 1.0f, 12.0f, -9.0f, std::cbrt (std::sqrt (0.13605443f) * 0.5f), 7.0f / 15.0f, 0.5f },
        { 1.0f, 1.0f, 0.0f, 1.0f, 12.0f, -9.0f, std::cbrt (3000.0f / 44100.0f), 0.2f, 1.0f },
    };

    for (const auto& row : rows)
    {
        auto engine = engineAt (row.crush, 0.0f);
        auto left = voiceLike (4096, 0.4f, 1), right = voiceLike (4096, 0.3f, 2);
        const auto inL = left, inR = right;
        runStage (*engine, &tslv::TessixEngine::runCrush, left, right);

        EXPECT_NEAR (engine->driveSlot.sent[0], row.driveIn, 1e-6) << row.crush;
        EXPECT_NEAR (engine->driveSlot.sent[2], row.driveOut, 1e-6) << row.crush;
        EXPECT_NEAR (engine->driveSlot.sent[3], row.driveMix, 1e-6) << row.crush;
        EXPECT_NEAR (engine->bitsSlot.sent[0], row.bitsRate, 1e-6) << row.crush;
        EXPECT_NEAR (engine->bitsSlot.sent[1], row.bits, 1e-6) << row.crush;

        // The reference units get exactly what was sent: the rows' values are rounded, and a
        // bit depth a hair off a power of two rounds some samples to the next step.
        const auto& sentDrive = engine->driveSlot.sent;
        const auto& sentBits = engine->bitsSlot.sent;
        auto drive = referenceUnit (engine->driveSlot,
                                    { { 1, 0.3f }, { 0, sentDrive[0] }, { 2, sentDrive[2] }, { 3, sentDrive[3] } });
        auto bits = referenceUnit (engine->bitsSlot, { { 2, 1.0f }, { 0, sentBits[0] }, { 1, sentBits[1] } });
        std::vector<float> wantL (inL), wantR (inR);
        for (size_t i = 0; i < wantL.size(); ++i)
        {
            wantL[i] *= dbToGain (row.preDb);
            wantR[i] *= dbToGain (row.preDb);
        }
        processChunks (*drive, wantL, wantR);
        for (size_t i = 0; i < wantL.size(); ++i)
        {
            wantL[i] *= dbToGain (row.postDb);
            wantR[i] *= dbToGain (row.postDb);
        }
        std::vector<float> reducedL (wantL), reducedR (wantR);
        processChunks (*bits, reducedL, reducedR);

        double worst = 0.0;
        for (size_t i = 0; i < wantL.size(); ++i)
        {
            const double l = wantL[i] + (reducedL[i] - wantL[i]) * row.blend;
            const double r = wantR[i] + (reducedR[i] - wantR[i]) * row.blend;
            worst = std::max ({ worst, std::abs (left[i] - l), std::abs (right[i] - r) });
        }
        EXPECT_LT (worst, 1e-6) << "crush " << row.crush;
    }
}

TEST (Crush, AtRestLeavesTheSignalAloneAndRunsNoUnit)
{
    // Prepared at 0: nothing runs and nothing is sent.
    {
        auto engine = engineAt (0.0f, 0.0f);
        auto left = voiceLike (2048, 0.4f, 3), right = voiceLike (2048, 0.4f, 4);
        const auto inL = left, inR = right;
        runStage (*engine, &tslv::TessixEngine::runCrush, left, right);
        EXPECT_EQ (left, inL);
        EXPECT_EQ (right, inR);
        EXPECT_EQ (engine->driveSlot.sent[0], -1.0f);
        EXPECT_EQ (engine->bitsSlot.sent[0], -1.0f);
        EXPECT_TRUE (untouched (engine->driveSlot));
        EXPECT_TRUE (untouched (engine->bitsSlot));
    }

    // Turned down to 0: the stage runs through the 30 ms ramp and stops once it has landed.
    {
        auto engine = engineAt (0.5f, 0.0f);
        engine->crushAmount.setTargetValue (0.0f);
        auto left = voiceLike (1536, 0.4f, 5), right = voiceLike (1536, 0.4f, 6);
        const auto inL = left;
        runStage (*engine, &tslv::TessixEngine::runCrush, left, right);
        EXPECT_NE (left, inL);

        const float sentDrive = engine->driveSlot.sent[3];
        auto after = voiceLike (2048, 0.4f, 7), afterR = voiceLike (2048, 0.4f, 8);
        const auto afterIn = after;
        runStage (*engine, &tslv::TessixEngine::runCrush, after, afterR);
        EXPECT_EQ (after, afterIn);
        EXPECT_EQ (engine->driveSlot.sent[3], sentDrive);
    }
}

TEST (Shine, AirAlwaysAndSquashOnlyAboveTheThreshold)
{
    struct Row
    {
        float shine, air, squash;
        bool squashRuns;
    };
    const Row rows[] { { 0.0f, 0.5f, 0.0f, false },
                       { 0.0004f, 0.50016f, 0.0002f, false },
                       { 0.25f, 0.6f, 0.125f, true },
                       { 0.6f, 0.74f, 0.3f, true },
                       { 1.0f, 0.9f, 0.5f, true } };
    for (const auto& row : rows)
    {
        auto engine = engineAt (0.0f, row.shine);
        auto left = voiceLike (4096, 0.4f, 11), right = voiceLike (4096, 0.25f, 12);
        auto wantL = left, wantR = right;
        runStage (*engine, &tslv::TessixEngine::runShine, left, right);

        EXPECT_NEAR (engine->airSlot.sent[0], row.air, 1e-6) << row.shine;
        EXPECT_NEAR (engine->squashSlot.sent[0], row.squash, 1e-6) << row.shine;
        EXPECT_EQ (untouched (engine->squashSlot), !row.squashRuns) << row.shine;

        auto air = referenceUnit (engine->airSlot, { { 1, 0.5f }, { 0, row.air } });
        processChunks (*air, wantL, wantR);
        if (row.squashRuns)
        {
            auto squash =
                referenceUnit (engine->squashSlot, { { 1, 0.2f }, { 2, 1.0f }, { 3, 1.0f }, { 0, row.squash } });
            processChunks (*squash, wantL, wantR);
        }
        double worst = 0.0;
        for (size_t i = 0; i < left.size(); ++i)
            worst =
                std::max ({ worst, (double) std::abs (left[i] - wantL[i]), (double) std::abs (right[i] - wantR[i]) });
        EXPECT_LT (worst, 1e-6) << "shine " << row.shine;
    }
}

TEST (CrushAndShine, RampsThroughEveryRegionWithoutAllocating)
{
    auto engine = engineAt (0.0f, 0.0f);
    auto left = voiceLike (chunk, 0.4f, 21), right = voiceLike (chunk, 0.4f, 22);
    auto once = [&] (float crush, float shine, int chunks)
    {
        engine->crushAmount.setTargetValue (crush);
        engine->shineAmount.setTargetValue (shine);
        for (int c = 0; c < chunks; ++c)
        {
            engine->runCrush (left.data(), right.data(), chunk);
            engine->runShine (left.data(), right.data(), chunk);
        }
    };
    once (1.0f, 1.0f, 20); // every parameter has been sent once
    EXPECT_NO_ALLOCATION ({
        once (0.0f, 0.0f, 20);
        once (0.3f, 0.6f, 20);
        once (0.8f, 0.0f, 20);
        once (1.0f, 1.0f, 20);
    });
}

TEST (Crush, HoldRateStaysWithinTheSampleRateAtLowRates)
{
    // At 11025 Hz crush 0.7 asks DeRez3 for about 13.4 kHz of new samples, at 16 kHz crush 0.62
    // for about 20 kHz: more than the rate gives. Capped, the reduced copy stays close to the
    // driven voice instead of running away.
    for (auto [sampleRate, crush] : { std::pair { 11025.0, 0.7f }, { 16000.0, 0.62f } })
    {
        auto render = [sampleRate, crush] (bool withBits)
        {
            tslv::TessixSettings s;
            s.crush = crush;
            tslv::TessixEngine engine;
            engine.prepare (sampleRate, chunk, false, s);
            if (!withBits)
                engine.bitsSlot.effect.reset();
            auto left = voiceLike (8192, 0.3f, 31), right = voiceLike (8192, 0.3f, 32);
            runStage (engine, &tslv::TessixEngine::runCrush, left, right);
            return left;
        };
        const auto reduced = render (true), driven = render (false);
        double difference = 0.0, energy = 0.0;
        for (size_t i = 0; i < driven.size(); ++i)
        {
            difference += (double) (reduced[i] - driven[i]) * (reduced[i] - driven[i]);
            energy += (double) driven[i] * driven[i];
        }
        EXPECT_LT (std::sqrt (difference / energy), 0.3) << sampleRate;
    }
}
