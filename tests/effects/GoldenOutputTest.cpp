// Golden output of the five effect units.
//
// A fixed test signal (testSignal in EffectTestSupport.h: a seeded noise burst, a short
// silence, then a rising sine sweep that ends above full scale; the right channel differs)
// runs through each unit at two settings, in calls of 1, 7, 128, 0, 64, 33, 128, 5, 256 and
// 2 frames, through the 64-bit and the 32-bit path. The output must match the committed
// references in golden/: within 1e-6 for the 64-bit path, and for the 32-bit path within
// 1e-6 or one float step of the reference, whichever is larger (one step of dither may
// differ where a platform has no extended precision).
//
// Regenerating the references (after a deliberate change to a unit, and only after reading
// the unit through again as below):
//
//     TSLV_REGENERATE_GOLDEN=1 build/tests/TessalineTests --gtest_filter='EffectGolden*'
//
// writes golden/<unit>-<setting>.f64 (interleaved left/right doubles, little-endian) and
// .f32 (the same as floats) into the source tree and skips the comparison.
//
// Review record. The references were written only after each unit's source had been read
// line by line against the unit's documented algorithm; what was checked, and what each
// reference exercises:
//
// Shared conventions (SignalConventions.h, Hosted.h): rate scale as a multiplication by
// 2.2675736961451248e-05 read on every call; dither states 2^32 - r drawn left then right
// inside the instance's own generator scope; denormal guard |x| < 1.18e-23 -> state * 1.18e-17
// using the state before the frame's advance; xorshift 13/17/5 once per frame and channel on
// both paths; 32-bit dither (s - 2147483647) * 5.5e-36 * 2^(e + 62) with e from frexp of the
// float sample, products and sum in long double, rounded to double and then float; both inputs
// of a frame read before its outputs are written (every reference runs in place).
//
// StereoDoubler: ring of 5001 doubles per channel, writes at 1..2300 mirrored at +2300; head
// starts 0, 766, 1532, 460, 920, 1380, 1840, 1150; input filter alternating on the shared flip
// with 0.00390625 and / 1.0001, storing filter output + input; write count and heads advanced,
// crossing test on the unwrapped playing head against the half-turned write counts (+1100 up to
// 1200, else -1200), heads wrapped, then write counts; taps 0.5 * ((1 - f) r0 + r1 + f r2 -
// curvature / 50); head selection with sin(fade * 1.57), g = 0.5 - |difference|, fade -= g / 1100,
// running minimum from 1.0, switch when the candidate's fade is below 0; cycleEnd floor(rate
// scale) in 1..4 with the step orders for 2, 3 and 4; dither on every frame.
//   "engine": 44.1 kHz, Detune 1, Dry/Wet 1 (the engine's wet share), 4800 frames: ring wraps
//   twice, heads drift +-0.025 a frame, fully wet taps, the guard in the silent gap. (Head
//   switches take tens of thousands of frames; StereoDoublerTest covers them.)
//   "stepped": 96 kHz, Detune 0.2, Dry/Wet 0.6, 4800 frames: every second frame computed and
//   the one between stepped, the cycle carried across calls of odd lengths, the blend.
//
// Distortion: gains 10^((v - 0.5) * 24 / 20); stages floor(rate / 25000), up to 8 before the
// curve, min(stages, 8) / 2 - 1 after it only from 4 stages; curve (int)(Mode * 4.999); the
// five curves with their clamps and constants; output gain; exact Dry/Wet 1 takes the shaped
// value, otherwise blend with the guarded input before the input gain.
//   "engine": 44.1 kHz, Input 0.75, Mode 0.3 (Drive, as the engine sets it), Output 0.25,
//   Dry/Wet 1: one averaging stage, Drive's clamp reached by the end of the sweep.
//   "blend": 192 kHz, Input 1, Mode 0.7 (Mojo), Output 0.5, Dry/Wet 0.6: seven stages before
//   and two after the curve, the dry blend.
//
// DeRez3: per call old = new, Rate^3 / rate scale, Rez * 15 + 1, Dry/Wet * 2, also on empty
// calls; per frame t = (n - 1 - i) / n, rate at least 0.0005, levels exp2 of the ramped exponent,
// blend gains clamp(2 - w) and clamp(w); quantiser floor(in * L + 0.5 / L) / L; shared phase,
// hold-and-shift on passing 1; three-point playback; dry term uses the guarded input.
//   "crushed": 44.1 kHz, Rate 0.6, Rez 0.5, Dry/Wet 1: holds at 0.216 per frame, 2^8.5 levels,
//   the first call's ramp from the initial values.
//   "blend": 48 kHz, Rate 0.35, Rez 0.2, Dry/Wet 0.5: slow holds, 4-bit steps, dry and wet
//   summed at full level.
//
// Air3: root = sqrt(rate scale); Air * 2 raised to 3 + root above 1; Gnd * 2; limit 0.3 * root;
// k = rate scale * -0.017 + 0.457; differences, est = (s3 + h0 + b2) - (b2 + b1) * 0.5, strength
// = |in + est| / 2 + strength / 2 capped at the limit, history shift with h0 = in - est *
// strength, ground and its two-point average, ground * gnd + (in - ground) * air.
//   "bright": 44.1 kHz, Air 0.9, Gnd 0.5: air gain 1.8^4.
//   "warm": 96 kHz, Air 0.2, Gnd 0.8: the rate-dependent limit and k.
//
// Pressure4: threshold Pressure * -0.95 + 1, make-up 1 / threshold, release (1.28 - Speed)^5 *
// 32768 / rate scale and its root, mewiness m = 2v - 1; linked sense, attack branch and release
// branch of the coefficient, speed state update, bent gain squared or square-rooted by |m|,
// output gain, sine saturation to exactly 1 past 1.57079633 with the sign of x (-0 for 0).
//   "engine": 44.1 kHz, Pressure 0.5, Speed 0.2, Mewiness 1, Output G 1 (shine at full).
//   "soft": 48 kHz, Pressure 1, Speed 0.7, Mewiness 0.2, Output G 0.6: make-up 20, square-root
//   bend, fast release.

