// What taking the wet path to the voice's rate and back costs at each host rate, without the
// voice: the half-band filters and band limits of the powers of two, the fractional step, or
// both (VoiceResampler), in chunks of 128 samples, stereo.
//
//   resampler_benchmark [seconds] [--rates 96000,47952.048]
//
// RTF = CPU time / audio time, the least of three runs; beside it the voice's rate and the
// round trip's delay. Pin it to one core (taskset) for steadier figures.

#include "engine/VoiceRate.h"
#include "engine/VoiceResampler.h"

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <vector>

namespace
{
double roundTripSeconds (double rate, double seconds)
{
    tslv::VoiceResampler resampler;
    resampler.prepare (tslv::voicerate::planFor (rate), 128);
    std::vector<float> input (128), left (128), right (128);
    for (int i = 0; i < 128; ++i)
        input[(size_t) i] = 0.25f * (float) std::sin (0.05 * i);

    const auto start = std::chrono::steady_clock::now();
    for (double done = 0.0; done < seconds * rate; done += 128.0)
    {
        const int voiceSamples = resampler.decimate (input.data(), input.data(), 128);
        resampler.interpolate (resampler.left(), resampler.right(), voiceSamples, left.data(), right.data(), 128);
    }
    return std::chrono::duration<double> (std::chrono::steady_clock::now() - start).count();
}
} // namespace

int main (int argc, char** argv)
{
    double seconds = 10.0;
    std::vector<double> rates { 47952.048, 44055.944, 88200.0,  88111.888, 96000.0, 95904.096,
                                123456.78, 192000.0,  384000.0, 16000.0,   8000.0,  1234567.8 };
    for (int i = 1; i < argc; ++i)
    {
        if (std::strcmp (argv[i], "--rates") == 0 && i + 1 < argc)
        {
            rates.clear();
            for (const char* token = argv[++i]; *token != '\0';)
            {
                char* end = nullptr;
                const double rate = std::strtod (token, &end);
                if (end == token)
                    break;
                if (rate > 0.0)
                    rates.push_back (rate);
                token = *end == ',' ? end + 1 : end;
            }
        }
        else
        {
            seconds = std::max (0.1, std::atof (argv[i]));
        }
    }

    std::printf ("%12s %8s %10s %10s %9s %12s\n", "host rate", "divisor", "voice rate", "fractional", "RTF",
                 "delay ms");
    for (const double rate : rates)
    {
        const auto plan = tslv::voicerate::planFor (rate);
        double best = 1.0e30;
        for (int run = 0; run < 3; ++run)
            best = std::min (best, roundTripSeconds (rate, seconds) / seconds);
        tslv::VoiceResampler resampler;
        resampler.prepare (plan, 128);
        std::printf ("%12.3f %8d %10.0f %10s %9.4f %12.2f\n", rate, plan.divisor, plan.voiceRate,
                     plan.fractional ? "yes" : "no", best, 1000.0 * resampler.delaySamples() / rate);
    }
    return 0;
}
