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
    // The step delays, the voice's delay and the tracker's count samples at the voice's rate;
    // the latency counts host samples: those of the voice's rate (exactly the divisor's multiple
    // where no fractional step is taken, else to the nearest host sample) plus the resampling.
    auto engine = std::make_unique<TessixEngine>();
    for (const double rate : { 48000.0, 88200.0, 96000.0, 192000.0, 47952.048, 123456.78, 16000.0 })
        for (const bool lowLatency : { false, true })
        {
            SCOPED_TRACE (testing::Message() << rate << " Hz, " << (lowLatency ? "low latency" : "normal"));
            engine->prepare (rate, 512, lowLatency, TessixSettings {});
            const auto plan = tslv::voicerate::planFor (rate);
            EXPECT_EQ (engine->voiceDivisor, plan.divisor);
            EXPECT_EQ (engine->resampled, plan.resampled());
            EXPECT_EQ (engine->voice.sampleRate, plan.voiceRate);

            const auto steps = tslv::measureStepDelays (plan.voiceRate, lowLatency, plan.resampled());
            for (size_t i = 0; i < steps.size(); ++i)
                EXPECT_EQ (engine->stepDelays[i], steps[i]);
            const int stepMax = *std::max_element (steps.begin(), steps.end());
            EXPECT_EQ (engine->stepDelayMax, stepMax);
            const int tracker = lowLatency ? 0 : engine->tracker.getLatencySamples();
            EXPECT_EQ (engine->trackerWait, tracker);

            const int resampling = plan.resampled() ? engine->resampler.delaySamples() : 0;
            const double voiceSamples = stepMax + engine->voice.delaySamples + tracker;
            const double expected = voiceSamples * rate / plan.voiceRate + resampling;
            if (plan.fractional)
                EXPECT_NEAR (engine->latencySamples, expected, 0.5);
            else
                EXPECT_EQ (engine->latencySamples, expected);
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
    for (const double rate : { 48000.0, 192000.0, 44055.944 })
        for (const bool lowLatency : { true, false, true })
        {
            engine->prepare (rate, 512, lowLatency, TessixSettings {});
            EXPECT_EQ (engine->voice.ratioLeads, tslv::measureRatioLeads (engine->voiceRate, lowLatency)) << rate;
            EXPECT_EQ (engine->voice.trackerLagSamples, lowLatency ? engine->tracker.getLatencySamples() : 0) << rate;
        }
}

TEST (EngineVoice, ProcessAllocatesNothingWhileThePitchChoiceMoves)
{
    for (const double rate : { 48000.0, 96000.0, 192000.0, 47952.048, 123456.78, 8000.0 })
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
