// Host blocks that carry less than a quarter of the shifter's block (64 samples at 48 kHz, 256 at
// 192 kHz): the voice then runs on a worker thread one shifter block behind, and every path still
// arrives at the latency the plug-in reports, which is that block (10.7 ms) longer than with
// large host blocks.

#include "HostedPluginTest.h"
#include "LatencyProbe.h"

#include <gtest/gtest.h>

#include <tuple>

namespace
{
struct SmallBlocks
{
    double rate;
    int block;
    int workerDelay; // one shifter block of 512 samples at the voice's rate, in host samples
};

class HostedSmallBlocks : public hosted::PluginTest, public ::testing::WithParamInterface<std::tuple<SmallBlocks, bool>>
{
};

// Bursts meeting the shifter's block at every position, as in the other alignment test.
constexpr double trainSeconds = 8.0;
constexpr int largeBlocks = 4096;
} // namespace

TEST_P (HostedSmallBlocks, EveryPathArrivesAtTheReportedLatencyWhichIncludesTheWorkersDelay)
{
    const auto [small, lowLatency] = GetParam();

    // These renders run many times faster than real time, so on a loaded machine the worker can
    // be put aside inside a job for longer than a real-time block may wait, and that chunk comes
    // out silent, moving the measured lag. Rendering offline, as a host's bounce does, the
    // plug-in waits for the worker: the timing measured is the same, the dropouts are not.
    plugin->setNonRealtime (true);

    // The same small blocks through the plug-in prepared for them (worker) and for large blocks
    // (the voice in place): every pitch choice comes out exactly the worker's delay later, and
    // within its tolerance of the reported latency (LatencySignals.h).
    latency::Alignment worker, inPlace;
    latency::measureWet (*plugin, small.rate, lowLatency, inPlace, small.block, largeBlocks, trainSeconds);
    latency::measureWet (*plugin, small.rate, lowLatency, worker, small.block, small.block, trainSeconds);
    EXPECT_EQ (worker.reported - inPlace.reported, small.workerDelay);
    for (int choice = 0; choice < 6; ++choice)
    {
        EXPECT_EQ (worker.wet[choice] - inPlace.wet[choice], small.workerDelay)
            << latency::pitchSemitones[choice] << " st";
        EXPECT_TRUE (latency::noiseBurstsInPlace (choice, 1000.0 * (worker.wet[choice] - worker.reported) / small.rate,
                                                  1000.0 * 16.0 / small.rate)) // one envelope frame
            << latency::pitchSemitones[choice] << " st";
    }

    latency::measureExact (*plugin, small.rate, lowLatency, worker, small.block);
    EXPECT_EQ (worker.bypass, worker.reported);
    EXPECT_EQ (worker.dry, worker.reported);
}

INSTANTIATE_TEST_SUITE_P (RatesAndModes, HostedSmallBlocks,
                          ::testing::Combine (::testing::Values (SmallBlocks { 48000.0, 64, 512 },
                                                                 SmallBlocks { 192000.0, 256, 2048 }),
                                              ::testing::Values (false, true)),
                          [] (const auto& info)
                          {
                              const auto& small = std::get<0> (info.param);
                              return std::to_string ((int) small.rate) + "Blocks" + std::to_string (small.block) +
                                     (std::get<1> (info.param) ? "LowLatency" : "Normal");
                          });
