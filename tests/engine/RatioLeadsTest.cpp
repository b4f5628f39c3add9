// The ratio leads checked without the code that measures them: the built-in tables are compared
// with a fresh measurement by that same code, so a fault in it could not show there. The search
// that times them finds tracks delayed by known amounts, and the built-in leads put a sung
// phrase's true corrections on its notes, as an independent tracker hears them.

#include "engine/RbVoice.h"
#include "support/TrueCorrections.h"

#include <gtest/gtest.h>

#include <cmath>
#include <future>
#include <vector>

namespace
{
constexpr double rate = 48000.0;
constexpr double twoPi = 6.283185307179586;

/** A sung-like pitch movement in semitones, `delay` samples late: a vibrato whose rate wanders,
    over steps of +-0.1 semitone that last 0.1 to 0.3 s. */
std::vector<float> track (int delay)
{
    std::vector<float> moves ((size_t) (3.0 * rate));
    for (size_t i = 0; i < moves.size(); ++i)
    {
        const double t = ((double) i - delay) / rate;
        const double phase = twoPi * (5.5 * t + 0.8 * std::sin (twoPi * 0.37 * t) / (twoPi * 0.37));
        const double stepPhase = t + 0.05 * std::sin (twoPi * 0.7 * t);
        const double step = std::fmod (std::floor (stepPhase / 0.2) * 0.618034, 1.0) < 0.5 ? -0.1 : 0.1;
        moves[i] = (float) (0.3 * std::sin (phase) + step);
    }
    return moves;
}
} // namespace

TEST (RatioLeadSearch, FindsDelaysBetweenItsSearchStepsToTheSample)
{
    // The search steps 32 samples at a time and places the best match between steps; each delay
    // here lies off those steps, on either side of the nearest one (1013 is 11 below 1024, 2007 is
    // 9 below 2016, 1637 is 5 above 1632, 3090 is 14 below 3104). Found within 6 samples (an
    // eighth of a millisecond); a refinement that moved the wrong way missed by twice the distance.
    const auto earlier = track (0);
    for (const int delay : { 1013, 2007, 1637, 3090 })
        EXPECT_NEAR (tslv::pitchTrackLag (earlier, track (delay), rate, (int) (0.5 * rate)), delay, 6) << delay;
}

TEST (BuiltInRatioLeads, PutTrueCorrectionsOnTheNotes)
{
#if defined(__SANITIZE_ADDRESS__)
    GTEST_SKIP() << "figures of the release build's code; the release stage checks them";
#endif
    // The detuned phrase (a sung voice, not the measurement's tone) through a voice that is sent
    // every chunk's true correction, as a perfect tracker would, and holds each back by the
    // built-in lead of its side; aubio reads the output's pitch. Where each correction meets the
    // audio it was made for, the output keeps within a few cents of its note at the 90th
    // percentile: 1.3 to 3.7 from 32 to 48 kHz, in both modes. At 22.05 and 24 kHz the shifter
    // smears more of its own: 3 to 6 cents, the octave down the most, whose lead is at its best
    // there (a tenth of a block either way reads worse). Leads a few hundred samples short, as
    // when the cross-check of the measurement overruled it at the voice rates below 44.1 kHz, left
    // 6 to 13 cents from 22.05 to 32 kHz; 5 ms short upward at 44.1 kHz, 4.4 to 5.6.
    struct Rate
    {
        double hz, p90Limit;
    };
    for (const Rate r : { Rate { 22050.0, 6.5 }, Rate { 24000.0, 6.5 }, Rate { 32000.0, 4.0 }, Rate { 44100.0, 4.0 },
                          Rate { 48000.0, 4.0 } })
    {
        const auto phrase = test_signals::detunedPhrase (r.hz);
        std::vector<std::future<tuning::Figures>> figures;
        for (const bool lowLatency : { false, true })
            for (int choice = 0; choice < 6; ++choice)
                figures.push_back (std::async (std::launch::async,
                                               [&phrase, lowLatency, choice]
                                               {
                                                   const auto rendered =
                                                       phrase_render::withTrueCorrections (phrase, lowLatency, choice);
                                                   return tuning::score (phrase, rendered.output, rendered.latency,
                                                                         (int) tslv::pitchChoiceSemitones[choice]);
                                               }));
        for (size_t i = 0; i < figures.size(); ++i)
        {
            const auto f = figures[i].get();
            SCOPED_TRACE (testing::Message() << r.hz << " Hz, " << (i < 6 ? "normal, " : "low latency, ")
                                             << tslv::pitchChoiceSemitones[i % 6] << " st");
            // aubio's window is 2048 samples from 25.6 kHz up, so 32 kHz scores the fewest frames.
            EXPECT_GT (f.frames, 400);
            EXPECT_LT (f.unpitched, f.frames / 20);
            EXPECT_LE (f.p90Target, r.p90Limit);
        }
    }
}
