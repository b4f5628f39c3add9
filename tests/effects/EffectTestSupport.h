#pragma once

#include "effects/Air3.h"
#include "effects/DeRez3.h"
#include "effects/Distortion.h"
#include "effects/Effect.h"
#include "effects/Hosted.h"
#include "effects/Pressure4.h"
#include "effects/StereoDoubler.h"

#include <cmath>
#include <cstdint>
#include <memory>
#include <numbers>
#include <random>
#include <stdexcept>
#include <vector>

namespace effects_test
{
namespace aw = orlensound::airwindows;

/** Two channels of samples. Inputs hold only float-exact values, so the 32-bit and the
    64-bit path see the same signal. */
struct Stereo
{
    std::vector<double> left, right;

    int frames() const { return (int) left.size(); }
};

inline const aw::SeedKey testKey { "TessalineVocals", "test.slot" };

inline std::unique_ptr<aw::Effect> makeUnit (const char* name, double sampleRate, const std::vector<float>& parameters)
{
    auto effect = aw::create (name, testKey);
    if (effect == nullptr)
        throw std::runtime_error ("unknown unit");
    effect->setSampleRate (sampleRate);
    for (int i = 0; i < (int) parameters.size(); ++i)
        effect->setParameter (i, parameters[(size_t) i]);
    return effect;
}

template <typename Unit> Unit& unitOf (aw::Effect& effect) { return dynamic_cast<aw::Hosted<Unit>&> (effect).unit(); }

/** A fixed test signal: a seeded noise burst, a short silence, then a sine sweep from about
    90 Hz to 15 kHz (at 44.1 kHz) that rises past full scale at the end. The right channel has
    its own noise and a sweep a quarter turn ahead at a lower level, so the channels differ. */
inline Stereo testSignal (int frames)
{
    Stereo s { std::vector<double> ((size_t) frames), std::vector<double> ((size_t) frames) };
    std::mt19937 noise (20240611u);
    auto uniform = [&noise] { return (double) noise() / 4294967296.0 * 2.0 - 1.0; };

    const int burstEnd = frames / 8;
    const int silenceEnd = burstEnd + frames / 32;
    const double startCycles = 0.002, endCycles = 0.34;
    double phase = 0.0;
    for (int i = 0; i < frames; ++i)
    {
        double l = 0.0, r = 0.0;
        if (i < burstEnd)
        {
            l = 0.8 * uniform();
            r = 0.5 * uniform();
        }
        else if (i >= silenceEnd)
        {
            const double progress = (double) (i - silenceEnd) / (double) (frames - silenceEnd);
            phase += startCycles * std::pow (endCycles / startCycles, progress);
            const double level = 0.1 + 1.3 * progress * progress;
            l = level * std::sin (2.0 * std::numbers::pi * phase);
            r = 0.6 * level * std::cos (2.0 * std::numbers::pi * phase);
        }
        s.left[(size_t) i] = (float) l;
        s.right[(size_t) i] = (float) r;
    }
    return s;
}

/** Call sizes that exercise single frames, empty calls and full chunks. */
inline const std::vector<int> blockPattern { 1, 7, 128, 0, 64, 33, 128, 5, 256, 2 };

/** Runs the signal through one path of the unit, in place, in calls of the pattern's sizes. */
template <typename Sample>
Stereo runPath (aw::Effect& effect, const Stereo& input, const std::vector<int>& pattern = blockPattern)
{
    std::vector<Sample> left (input.left.begin(), input.left.end());
    std::vector<Sample> right (input.right.begin(), input.right.end());

    const int frames = input.frames();
    size_t call = 0;
    for (int start = 0; start < frames;)
    {
        const int count = std::min (pattern[call++ % pattern.size()], frames - start);
        Sample* channels[2] { left.data() + start, right.data() + start };
        effect.process (channels, channels, count);
        start += count;
    }
    return { std::vector<double> (left.begin(), left.end()), std::vector<double> (right.begin(), right.end()) };
}

/** Runs a constant stereo frame value through the 64-bit path, one call of n frames. */
inline Stereo runConstant (aw::Effect& effect, double left, double right, int frames)
{
    Stereo s { std::vector<double> ((size_t) frames, left), std::vector<double> ((size_t) frames, right) };
    double* channels[2] { s.left.data(), s.right.data() };
    effect.process (channels, channels, frames);
    return s;
}

/** Float spacing at the magnitude of x. */
inline double floatUlp (double x)
{
    const float f = (float) std::fabs (x);
    return (double) std::nextafter (f, INFINITY) - (double) f;
}
} // namespace effects_test
