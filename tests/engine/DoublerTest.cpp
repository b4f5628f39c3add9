#include "effects/Hosted.h"
#include "effects/StereoDoubler.h"
#include "engine/TessixEngine.h"
#include "support/AllocationGuard.h"

#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <vector>

namespace
{
constexpr int chunk = 128;
namespace aw = orlensound::airwindows;

tslv::TessixSettings doublerAt (bool on)
{
    tslv::TessixSettings s;
    s.doubler = on;
    return s;
}

/** Runs the doubler stage alone on a prepared engine, chunk by chunk. */
struct DoublerRig
{
    DoublerRig (double sampleRate, bool startOn) : rate (sampleRate)
    {
        engine.prepare (rate, chunk, false, doublerAt (startOn));
    }

    /** Feeds `seconds` of the signal (left, right as functions of the running sample index)
        with the switch at `on`; returns what the stage added to each channel. */
    std::pair<std::vector<float>, std::vector<float>>
    run (double seconds, bool on, const std::function<float (long)>& left, const std::function<float (long)>& right)
    {
        std::pair<std::vector<float>, std::vector<float>> added;
        feed (seconds, on, left, right, &added);
        return added;
    }

    /** As `run`, keeping nothing: allocates nothing itself. */
    void feed (double seconds, bool on, const std::function<float (long)>& left,
               const std::function<float (long)>& right,
               std::pair<std::vector<float>, std::vector<float>>* added = nullptr)
    {
        const long total = (long) std::lround (seconds * rate);
        float l[chunk], r[chunk];
        for (long done = 0; done < total; done += chunk)
        {
            const int n = (int) std::min<long> (chunk, total - done);
            for (int i = 0; i < n; ++i)
            {
                l[i] = left (clock + i);
                r[i] = right (clock + i);
            }
            engine.runDoubler (l, r, n, on);
            if (added != nullptr)
                for (int i = 0; i < n; ++i)
                {
                    added->first.push_back (l[i] - left (clock + i));
                    added->second.push_back (r[i] - right (clock + i));
                }
            clock += n;
        }
    }

    aw::fx_StereoDoubler::StereoDoubler& unit()
    {
        return dynamic_cast<aw::Hosted<aw::fx_StereoDoubler::StereoDoubler>&> (*engine.doublerSlot.effect).unit();
    }

    double rate;
    long clock = 0;
    tslv::TessixEngine engine;
};

std::function<float (long)> sine (double hz, double rate, float amplitude)
{
    return [=] (long i) { return amplitude * (float) std::sin (6.283185307179586 * hz * (double) i / rate); };
}

const std::function<float (long)> silence = [] (long) { return 0.0f; };

float peakOf (const std::vector<float>& x, size_t from = 0)
{
    float peak = 0.0f;
    for (size_t i = from; i < x.size(); ++i)
        peak = std::max (peak, std::abs (x[i]));
    return peak;
}

/** Peak of the signal after a one-pole high-pass at `hz`, which keeps a slow drift out. */
float peakAbove (double hz, double rate, const std::vector<float>& x)
{
    const double a = 1.0 / (1.0 + 6.283185307179586 * hz / rate);
    double y = 0.0, previous = 0.0, peak = 0.0;
    for (float sample : x)
    {
        y = a * (y + sample - previous);
        previous = sample;
        peak = std::max (peak, std::abs (y));
    }
    return (float) peak;
}

double rmsOf (const std::vector<float>& x, size_t from)
{
    double sum = 0.0;
    for (size_t i = from; i < x.size(); ++i)
        sum += (double) x[i] * x[i];
    return std::sqrt (sum / (double) std::max<size_t> (1, x.size() - from));
}
} // namespace

