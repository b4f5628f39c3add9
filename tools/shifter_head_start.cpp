// Measures how far Rubber Band's real-time stretcher lets its output fall behind its input, at
// every pitch scale the voice uses, and checks the live shifter's head start against it.
//
//   shifter_head_start [--quick]
//
// For each rate and window: the largest input-minus-output deficit (after priming) over steady
// runs at -14..+14 semitones and over long runs of random pitch-choice changes with the voice's
// slew limit and snapping corrections; the head start our shifter uses; and how many output
// shortfalls the shifter itself reports over the same kind of run (must be 0).

#include "engine/LiveShifter.h"
#include "engine/RbVoice.h"
#include "support/PitchChoices.h"
#include "support/StretcherDeficit.h"

#include <cmath>
#include <cstdio>
#include <cstring>
#include <random>
#include <vector>

namespace
{
/** The pitch scales of a run of random pitch choices with corrections of up to +-2 semitones,
    each change reached at the voice's 1.5 semitones per block. */
std::vector<double> choiceChanges (int blocks, unsigned seed)
{
    std::mt19937 random (seed);
    std::vector<double> scales;
    double sent = 1.0, target = 1.0;
    for (int k = 0; k < blocks; ++k)
    {
        if (random() % 24 == 0)
            target =
                std::pow (2.0, (tools::choiceSemitones[random() % 6] + ((int) (random() % 401) - 200) / 100.0) / 12.0);
        sent = tslv::RbVoice::slewLimit (tslv::RbVoice::quantise (target), sent);
        scales.push_back (sent);
    }
    return scales;
}

struct CountingLogger : tslv::LiveShifter::Logger
{
    void log (const char*) override {}
    void log (const char*, double) override {}
    void log (const char* message, double, double) override
    {
        if (std::strstr (message, "insufficient data at output") != nullptr)
            ++shortfalls;
    }
    int shortfalls = 0;
};

int shifterShortfalls (int rate, bool standardWindow, const std::vector<double>& scales)
{
    auto logger = std::make_shared<CountingLogger>();
    tslv::LiveShifter shifter ((std::size_t) rate, 1, logger,
                               tslv::LiveShifter::OptionFormantPreserved | tslv::LiveShifter::OptionChannelsTogether |
                                   (standardWindow ? tslv::LiveShifter::OptionWindowMedium : 0));
    const int block = (int) shifter.getBlockSize();
    std::vector<float> in ((size_t) block), out ((size_t) block);
    const float* input[1] { in.data() };
    float* output[1] { out.data() };

    for (const double scale : tslv::RbVoice::warmUpRatios())
    {
        shifter.setPitchScale (tslv::RbVoice::quantise (scale));
        shifter.setFormantScale (1.0);
        for (int i = 0; i < 3; ++i)
            shifter.shift (input, output);
    }
    shifter.setPitchScale (1.0);
    shifter.reset();
    logger->shortfalls = 0;

    long t = 0;
    for (const double scale : scales)
    {
        for (auto& x : in)
            x = 0.1f * (float) std::sin (0.013 * (double) t++);
        shifter.setPitchScale (scale);
        shifter.setFormantScale (1.0 / scale);
        shifter.shift (input, output);
    }
    return logger->shortfalls;
}
} // namespace

int main (int argc, char** argv)
{
    const bool quick = argc > 1 && std::strcmp (argv[1], "--quick") == 0;
    const std::vector<int> rates = quick
                                       ? std::vector<int> { 48000 }
                                       : std::vector<int> { 22050, 32000, 44100, 48000, 88200, 96000, 176400, 192000 };
    const double steadySeconds = quick ? 1.0 : 2.0;
    const double changeSeconds = quick ? 5.0 : 20.0;

    std::printf ("Output deficit of the stretcher behind its input (samples), with the shifter's options\n\n");
    std::printf ("%7s %-8s %5s %5s | %6s %9s %6s | %6s %6s | %10s %7s %10s\n", "rate", "window", "block", "pad",
                 "2 pad", "steady", "at st", "change", "excess", "head start", "spare", "shortfalls");

    for (const int rate : rates)
    {
        for (const bool standardWindow : { true, false })
        {
            long steadyWorst = 0;
            int steadyAt = 0;
            int pad = 0, block = 0;
            for (int st = -14; st <= 14; ++st)
            {
                tools::StretcherDeficit run (rate, standardWindow);
                pad = run.startPad;
                block = run.blockSize;
                const double scale = tslv::RbVoice::quantise (std::pow (2.0, st / 12.0));
                const int blocks = (int) (steadySeconds * rate / run.blockSize);
                for (int k = 0; k < blocks; ++k)
                    run.block (k == 0 ? 1.0 : scale);
                if (run.worst > steadyWorst)
                {
                    steadyWorst = run.worst;
                    steadyAt = st;
                }
            }

            long changeWorst = 0;
            int shortfalls = 0;
            const int blocks = (int) (changeSeconds * rate / block);
            for (unsigned seed = 1; seed <= 3; ++seed)
            {
                const auto scales = choiceChanges (blocks, seed);
                tools::StretcherDeficit run (rate, standardWindow);
                for (const double scale : scales)
                    run.block (scale);
                changeWorst = std::max (changeWorst, run.worst);
                shortfalls += shifterShortfalls (rate, standardWindow, scales);
            }

            const long worst = std::max (steadyWorst, changeWorst);
            const int headStart = tslv::LiveShifter::headStartFor (pad);
            std::printf ("%7d %-8s %5d %5d | %6d %9ld %+6d | %6ld %+6ld | %10d %7ld %10d\n", rate,
                         standardWindow ? "standard" : "short", block, pad, 2 * pad, steadyWorst, steadyAt, changeWorst,
                         worst - 2 * pad, headStart, headStart - worst, shortfalls);
        }
    }
    return 0;
}
