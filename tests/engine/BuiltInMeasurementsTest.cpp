// The delays and leads built into the caches: one for every built-in voice rate and mode, heard directly
// and through the resampler, each equal to what a first prepare would measure (the step delays' table,
// kept in the repository, too); and a prepare at any host rate measures nothing.

#include "engine/BuiltInMeasurements.h"
#include "engine/PitchTracker.h"
#include "engine/RbVoice.h"
#include "engine/TessixEngine.h"
#include "engine/VoiceRate.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <future>
#include <memory>
#include <vector>

TEST (BuiltInMeasurements, CoverEveryVoiceRateInBothModesDirectAndResampled)
{
    for (const int rate : tslv::voicerate::builtInVoiceRates)
    {
        for (const bool lowLatency : { false, true })
            for (const bool bandLimited : { false, true })
            {
                const auto voice = tslv::builtin::voiceDelays();
                const auto steps = tslv::builtin::stepDelays();
                const auto leads = tslv::builtin::ratioLeads();
                EXPECT_TRUE (std::any_of (voice.begin(), voice.end(),
                                          [&] (const auto& e)
                                          { return e.rate == rate && e.channels == 2 && e.lowLatency == lowLatency; }))
                    << rate;
                EXPECT_TRUE (std::any_of (steps.begin(), steps.end(),
                                          [&] (const auto& e) {
                                              return e.rate == rate && e.lowLatency == lowLatency &&
                                                     e.bandLimited == bandLimited;
                                          }))
                    << rate << (bandLimited ? " resampled" : " direct");
                EXPECT_TRUE (std::any_of (leads.begin(), leads.end(),
                                          [&] (const auto& e) { return e.rate == rate && e.lowLatency == lowLatency; }))
                    << rate;
            }
        const auto tracker = tslv::builtin::trackerLatencies();
        EXPECT_TRUE (std::any_of (tracker.begin(), tracker.end(), [&] (const auto& e) { return e.rate == rate; }))
            << rate;
    }
}

TEST (BuiltInMeasurements, EqualAFreshMeasurement)
{
    // Each entry measured again, side by side, past every cache.
    std::vector<std::future<void>> checks;
    for (const auto& entry : tslv::builtin::voiceDelays())
        checks.push_back (std::async (
            std::launch::async,
            [entry]
            {
                EXPECT_EQ (tslv::measureVoiceDelay (entry.rate, entry.channels, entry.lowLatency), entry.samples)
                    << "voice delay, " << entry.rate << " Hz, " << entry.lowLatency;
            }));
    for (const auto& entry : tslv::builtin::ratioLeads())
        checks.push_back (
            std::async (std::launch::async,
                        [entry]
                        {
                            EXPECT_EQ (tslv::measureRatioLeadsAfresh (entry.rate, entry.lowLatency), entry.samples)
                                << "ratio leads, " << entry.rate << " Hz, " << entry.lowLatency;
                        }));
    for (const auto& entry : tslv::builtin::trackerLatencies())
        checks.push_back (std::async (std::launch::async,
                                      [entry]
                                      {
                                          EXPECT_EQ (tslv::PitchTracker::measureLatency (entry.rate), entry.samples)
                                              << "tracker latency, " << entry.rate << " Hz";
                                      }));
    for (auto& check : checks)
        check.get();
}

TEST (BuiltInMeasurements, StepDelayTableIsCurrent)
{
#if defined(__SANITIZE_ADDRESS__)
    GTEST_SKIP() << "the table is measured with the release build's code; the release stage checks it";
#endif
    // The table is kept in the repository, not measured by the build: a change to the measurement
    // or to what it measures must write it again (MeasureStepDelays Source/engine/StepDelayTable.cpp).
    std::vector<std::future<void>> checks;
    for (const auto& entry : tslv::builtin::stepDelays())
        checks.push_back (std::async (
            std::launch::async,
            [entry]
            {
                const auto fresh = tslv::measureStepDelaysAfresh (entry.rate, entry.lowLatency, entry.bandLimited);
                const auto where = testing::Message()
                                   << entry.rate << " Hz, low latency " << entry.lowLatency << ", band-limited "
                                   << entry.bandLimited << ": run MeasureStepDelays Source/engine/StepDelayTable.cpp";
                EXPECT_EQ (fresh.padded, entry.samples) << where;
                EXPECT_EQ (fresh.noise, entry.noise) << where;
            }));
    for (auto& check : checks)
        check.get();
}

TEST (BuiltInMeasurements, PreparingAtAnyRateMeasuresNothing)
{
    // The rates DAWs offer, their video pull-downs (divided by 1.001), rates that fall between
    // the built-in ones, and the odd rates a validator tries.
    const double rates[] { 22050.0,  24000.0,   32000.0,   44100.0,   48000.0,  64000.0,   88200.0,
                           96000.0,  176400.0,  192000.0,  384000.0,  768000.0, 44055.944, 47952.048,
                           88111.89, 95904.096, 23976.024, 37800.0,   50001.0,  123456.78, 1234.5678,
                           8000.0,   11025.0,   16000.0,   1234567.8, 44100.5 };
    const int tracker = tslv::PitchTracker::latencyMeasurementsRun();
    const int voice = tslv::voiceDelayMeasurementCount();
    const int steps = tslv::stepDelayMeasurementCount();
    const int leads = tslv::ratioLeadMeasurementCount();

    auto engine = std::make_unique<tslv::TessixEngine>();
    for (const double host : rates)
        for (const bool lowLatency : { false, true })
            engine->prepare (host, 512, lowLatency, {});

    EXPECT_EQ (tslv::PitchTracker::latencyMeasurementsRun(), tracker);
    EXPECT_EQ (tslv::voiceDelayMeasurementCount(), voice);
    EXPECT_EQ (tslv::stepDelayMeasurementCount(), steps);
    EXPECT_EQ (tslv::ratioLeadMeasurementCount(), leads);
}