TEST (Doubler, FadesOutThenFlushesTheUnitThenRestsThenFadesIn)
{
    DoublerRig rig (48000.0, true);
    const auto tone = sine (220.0, 48000.0, 0.3f);
    auto samplesUntil = [&rig, &tone] (bool on, const std::function<bool()>& reached)
    {
        int count = 0;
        while (!reached() && count < 48000)
        {
            rig.run (1.0 / 48000.0, on, tone, tone);
            ++count;
        }
        return count;
    };

    // Starting on means fully on, with nothing to flush.
    EXPECT_EQ (rig.engine.doublerFade, 1.0f);
    EXPECT_EQ (rig.engine.doublerTail, 0);
    rig.run (0.1, true, tone, tone);

    // Off: 15 ms of fade (720 samples), during which the whole stage runs.
    const int fadeOut = samplesUntil (false, [&] { return rig.engine.doublerFade <= 0.0f; });
    EXPECT_NEAR (fadeOut, 720, 1);

    // Then the unit hears only silence, for the whole flush, and the stage adds nothing.
    const auto ditherBefore = rig.unit().ditherL;
    const int flush = tslv::TessixEngine::doublerFlushSamples (48000.0);
    const auto flushing = rig.run ((flush - 1) / 48000.0, false, tone, tone);
    EXPECT_EQ (peakOf (flushing.first), 0.0f);
    EXPECT_NE (rig.unit().ditherL, ditherBefore);
    rig.run (2.0 / 48000.0, false, tone, tone);
    EXPECT_LE (rig.engine.doublerTail, 0);

    // Idle: nothing runs, nothing is added.
    const auto ditherIdle = rig.unit().ditherL;
    const auto idle = rig.run (0.5, false, tone, tone);
    EXPECT_EQ (peakOf (idle.first), 0.0f);
    EXPECT_EQ (rig.unit().ditherL, ditherIdle);

    // On again: 15 ms of fade in.
    const int fadeIn = samplesUntil (true, [&] { return rig.engine.doublerFade >= 1.0f; });
    EXPECT_NEAR (fadeIn, 720, 1);
}

TEST (Doubler, FlushCoversTheUnitsMemoryAtEveryRate)
{
    // The unit remembers 2300 computed frames, one every 1 to 4 samples depending on the rate;
    // 8320 samples stay where they already cover that plus a chunk.
    const std::pair<double, int> rows[] {
        { 22050.0, 8320 },  { 44100.0, 8320 },  { 48000.0, 8320 },  { 96000.0, 8320 },
        { 132300.0, 8320 }, { 176400.0, 9328 }, { 192000.0, 9328 }, { 384000.0, 9328 }
    };
    for (const auto& [sampleRate, expected] : rows)
        EXPECT_EQ (tslv::TessixEngine::doublerFlushSamples (sampleRate), expected) << sampleRate;

    // The engine flushes for that long (the 192 kHz case is heard in the next test).
    tslv::TessixEngine engine;
    engine.prepare (48000.0, chunk, false, {});
    EXPECT_EQ (engine.doublerTailLength, 8320);
}

TEST (Doubler, SwitchingBackOnPlaysNoneOfTheOldVoice)
{
    // A tone with the doubler on, then off while the tone goes on, then silence, then on again in
    // the silence: everything the stage adds after that comes from the past and must be absent.
    // The quiet spells cover an idle doubler (1 s) and one switched on again during its flush.
    // Old voice shows up as a burst of -25 dBFS or more. The unit's input filter leaves a slowly
    // fading offset near -70 dBFS (no tone; the low cut after the stage takes it out), which the
    // high-pass of the measurement keeps below -54 dBFS.
    struct Row
    {
        double rate, quietSeconds;
    };
    for (const auto& row : { Row { 48000.0, 1.0 }, Row { 192000.0, 1.0 }, Row { 48000.0, 0.02 } })
    {
        DoublerRig rig (row.rate, true);
        const auto tone = sine (330.0, row.rate, 0.5f);
        rig.run (0.5, true, tone, tone);
        rig.run (0.1, false, tone, tone);
        rig.run (row.quietSeconds, false, silence, silence);
        const auto afterwards = rig.run (0.2, true, silence, silence);
        const float stale =
            std::max (peakAbove (50.0, row.rate, afterwards.first), peakAbove (50.0, row.rate, afterwards.second));
        EXPECT_LT (stale, 2.0e-3f) << row.rate << " Hz after " << row.quietSeconds << " s";
    }
}

