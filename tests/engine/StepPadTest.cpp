#include "engine/TessixEngine.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <map>
#include <vector>

namespace
{
constexpr double rate = 48000.0;
constexpr int chunk = 128;
constexpr int fadeSamples = 960; // 20 ms at 48 kHz

/** An engine whose step pad has the given step delays. */
struct PadRig
{
    explicit PadRig (std::array<int, 6> delays)
    {
        engine.prepare (rate, chunk, false, {});
        std::copy (delays.begin(), delays.end(), engine.stepDelays);
        engine.stepDelayMax = *std::max_element (delays.begin(), delays.end());
        engine.padDelay.setMaximumDelayInSamples (engine.stepDelayMax + 8);
        engine.padDelay.prepare ({ rate, (juce::uint32) chunk, 2 });
        engine.padStep = -1;
        engine.padFade = 1.0f;
    }

    /** Feeds a ramp (left = i, right = -i) in 128-sample chunks, the pitch choice of each chunk
        taken from `choices` (chunk index -> choice, held until the next entry), and returns the
        delay each output sample shows. */
    std::vector<double> delays (int numChunks, const std::map<int, int>& choices)
    {
        std::vector<double> shown;
        int choice = choices.at (0);
        std::vector<float> left (chunk), right (chunk);
        for (int c = 0; c < numChunks; ++c)
        {
            if (auto it = choices.find (c); it != choices.end())
                choice = it->second;
            for (int i = 0; i < chunk; ++i)
            {
                left[(size_t) i] = (float) (c * chunk + i);
                right[(size_t) i] = -left[(size_t) i];
            }
            engine.runPad (left.data(), right.data(), chunk, choice);
            for (int i = 0; i < chunk; ++i)
            {
                const double index = c * chunk + i;
                EXPECT_EQ (left[(size_t) i], -right[(size_t) i]);
                shown.push_back (index - left[(size_t) i]);
            }
        }
        return shown;
    }

    tslv::TessixEngine engine;
};
} // namespace

TEST (StepPad, KeepsTheWetLatencyEqualForEveryChoice)
{
    // The pad adds the largest step delay minus the chosen step's own, so voice plus pad is the
    // same for every choice; an out-of-range choice is clamped. The first chunk after a reset
    // takes its choice at once, without a crossfade.
    const std::array<int, 6> steps { 0, 0, 0, 64, 128, 192 };
    for (int choice : { -3, 0, 1, 2, 3, 4, 5, 9 })
    {
        PadRig rig (steps);
        const auto shown = rig.delays (4, { { 0, choice } });
        const int clamped = std::clamp (choice, 0, 5);
        for (size_t i = 200; i < shown.size(); ++i)
            ASSERT_EQ (shown[i], 192 - steps[(size_t) clamped]) << "choice " << choice << " sample " << i;
    }
}

TEST (StepPad, CrossfadesOverTwentyMillisecondsAndDefersAChoiceMadeDuringTheFade)
{
    // Choice 5 (pad 0), then 0 (pad 192) at chunk 10, then 3 (pad 128) 5 ms later, at chunk 12.
    PadRig rig ({ 0, 0, 0, 64, 128, 192 });
    const auto shown = rig.delays (40, { { 0, 5 }, { 10, 0 }, { 12, 3 } });

    const int firstStart = 10 * chunk;
    for (int i = 300; i < firstStart; ++i)
        ASSERT_EQ (shown[(size_t) i], 0.0) << i;

    // The first change moves linearly from 0 to 192 samples over 960 samples; the fade is
    // advanced before it is applied, so the first faded sample is already 1/960 of the way.
    for (int k = 0; k < fadeSamples - 1; ++k)
        ASSERT_NEAR (shown[(size_t) (firstStart + k)], 192.0 * (k + 1) / fadeSamples, 0.01) << k;

    // The second choice waits for the first chunk that starts after the fade has ended.
    const int firstEnd = firstStart + fadeSamples;
    const int secondStart = (firstEnd + chunk - 1) / chunk * chunk;
    for (int i = firstEnd; i < secondStart; ++i)
        ASSERT_EQ (shown[(size_t) i], 192.0) << i;

    for (int k = 0; k < fadeSamples - 1; ++k)
        ASSERT_NEAR (shown[(size_t) (secondStart + k)], 192.0 - 64.0 * (k + 1) / fadeSamples, 0.01) << k;
    for (size_t i = (size_t) (secondStart + fadeSamples); i < shown.size(); ++i)
        ASSERT_EQ (shown[i], 128.0) << i;
}

TEST (StepPad, EqualStepDelaysStillCrossfadeButLeaveTheSignalAlone)
{
    PadRig rig ({ 40, 40, 40, 40, 40, 40 });
    const auto changed = rig.delays (5, { { 0, 5 }, { 4, 0 } });
    // The change in the last chunk started a crossfade, between two equal delays.
    EXPECT_LT (rig.engine.padFade, 1.0f);
    EXPECT_EQ (rig.engine.padPreviousStep, 5);

    const auto later = rig.delays (12, { { 0, 0 }, { 2, 3 } });
    for (const auto* shown : { &changed, &later })
        for (double d : *shown)
            ASSERT_EQ (d, 0.0);
}
