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
    // audio it was made for, the output keeps within about 3 cents of its note at the 90th
    // percentile (1.3 to 3.3 at 44.1 and 48 kHz); the upward leads 5 ms short, as when they were
    // measured against the padded step delays at 44.1 kHz, left 4.4 to 5.6 at 0 st and above.
    constexpr double p90Limit = 4.0;
    for (const double rate : { 44100.0, 48000.0 })
    {
        const auto phrase = test_signals::detunedPhrase (rate);
        std::vector<std::future<tuning::Figures>> figures;
        for (int choice = 0; choice < 6; ++choice)
            figures.push_back (std::async (std::launch::async,
                                           [&phrase, choice]
                                           {
                                               const auto rendered =
                                                   phrase_render::withTrueCorrections (phrase, false, choice);
                                               return tuning::score (phrase, rendered.output, rendered.latency,
                                                                     (int) tslv::pitchChoiceSemitones[choice]);
                                           }));
        for (int choice = 0; choice < 6; ++choice)
        {
            const auto f = figures[(size_t) choice].get();
            SCOPED_TRACE (testing::Message() << rate << " Hz, " << tslv::pitchChoiceSemitones[choice] << " st");
            EXPECT_GT (f.frames, 600);
            EXPECT_LT (f.unpitched, f.frames / 20);
            EXPECT_LE (f.p90Target, p90Limit);
        }
    }
}
