#pragma once

#include <juce_core/juce_core.h>

namespace orlensound::update
{
// Paces a download's progress reports: the first chunk reports at once, later ones at
// most once per interval, and the chunk that completes the expected size always.
// Times are millisecond-counter values; their difference is taken unsigned, so the
// counter may wrap.
class ProgressPacer
{
public:
    static constexpr juce::uint32 intervalMs = 80;

    ProgressPacer (juce::int64 expectedBytes, juce::uint32 nowMs) : expected (expectedBytes), lastReport (nowMs - 1000)
    {
    }

    bool shouldReport (juce::int64 total, juce::uint32 nowMs)
    {
        if (nowMs - lastReport < intervalMs && total != expected)
            return false;

        lastReport = nowMs;
        return true;
    }

private:
    juce::int64 expected;
    juce::uint32 lastReport;
};
} // namespace orlensound::update
