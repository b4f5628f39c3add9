// The engine runs its voice on a worker thread where host blocks carry less than a quarter of a
// shifter block, and reports the worker's delay in its latency.

#include "engine/TessixEngine.h"
#include "engine/VoiceRate.h"
#include "support/AllocationGuard.h"
#include "support/EnvelopeLag.h"
#include "support/LatencySignals.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <memory>
#include <vector>

namespace
{
using tslv::TessixEngine;
using tslv::TessixSettings;

/** The wet path alone, unshifted, with nothing after the voice that moves the level. */
TessixSettings cleanWet()
{
    TessixSettings s;
    s.pitch = 2;
    s.squeak = 0.0f;
    s.crush = 0.0f;
    s.shine = 0.0f;
    s.doubler = false;
    return s;
}

/** Renders the input (both channels) in host blocks of `block` samples; returns the left output
    and counts the blocks that allocated. */
std::vector<float> render (TessixEngine& engine, const std::vector<float>& input, int block, int& allocating)
{
    const auto settings = cleanWet();
    std::vector<float> out (input.size());
    juce::AudioBuffer<float> buffer (2, block);
    for (size_t start = 0; start + (size_t) block <= input.size(); start += (size_t) block)
    {
        for (int ch = 0; ch < 2; ++ch)
            buffer.copyFrom (ch, 0, input.data() + start, block);
        testing_support::AllocationGuard guard;
        engine.process (buffer, settings);
        allocating += guard.count() > 0;
        std::copy (buffer.getReadPointer (0), buffer.getReadPointer (0) + block, out.data() + start);
    }
    return out;
}
} // namespace

TEST (EngineVoiceWorker, OnlyHostBlocksOfLessThanAQuarterShifterBlockGetTheWorkerAndItsDelay)
{
    struct Case
    {
        double rate;
        int maxBlock;
        bool worker;
    };
    const Case cases[] {
        { 44100.0, 64, true },   { 44100.0, 128, false }, { 48000.0, 64, true },    { 48000.0, 127, true },
        { 48000.0, 128, false }, { 48000.0, 512, false }, { 96000.0, 128, true },   { 96000.0, 256, false },
        { 192000.0, 256, true }, { 192000.0, 508, true }, { 192000.0, 512, false }, { 192000.0, 1024, false },
    };
    auto engine = std::make_unique<TessixEngine>();
    for (const auto& c : cases)
        for (const bool lowLatency : { false, true })
        {
            SCOPED_TRACE (testing::Message() << c.rate << " Hz, blocks of " << c.maxBlock << ", "
                                             << (lowLatency ? "low latency" : "normal"));
            engine->prepare (c.rate, c.maxBlock, lowLatency, cleanWet());
            ASSERT_EQ (engine->voice.blockSize, 512);
            EXPECT_EQ (engine->voiceWorker.hasThread(), c.worker);
            EXPECT_EQ (engine->workerDelay, c.worker ? engine->voice.blockSize * engine->voiceDivisor : 0);
            // The step delays count voice samples; the other terms host samples.
            EXPECT_EQ (engine->latencySamples, engine->stepDelayMax * engine->voiceDivisor + engine->voiceDelay +
                                                   engine->trackerLatency + engine->workerDelay);
        }
}

TEST (EngineVoiceWorker, TheWetPathComesOutTheWorkersDelayLaterAndAtTheReportedLatency)
{
    // The same small host blocks through an engine prepared for them (worker) and one prepared for
    // larger blocks (voice in place): the wet path lands on the reported latency in both, and the
    // worker's engine is later by exactly its delay (to the 16 samples the envelopes resolve).
    for (const auto& [rate, block] : { std::pair { 48000.0, 64 }, std::pair { 192000.0, 256 } })
        for (const bool lowLatency : { false, true })
        {
            SCOPED_TRACE (testing::Message()
                          << rate << " Hz, blocks of " << block << ", " << (lowLatency ? "low latency" : "normal"));
            const auto input = latency::burstTrain (rate, 2.5);
            int lag[2] {}, reported[2] {}, allocating = 0;
            for (const bool worker : { false, true })
            {
                TessixEngine engine;
                engine.prepare (rate, worker ? block : 4096, lowLatency, cleanWet());
                ASSERT_EQ (engine.workerDelay > 0, worker);
                reported[worker] = engine.latencySamples;
                const auto out = render (engine, input, block, allocating);
                const int window = (int) (0.05 * rate);
                lag[worker] = testing_support::envelopeLag (input, out, rate, reported[worker] - window,
                                                            reported[worker] + window);
                EXPECT_NEAR (lag[worker], reported[worker], 0.002 * rate) << (worker ? "worker" : "in place");
            }
            EXPECT_NEAR (lag[1] - lag[0], reported[1] - reported[0], 16.0);
            EXPECT_EQ (reported[1] - reported[0], 512 * tslv::voicerate::divisorFor (rate));
            EXPECT_EQ (allocating, 0);
        }
}