#include "EffectTestSupport.h"
#include "support/SourceTree.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>

using namespace effects_test;

namespace
{
struct GoldenCase
{
    const char* unit;
    const char* setting;
    double sampleRate;
    std::vector<float> parameters;
    int frames;
};

const GoldenCase goldenCases[] = {
    { "StereoDoubler", "engine", 44100.0, { 1.0f, 1.0f }, 4800 },
    { "StereoDoubler", "stepped", 96000.0, { 0.2f, 0.6f }, 4800 },
    { "Distortion", "engine", 44100.0, { 0.75f, 0.3f, 0.25f, 1.0f }, 2048 },
    { "Distortion", "blend", 192000.0, { 1.0f, 0.7f, 0.5f, 0.6f }, 2048 },
    { "DeRez3", "crushed", 44100.0, { 0.6f, 0.5f, 1.0f }, 2048 },
    { "DeRez3", "blend", 48000.0, { 0.35f, 0.2f, 0.5f }, 2048 },
    { "Air3", "bright", 44100.0, { 0.9f, 0.5f }, 2048 },
    { "Air3", "warm", 96000.0, { 0.2f, 0.8f }, 2048 },
    { "Pressure4", "engine", 44100.0, { 0.5f, 0.2f, 1.0f, 1.0f }, 2048 },
    { "Pressure4", "soft", 48000.0, { 1.0f, 0.7f, 0.2f, 0.6f }, 2048 },
};

std::filesystem::path goldenDirectory() { return testing_support::sourceTree() / "tests" / "effects" / "golden"; }

bool regenerating()
{
    const char* flag = std::getenv ("TSLV_REGENERATE_GOLDEN");
    return flag != nullptr && std::string (flag) == "1";
}

template <typename Sample> std::vector<Sample> interleave (const Stereo& s)
{
    std::vector<Sample> out;
    for (int i = 0; i < s.frames(); ++i)
    {
        out.push_back ((Sample) s.left[(size_t) i]);
        out.push_back ((Sample) s.right[(size_t) i]);
    }
    return out;
}

template <typename Sample> void write (const std::filesystem::path& file, const std::vector<Sample>& values)
{
    std::ofstream out (file, std::ios::binary);
    out.write (reinterpret_cast<const char*> (values.data()), (std::streamsize) (values.size() * sizeof (Sample)));
}

template <typename Sample> std::vector<Sample> read (const std::filesystem::path& file)
{
    std::ifstream in (file, std::ios::binary | std::ios::ate);
    if (!in)
        return {};
    const auto bytes = (size_t) in.tellg();
    std::vector<Sample> values (bytes / sizeof (Sample));
    in.seekg (0);
    in.read (reinterpret_cast<char*> (values.data()), (std::streamsize) (values.size() * sizeof (Sample)));
    return values;
}

std::string baseName (const GoldenCase& c) { return std::string (c.unit) + "-" + c.setting; }

/** The case's test signal through two fresh instances, one per path, interleaved. */
struct Rendered
{
    std::vector<double> out64;
    std::vector<float> out32;
};

Rendered render (const GoldenCase& c)
{
    const auto input = testSignal (c.frames);
    auto wide = makeUnit (c.unit, c.sampleRate, c.parameters);
    auto narrow = makeUnit (c.unit, c.sampleRate, c.parameters);
    return { interleave<double> (runPath<double> (*wide, input)), interleave<float> (runPath<float> (*narrow, input)) };
}
} // namespace

