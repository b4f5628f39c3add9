// The plain stages around the wet path, each against its analytic value, in one table: limiter,
// mix law, low cut, shine boost, level restore, DC block, level trim, output meters, and the
// first block after a prepare.

#include "engine/TessixEngine.h"
#include "engine/Voicing.h"

#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace
{
constexpr double rate = 48000.0;
constexpr double pi = 3.141592653589793;

double toDb (double gain) { return 20.0 * std::log10 (gain); }

/** A clean wet path: as sung, formants kept, no crush, shine or double, wet only. */
tslv::TessixSettings clean()
{
    tslv::TessixSettings s;
    s.pitch = 2;
    s.squeak = 0.0f;
    s.crush = 0.0f;
    s.shine = 0.0f;
    s.doubler = false;
    s.mix = 1.0f;
    return s;
}

struct Run
{
    std::unique_ptr<tslv::TessixEngine> engine = std::make_unique<tslv::TessixEngine>();
    juce::AudioBuffer<float> output;

    /** The input (one or two channels) through a freshly prepared engine in host blocks of 512. */
    Run (const juce::AudioBuffer<float>& input, const tslv::TessixSettings& settings, int blockSize = 512)
    {
        engine->prepare (rate, blockSize, false, settings);
        output.makeCopyOf (input);
        for (int start = 0; start < output.getNumSamples(); start += blockSize)
        {
            const int n = std::min (blockSize, output.getNumSamples() - start);
            juce::AudioBuffer<float> block (output.getArrayOfWritePointers(), output.getNumChannels(), start, n);
            engine->process (block, settings);
        }
    }

    int latency() const { return engine->latencySamples; }
};

juce::AudioBuffer<float> sine (double hz, double seconds, float amplitude)
{
    juce::AudioBuffer<float> buffer (2, (int) (seconds * rate));
    for (int i = 0; i < buffer.getNumSamples(); ++i)
        for (int ch = 0; ch < 2; ++ch)
            buffer.setSample (ch, i, amplitude * (float) std::sin (2.0 * pi * hz * i / rate));
    return buffer;
}

juce::AudioBuffer<float> noise (double seconds, float rms, int seed)
{
    juce::AudioBuffer<float> buffer (2, (int) (seconds * rate));
    juce::Random random (seed);
    const float scale = rms * std::sqrt (3.0f);
    for (int ch = 0; ch < 2; ++ch)
        for (int i = 0; i < buffer.getNumSamples(); ++i)
            buffer.setSample (ch, i, scale * (random.nextFloat() * 2.0f - 1.0f));
    return buffer;
}

double rms (const juce::AudioBuffer<float>& b, int channel, int from, int to)
{
    double sum = 0.0;
    for (int i = from; i < to; ++i)
        sum += (double) b.getSample (channel, i) * b.getSample (channel, i);
    return std::sqrt (sum / std::max (1, to - from));
}

/** Amplitude of the component at hz (Hann-windowed correlation), over [from, to). */
double amplitudeAt (const juce::AudioBuffer<float>& b, int channel, int from, int to, double hz)
{
    double re = 0.0, im = 0.0, weight = 0.0;
    for (int i = from; i < to; ++i)
    {
        const double w = 0.5 - 0.5 * std::cos (2.0 * pi * (i - from) / (to - from));
        const double x = b.getSample (channel, i) * w;
        re += x * std::cos (2.0 * pi * hz * i / rate);
        im += x * std::sin (2.0 * pi * hz * i / rate);
        weight += w;
    }
    return 2.0 * std::sqrt (re * re + im * im) / weight;
}

/** The gains (a, b) for which a x + b y fits z best, over [from, to) of channel 0. */
std::pair<double, double> fitTwo (const juce::AudioBuffer<float>& x, const juce::AudioBuffer<float>& y,
                                  const juce::AudioBuffer<float>& z, int from, int to)
{
    double xx = 0.0, yy = 0.0, xy = 0.0, xz = 0.0, yz = 0.0;
    for (int i = from; i < to; ++i)
    {
        const double a = x.getSample (0, i), b = y.getSample (0, i), c = z.getSample (0, i);
        xx += a * a;
        yy += b * b;
        xy += a * b;
        xz += a * c;
        yz += b * c;
    }
    const double det = xx * yy - xy * xy;
    return { (xz * yy - yz * xy) / det, (yz * xx - xz * xy) / det };
}

/** The gain g for which g y fits x best, over [from, to) of channel 0. */
double fitOne (const juce::AudioBuffer<float>& x, const juce::AudioBuffer<float>& y, int from, int to)
{
    double xy = 0.0, yy = 0.0;
    for (int i = from; i < to; ++i)
    {
        xy += (double) x.getSample (0, i) * y.getSample (0, i);
        yy += (double) y.getSample (0, i) * y.getSample (0, i);
    }
    return xy / yy;
}

/** One stage's figure: measured against expected, within the tolerance, or (atMost) not above
    the expected value. */
struct Row
{
    std::string stage;
    double measured, expected, tolerance;
    bool atMost = false;

    bool holds() const { return atMost ? measured <= expected : std::abs (measured - expected) <= tolerance; }
};

/** A sustained tone 18 dB over the limiter's threshold (A5, so snapping leaves it alone): its
    peak settles at the threshold (-1.5 dB, at the level the stages see), below the -1 dBFS
    ceiling, with little distortion. Clipped at the ceiling instead, it would sit at -1 dB with
    a third harmonic some 15 dB down. */
void limiter (std::vector<Row>& rows)
{
    auto s = clean();
    s.input = 24.0f;   // into the stages hot, even after the automatic gain's -15 dB
    s.output = -24.0f; // and out below the final clamp
    const Run run (sine (880.0, 2.0, 0.5f), s);
    auto& e = *run.engine;

    // The wet side's peak, back at the level the limiter saw.
    const int from = run.output.getNumSamples() - (int) (0.3 * rate), to = run.output.getNumSamples();
    const double toStages =
        e.autoGain.getCurrentValue() / (e.levelTrim.getCurrentValue() * e.outputGain.getCurrentValue());
    const double peak = run.output.getMagnitude (0, from, to - from) * toStages;
    rows.push_back ({ "limiter: settled peak (dB)", toDb (peak), -1.5, 0.25 });

    const double fundamental = amplitudeAt (run.output, 0, from, to, 880.0);
    double harmonics = 0.0;
    for (int h = 2; h <= 5; ++h)
        harmonics += std::pow (amplitudeAt (run.output, 0, from, to, 880.0 * h), 2.0);
    rows.push_back (
        { "limiter: harmonics 2-5 (dBc), at most", toDb (std::sqrt (harmonics) / fundamental), -30.0, 0.0, true });
}

/** Equal power: at mix m the output is cos(m pi/2) x the dry output plus sin(m pi/2) x the wet
    one (each rendered alone). 0.5 cannot tell sine from cosine; 0.25 and 0.75 can. */
void mixLaw (std::vector<Row>& rows)
{
    const auto input = noise (0.6, 0.1f, 3);
    tslv::TessixSettings dryOnly, wetOnly;
    dryOnly.mix = 0.0f;
    wetOnly.mix = 1.0f;
    const Run dry (input, dryOnly), wet (input, wetOnly);
    for (const float m : { 0.25f, 0.75f })
    {
        tslv::TessixSettings mixed;
        mixed.mix = m;
        const Run both (input, mixed);
        const auto [dryGain, wetGain] =
            fitTwo (dry.output, wet.output, both.output, both.latency(), input.getNumSamples());
        const auto name = "mix " + std::to_string (m).substr (0, 4);
        rows.push_back ({ name + ": dry gain", dryGain, std::cos (m * pi / 2.0), 1.0e-4 });
        rows.push_back ({ name + ": wet gain", wetGain, std::sin (m * pi / 2.0), 1.0e-4 });
    }
}

/** The 100 Hz low cut (second-order Butterworth) with the 5 Hz DC block after it: the wet
    level against the dry at three notes near 50, 100 and 200 Hz (G1 is below the tracker's
    range, G2 and G3 sit on their notes, so the voice shifts none of them). The voice itself is
    flat to about 0.3 dB there; a cut at 160 Hz would take 5 to 8 dB more. */
void lowCut (std::vector<Row>& rows)
{
    for (const double hz : { 48.999, 97.999, 195.998 })
    {
        auto wetOnly = clean();
        auto dryOnly = clean();
        dryOnly.mix = 0.0f;
        const auto input = sine (hz, 1.6, 0.2f);
        const Run wet (input, wetOnly), dry (input, dryOnly);
        const int from = input.getNumSamples() - (int) (0.6 * rate), to = input.getNumSamples();
        const double trim = wet.engine->levelTrim.getCurrentValue();
        const double measured = rms (wet.output, 0, from, to) / (rms (dry.output, 0, from, to) * trim);
        const double expected =
            1.0 / std::sqrt (1.0 + std::pow (100.0 / hz, 4.0)) / std::sqrt (1.0 + std::pow (5.0 / hz, 2.0));
        rows.push_back ({ "low cut at " + std::to_string ((int) std::lround (hz)) + " Hz (dB)", toDb (measured),
                          toDb (expected), 0.4 });
    }
}

/** The shine boost is 12 dB at full shine, in proportion below. */
void shineBoost (std::vector<Row>& rows)
{
    for (const float shine : { 0.5f, 1.0f })
    {
        auto s = clean();
        s.shine = shine;
        tslv::TessixEngine engine;
        engine.prepare (rate, 512, false, s);
        rows.push_back ({ "shine boost at shine " + std::to_string (shine).substr (0, 3) + " (dB)",
                          toDb (engine.shineBoost.getCurrentValue()), 12.0 * shine, 1.0e-4 });
    }
}

/** The stages after the automatic gain see the voice near one level whatever the input's; the
    level restore undoes that gain, so noise 20 dB quieter comes out exactly 20 dB quieter. Both
    stay below the pitch tracker's gate (it reads pitches in loud noise, which would shift the two
    differently); the automatic gain lifts the louder by 15 dB and leaves the quieter as it is. */
void levelRestore (std::vector<Row>& rows)
{
    const auto loud = noise (1.5, 0.008f, 5);
    auto quiet = loud;
    quiet.applyGain (0.1f);
    const Run loudRun (loud, clean()), quietRun (quiet, clean());
    const double gain = fitOne (loudRun.output, quietRun.output, loudRun.latency(), loud.getNumSamples());
    rows.push_back ({ "level restore: loud / quiet (dB)", toDb (gain), 20.0, 0.01 });
}

/** The 5 Hz DC block, a first-order high-pass: 1/sqrt(1 + (5/f)^2). */
void dcBlock (std::vector<Row>& rows)
{
    tslv::TessixEngine engine;
    engine.prepare (rate, 512, false, clean());
    for (const double hz : { 1.0, 5.0, 20.0 })
    {
        engine.dcBlock.reset();
        juce::AudioBuffer<float> response (1, (int) (4.0 * rate));
        for (int i = 0; i < response.getNumSamples(); ++i)
            response.setSample (0, i, engine.dcBlock.processSample (0, (float) std::sin (2.0 * pi * hz * i / rate)));
        const double measured = amplitudeAt (response, 0, (int) (2.0 * rate), response.getNumSamples(), hz);
        rows.push_back ({ "DC block at " + std::to_string ((int) hz) + " Hz (dB)", toDb (measured),
                          toDb (1.0 / std::sqrt (1.0 + std::pow (5.0 / hz, 2.0))), 0.02 });
    }
}

/** The level trim applies to the wet side only. A crush of 0.0005 runs no crush stage at all
    (it starts above that), so it changes nothing but the trim: wet only, the output moves by
    exactly the trim's step; dry only, not at all. */
void levelTrim (std::vector<Row>& rows)
{
    const auto input = noise (0.5, 0.1f, 7);
    for (const float mix : { 1.0f, 0.0f })
    {
        auto none = clean(), least = clean();
        none.mix = least.mix = mix;
        least.crush = 0.0005f;
        const Run a (input, least), b (input, none);
        const double step =
            mix > 0.0f ? tslv::voicing::levelTrimDb (0.0005f, 0.0f) - tslv::voicing::levelTrimDb (0.0f, 0.0f) : 0.0;
        rows.push_back ({ std::string ("level trim step, ") + (mix > 0.0f ? "wet" : "dry") + " only (dB)",
                          toDb (fitOne (a.output, b.output, a.latency(), input.getNumSamples())), step, 2.0e-4 });
    }
}

/** The output meters hold the largest output sample of each side since they were last taken
    (exchanged with 0). */
void outputMeters (std::vector<Row>& rows)
{
    tslv::TessixSettings dryOnly;
    dryOnly.mix = 0.0f;
    tslv::TessixEngine probe;
    probe.prepare (rate, 512, false, dryOnly);

    // Noise, the right side quieter, then silence until it has all come out.
    auto input = noise (0.5, 0.1f, 9);
    input.applyGain (1, 0, input.getNumSamples(), 0.25f);
    input.setSize (2, input.getNumSamples() + probe.latencySamples + 512, true, true);
    Run run (input, dryOnly);
    auto& e = *run.engine;
    const int n = run.output.getNumSamples();
    rows.push_back (
        { "output meter L: the output's peak", e.outputPeakL.exchange (0.0f), run.output.getMagnitude (0, 0, n), 0.0 });
    rows.push_back (
        { "output meter R: the output's peak", e.outputPeakR.exchange (0.0f), run.output.getMagnitude (1, 0, n), 0.0 });

    // Taken, the meter starts again from the next block's own peak.
    auto quiet = noise (0.5, 0.001f, 10);
    e.process (quiet, dryOnly);
    rows.push_back ({ "output meter L once taken: the next peak", e.outputPeakL.load(),
                      quiet.getMagnitude (0, 0, quiet.getNumSamples()), 0.0 });
}

/** Prepared with one set of gains, the first block plays with its own from its first sample:
    the dry output is the input delayed by the latency times that block's gains, no ramp. */
void firstBlock (std::vector<Row>& rows)
{
    tslv::TessixSettings prepared, first;
    prepared.mix = first.mix = 0.0f;
    prepared.input = -24.0f;
    prepared.output = 12.0f;
    first.input = 6.0f;
    first.output = -6.0f;

    tslv::TessixEngine engine;
    engine.prepare (rate, 512, false, prepared);
    const int latency = engine.latencySamples;
    const auto input = noise ((latency + 2000) / rate, 0.1f, 11);
    juce::AudioBuffer<float> output (input);
    engine.process (output, first);

    const float gain = juce::Decibels::decibelsToGain (6.0f) * juce::Decibels::decibelsToGain (-6.0f);
    double worst = 0.0;
    for (int i = latency; i < output.getNumSamples(); ++i)
        worst = std::max (worst, (double) std::abs (output.getSample (0, i) - input.getSample (0, i - latency) * gain));
    rows.push_back ({ "first block: off its own gains, at most", worst, 1.0e-6, 0.0, true });
}
} // namespace

TEST (OutputStages, EachStageMatchesItsAnalyticValue)
{
    std::vector<Row> rows;
    for (const auto& stage :
         { limiter, mixLaw, lowCut, shineBoost, levelRestore, dcBlock, levelTrim, outputMeters, firstBlock })
        stage (rows);

    for (const auto& row : rows)
        EXPECT_TRUE (row.holds()) << row.stage << ": " << row.measured << " against " << row.expected;

    if (HasFailure())
    {
        std::printf ("%-46s %12s %12s %10s\n", "stage", "measured", "expected", "tolerance");
        for (const auto& row : rows)
            std::printf ("%-46s %12.6f %12.6f %10s\n", row.stage.c_str(), row.measured, row.expected,
                         row.atMost ? "at most" : std::to_string (row.tolerance).c_str());
    }
}
