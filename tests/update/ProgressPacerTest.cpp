#include "update/ProgressPacer.h"

#include <gtest/gtest.h>

using orlensound::update::ProgressPacer;

TEST (ProgressPacerTest, FirstChunkAtOnceThenOnePer80MsAndAlwaysTheLast)
{
    struct Step
    {
        juce::uint32 nowMs;
        juce::int64 total;
        bool reports;
    };

    // Starts just below the counter's wrap, so the pacing holds across it.
    constexpr juce::uint32 start = 0xffffffffu - 100u;
    const Step steps[] = {
        { start, 1000, true },        // the first chunk, at once
        { start + 10, 2000, false },  //
        { start + 79, 3000, false },  // 79 ms: not yet
        { start + 80, 4000, true },   // 80 ms after the last report
        { start + 120, 5000, false }, // across the wrap: 40 ms
        { start + 159, 6000, false }, //
        { start + 160, 7000, true },  //
        { start + 161, 10000, true }, // the chunk that completes the download
    };

    ProgressPacer pacer (10000, start);
    for (const auto& step : steps)
        EXPECT_EQ (pacer.shouldReport (step.total, step.nowMs), step.reports) << step.nowMs - start << " ms";
}