TEST (EffectGolden, UnitsMatchTheirReferences)
{
    static_assert (sizeof (double) == 8 && sizeof (float) == 4);
    const auto directory = goldenDirectory();

    for (const auto& c : goldenCases)
    {
        SCOPED_TRACE (baseName (c));
        const auto [out64, out32] = render (c);

        const auto file64 = directory / (baseName (c) + ".f64");
        const auto file32 = directory / (baseName (c) + ".f32");
        if (regenerating())
        {
            std::filesystem::create_directories (directory);
            write (file64, out64);
            write (file32, out32);
            continue;
        }

        const auto ref64 = read<double> (file64);
        const auto ref32 = read<float> (file32);
        ASSERT_EQ (ref64.size(), out64.size()) << "missing or short reference " << file64;
        ASSERT_EQ (ref32.size(), out32.size()) << "missing or short reference " << file32;

        int worst64 = 0, worst32 = 0;
        double error64 = 0.0, error32 = 0.0;
        for (size_t i = 0; i < out64.size(); ++i)
        {
            const double e64 = std::fabs (out64[i] - ref64[i]);
            const double e32 = std::fabs ((double) out32[i] - (double) ref32[i]) / std::max (1e-6, floatUlp (ref32[i]));
            if (e64 > error64)
                std::tie (error64, worst64) = std::pair { e64, (int) i };
            if (e32 > error32)
                std::tie (error32, worst32) = std::pair { e32, (int) i };
        }
        EXPECT_LE (error64, 1e-6) << "64-bit path, frame " << worst64 / 2 << " channel " << worst64 % 2;
        EXPECT_LE (error32, 1.0) << "32-bit path (in units of the allowance), frame " << worst32 / 2 << " channel "
                                 << worst32 % 2;
    }

    if (regenerating())
        GTEST_SKIP() << "references written to " << directory;
}

TEST (EffectGolden, ThePathsDifferOnlyByTheOutputDither)
{
    // Dither never feeds back into a unit's state, so on the same input the 32-bit output is
    // the 64-bit output moved by under one and a half float steps.
    for (const auto& c : goldenCases)
    {
        SCOPED_TRACE (baseName (c));
        const auto [out64, out32] = render (c);

        double worst = 0.0;
        for (size_t i = 0; i < out64.size(); ++i)
        {
            // An exact 0 has exponent 0 for the dither, so it takes the noise of the 0.5..1 range.
            const double step = out64[i] == 0.0 ? 0x1p-24 : floatUlp (out64[i]);
            worst = std::max (worst, std::fabs ((double) out32[i] - out64[i]) / step);
        }
        EXPECT_LT (worst, 1.5);
        EXPECT_GT (worst, 0.5); // the dither is really there
    }
}
