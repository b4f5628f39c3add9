// The shifting voice inside the engine: latency arithmetic, caches across prepares, the
// tracker lag across mode switches, and a real-time safe process.

#include "engine/TessixEngine.h"
#include "support/AllocationGuard.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <memory>

namespace
{
using tslv::TessixEngine;
using tslv::TessixSettings;
} // namespace

TEST (EngineVoice, LatencyIsTheLargestStepDelayPlusTheVoicePlusTheTracker)
{
    auto engine = std::make_unique<TessixEngine>();
    for (const bool lowLatency : { false, true })
    {
        engine->prepare (48000.0, 512, lowLatency, TessixSettings {});
        const auto steps = tslv::measureStepDelays (48000.0, lowLatency);

        EXPECT_TRUE (std::equal (steps.begin(), steps.end(), engine->stepDelays));
        EXPECT_EQ (engine->stepDelayMax, *std::max_element (steps.begin(), steps.end()));
        EXPECT_EQ (engine->latencySamples, engine->stepDelayMax + engine->voice.delaySamples + engine->trackerLatency);
        EXPECT_EQ (engine->voice.channels, 2);
        EXPECT_EQ (engine->voice.lowLatency, lowLatency);
    }
}

TEST (EngineVoice, ARatePreparedBeforeComesFromTheCaches)
{
    auto engine = std::make_unique<TessixEngine>();
    engine->prepare (44100.0, 512, false, TessixSettings {});
    const int first = engine->latencySamples;
    engine->prepare (48000.0, 512, false, TessixSettings {});

    const int voiceMeasurements = tslv::voiceDelayMeasurementCount();
    const int stepMeasurements = tslv::stepDelayMeasurementCount();
    engine->prepare (44100.0, 512, false, TessixSettings {});

    EXPECT_EQ (engine->latencySamples, first);
    EXPECT_EQ (tslv::voiceDelayMeasurementCount(), voiceMeasurements);
    EXPECT_EQ (tslv::stepDelayMeasurementCount(), stepMeasurements);
}

TEST (EngineVoice, TheVoiceHoldsRequestsByTheLeadsLessTheTrackerLagInLowLatencyOnly)
{
    auto engine = std::make_unique<TessixEngine>();
    for (const bool lowLatency : { true, false, true })
    {
        engine->prepare (48000.0, 512, lowLatency, TessixSettings {});
        EXPECT_EQ (engine->voice.ratioLeads, tslv::measureRatioLeads (48000.0, lowLatency));
        EXPECT_EQ (engine->voice.trackerLagSamples, lowLatency ? engine->tracker.getLatencySamples() : 0);
    }
}

TEST (EngineVoice, ProcessAllocatesNothingWhileThePitchChoiceMoves)
{
    auto engine = std::make_unique<TessixEngine>();
    TessixSettings settings;
    engine->prepare (48000.0, 512, false, settings);

    juce::AudioBuffer<float> buffer (2, 512);
    juce::Random random (4);
    testing_support::AllocationGuard guard;
    for (int block = 0; block < 200; ++block)
    {
        settings.pitch = (block / 20) % 6;
        settings.squeak = (float) (block % 7) - 3.0f;
        for (int ch = 0; ch < 2; ++ch)
            for (int i = 0; i < buffer.getNumSamples(); ++i)
                buffer.setSample (ch, i, random.nextFloat() - 0.5f);
        engine->process (buffer, settings);
    }
    EXPECT_EQ (guard.count(), 0u);
}