TEST (Doubler, CopyIsDelayedNarrowedLowPassedAndFourDecibelsDown)
{
    // Without a unit in the slot the stage still delays, narrows, filters and mixes the copy,
    // which makes each of those visible on its own.
    struct Row
    {
        double rate, delay, cutoff;
    };
    for (const auto& row : { Row { 48000.0, 864.0, 12000.0 }, Row { 22050.0, 396.9, 9922.5 } })
    {
        const double mixGain = 0.63095737;
        auto fresh = [&row]
        {
            auto rig = std::make_unique<DoublerRig> (row.rate, true);
            rig->engine.doublerSlot.effect.reset();
            return rig;
        };

        // An impulse on both sides comes back once, 18 ms later, with the filter's unity DC gain.
        {
            auto rig = fresh();
            const auto impulse = [] (long i) { return i == 0 ? 1.0f : 0.0f; };
            const auto added = rig->run (0.05, true, impulse, impulse);
            const auto peakAt = std::max_element (added.first.begin(), added.first.end()) - added.first.begin();
            EXPECT_GE ((double) peakAt, std::floor (row.delay)) << row.rate;
            EXPECT_LE ((double) peakAt, row.delay + 3.0) << row.rate;
            double sum = 0.0;
            for (float x : added.first)
                sum += x;
            EXPECT_NEAR (sum, mixGain, 0.002) << row.rate;
            EXPECT_EQ (added.first, added.second);
        }

        // The low-pass is 3 dB down at its cutoff and flat well below it. The delay interpolates
        // linearly, which at a fractional delay takes a little more off near the top.
        const double fraction = row.delay - std::floor (row.delay);
        auto interpolation = [&] (double hz)
        {
            const double w = 6.283185307179586 * hz / row.rate;
            return std::hypot ((1.0 - fraction) + fraction * std::cos (w), fraction * std::sin (w));
        };
        for (const auto& [hz, gain] : { std::pair { row.cutoff, mixGain * 0.70710678 * interpolation (row.cutoff) },
                                        { row.cutoff / 8.0, mixGain * interpolation (row.cutoff / 8.0) } })
        {
            auto rig = fresh();
            const auto tone = sine (hz, row.rate, 0.5f);
            const auto added = rig->run (0.2, true, tone, tone);
            EXPECT_NEAR (rmsOf (added.first, added.first.size() / 2) / (0.5 / std::sqrt (2.0)), gain, 0.01 * gain)
                << row.rate << " Hz rate, tone " << hz;
        }

        // One-sided input: the copy keeps 0.9 of it on that side and 0.1 on the other (side x 0.8).
        {
            auto rig = fresh();
            const auto tone = sine (500.0, row.rate, 0.5f);
            const auto added = rig->run (0.2, true, tone, silence);
            const size_t from = added.first.size() / 2;
            EXPECT_NEAR (rmsOf (added.first, from) / (0.5 / std::sqrt (2.0)), 0.9 * mixGain, 0.01) << row.rate;
            EXPECT_NEAR (rmsOf (added.second, from) / rmsOf (added.first, from), 0.1 / 0.9, 0.002) << row.rate;
        }
    }
}

TEST (Doubler, UnitWidensAMonoVoice)
{
    // With the unit in place a mono voice comes back as a stereo pair; its side part is the unit's.
    DoublerRig rig (48000.0, true);
    const auto tone = sine (247.0, 48000.0, 0.4f);
    const auto added = rig.run (1.0, true, tone, tone);
    std::vector<float> side (added.first.size());
    for (size_t i = 0; i < side.size(); ++i)
        side[i] = 0.5f * (added.first[i] - added.second[i]);
    const double sideRms = rmsOf (side, side.size() / 2);
    EXPECT_GT (sideRms, 0.01 * rmsOf (added.first, side.size() / 2));
    EXPECT_LT (sideRms, rmsOf (added.first, side.size() / 2));
}

TEST (Doubler, EveryStateRunsWithoutAllocating)
{
    DoublerRig rig (48000.0, false);
    const auto tone = sine (200.0, 48000.0, 0.5f);
    rig.feed (0.01, true, tone, tone); // sends the unit its parameter once
    EXPECT_NO_ALLOCATION ({
        rig.feed (0.3, true, tone, tone);
        rig.feed (0.3, false, tone, tone);
        rig.feed (0.5, false, silence, silence);
        rig.feed (0.1, true, tone, tone);
        rig.feed (0.05, false, tone, tone);
        rig.feed (0.05, true, tone, tone);
    });
}
