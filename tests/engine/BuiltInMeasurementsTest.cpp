// The delays and leads built into the caches: one for every built-in host rate's voice rate and mode, each
// equal to what a first prepare would measure, and a prepare at a built-in rate measures nothing.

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

namespace
{
int voiceRateOf (double hostRate) { return (int) std::nearbyint (tslv::voicerate::voiceRateFor (hostRate)); }
} // namespace

TEST (BuiltInMeasurements, CoverEveryBuiltInRateInBothModes)
{
    for (const double host : tslv::voicerate::builtInHostRates)
    {
        const int rate = voiceRateOf (host);
        const bool bandLimited = tslv::voicerate::divisorFor (host) > 1;
        for (const bool lowLatency : { false, true })
        {
            const auto voice = tslv::builtin::voiceDelays();
            const auto steps = tslv::builtin::stepDelays();
            const auto leads = tslv::builtin::ratioLeads();
            EXPECT_TRUE (std::any_of (voice.begin(), voice.end(),
                                      [&] (const auto& e)
                                      { return e.rate == rate && e.channels == 2 && e.lowLatency == lowLatency; }))
                << host;
            EXPECT_TRUE (std::any_of (steps.begin(), steps.end(),
                                      [&] (const auto& e) {
                                          return e.rate == rate && e.lowLatency == lowLatency &&
                                                 e.bandLimited == bandLimited;
                                      }))
                << host;
            EXPECT_TRUE (std::any_of (leads.begin(), leads.end(),
                                      [&] (const auto& e) { return e.rate == rate && e.lowLatency == lowLatency; }))
                << host;
        }
        const auto tracker = tslv::builtin::trackerLatencies();
        EXPECT_TRUE (std::any_of (tracker.begin(), tracker.end(), [&] (const auto& e) { return e.rate == rate; }))
            << host;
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
    for (const auto& entry : tslv::builtin::stepDelays())
        checks.push_back (std::async (std::launch::async,
                                      [entry]
                                      {
                                          const auto fresh = tslv::measureStepDelaysAfresh (
                                              entry.rate, entry.lowLatency, entry.bandLimited);
                                          for (size_t i = 0; i < fresh.size(); ++i)
                                              EXPECT_EQ (fresh[i], entry.samples[i])
                                                  << "step delay " << i << ", " << entry.rate << " Hz, "
                                                  << entry.lowLatency << ", band-limited " << entry.bandLimited;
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

TEST (BuiltInMeasurements, PreparingAtABuiltInRateMeasuresNothing)
{
    const int tracker = tslv::PitchTracker::latencyMeasurementsRun();
    const int voice = tslv::voiceDelayMeasurementCount();
    const int steps = tslv::stepDelayMeasurementCount();
    const int leads = tslv::ratioLeadMeasurementCount();

    auto engine = std::make_unique<tslv::TessixEngine>();
    for (const double host : tslv::voicerate::builtInHostRates)
        for (const bool lowLatency : { false, true })
            engine->prepare (host, 512, lowLatency, {});

    EXPECT_EQ (tslv::PitchTracker::latencyMeasurementsRun(), tracker);
    EXPECT_EQ (tslv::voiceDelayMeasurementCount(), voice);
    EXPECT_EQ (tslv::stepDelayMeasurementCount(), steps);
    EXPECT_EQ (tslv::ratioLeadMeasurementCount(), leads);
}
