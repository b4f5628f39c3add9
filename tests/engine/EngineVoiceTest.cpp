// The shifting voice inside the engine: latency arithmetic, caches across prepares, the
// tracker lag across mode switches, and a real-time safe process.

#include "engine/TessixEngine.h"
#include "engine/VoiceRate.h"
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
    // Above 50 kHz the tracker and the voice run at the host rate divided by 2 or 4; their delays
    // count in host samples, and the voice's includes the resampling.
    auto engine = std::make_unique<TessixEngine>();
    for (const double rate : { 48000.0, 88200.0, 96000.0, 192000.0 })
        for (const bool lowLatency : { false, true })
        {
            SCOPED_TRACE (testing::Message() << rate << " Hz, " << (lowLatency ? "low latency" : "normal"));
            engine->prepare (rate, 512, lowLatency, TessixSettings {});
            const int divisor = tslv::voicerate::divisorFor (rate);
            EXPECT_EQ (engine->voiceDivisor, divisor);
            EXPECT_EQ (engine->voice.sampleRate, rate / divisor);

            const auto steps = tslv::measureStepDelays (rate / divisor, lowLatency, divisor > 1);
            for (size_t i = 0; i < steps.size(); ++i)
                EXPECT_EQ (engine->stepDelays[i], divisor * steps[i]);
            EXPECT_EQ (engine->stepDelayMax, divisor * *std::max_element (steps.begin(), steps.end()));
            EXPECT_EQ (engine->voiceDelay,
                       divisor * engine->voice.delaySamples + (divisor > 1 ? engine->resampler.delaySamples() : 0));
            EXPECT_EQ (engine->trackerLatency, lowLatency ? 0 : divisor * engine->tracker.getLatencySamples());
            EXPECT_EQ (engine->latencySamples, engine->stepDelayMax + engine->voiceDelay + engine->trackerLatency);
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
    // Leads and lag count samples at the voice's rate, where the tracker and the voice both hear
    // the input through the same decimator.
    auto engine = std::make_unique<TessixEngine>();
    for (const double rate : { 48000.0, 192000.0 })
        for (const bool lowLatency : { true, false, true })
        {
            engine->prepare (rate, 512, lowLatency, TessixSettings {});
            EXPECT_EQ (engine->voice.ratioLeads, tslv::measureRatioLeads (engine->voiceRate, lowLatency)) << rate;
            EXPECT_EQ (engine->voice.trackerLagSamples, lowLatency ? engine->tracker.getLatencySamples() : 0) << rate;
        }
}

TEST (EngineVoice, ProcessAllocatesNothingWhileThePitchChoiceMoves)
{
    for (const double rate : { 48000.0, 96000.0, 192000.0 })
    {
        auto engine = std::make_unique<TessixEngine>();
        TessixSettings settings;
        engine->prepare (rate, 512, false, settings);

        // Host blocks of ragged lengths, so that the resampler keeps part groups between chunks.
        juce::AudioBuffer<float> buffer (2, 701);
        juce::Random random (4);
        testing_support::AllocationGuard guard;
        for (int block = 0; block < 200; ++block)
        {
            settings.pitch = (block / 20) % 6;
            settings.squeak = (float) (block % 7) - 3.0f;
            buffer.setSize (2, 1 + (block * 37) % 701, false, false, true);
            for (int ch = 0; ch < 2; ++ch)
                for (int i = 0; i < buffer.getNumSamples(); ++i)
                    buffer.setSample (ch, i, random.nextFloat() - 0.5f);
            engine->process (buffer, settings);
        }
        EXPECT_EQ (guard.count(), 0u) << rate;
    }
}
