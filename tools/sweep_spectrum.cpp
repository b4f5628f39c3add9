// Shows what the wet path makes of a swept tone at a high host rate, where the voice runs at half
// or a quarter of it: a spectrogram of the input and of the engine's output, with the voice's
// Nyquist frequency marked, and the levels that tell whether the voice aliased or imaged.
//
//   sweep_spectrum [output.png]     (default: sweep-spectrum.png)
//
// Rows: 96 kHz and 192 kHz. Columns: the input (a sweep from 50 Hz to 95 % of the host's Nyquist
// frequency over 4 s), the output of a clean wet path (as sung, no crush, shine or double) and of
// the default program (crush, shine and double on). In the clean output everything above the
// voice's Nyquist frequency would be the voice's images, and anything while the sweep is above it
// would be aliases; the default program adds what its host-rate stages make up there.

#include "editor/art/ResourceFiles.h"
#include "engine/TessixEngine.h"
#include "engine/VoiceRate.h"

#include <juce_dsp/juce_dsp.h>
#include <juce_graphics/juce_graphics.h>

#include <cmath>
#include <cstdio>
#include <vector>

namespace
{
constexpr int fftOrder = 12, fftSize = 1 << fftOrder, hop = 1024;
constexpr double sweepSeconds = 4.0;
constexpr int panelWidth = 420, panelHeight = 300, margin = 40;

std::vector<float> sweep (double rate)
{
    const double f0 = 50.0, f1 = 0.95 * rate / 2.0;
    const auto length = (size_t) (sweepSeconds * rate);
    std::vector<float> x (length + (size_t) (0.5 * rate), 0.0f);
    const double k = std::log (f1 / f0) / sweepSeconds;
    for (size_t i = 0; i < length; ++i)
    {
        const double t = (double) i / rate;
        const double phase = 2.0 * 3.141592653589793 * f0 * (std::exp (k * t) - 1.0) / k;
        const double fade = std::min ({ 1.0, t / 0.05, (sweepSeconds - t) / 0.05 });
        x[i] = (float) (0.25 * fade * std::sin (phase));
    }
    return x;
}

std::vector<float> render (double rate, const tslv::TessixSettings& settings, const std::vector<float>& input)
{
    tslv::TessixEngine engine;
    engine.prepare (rate, 512, false, settings);
    std::vector<float> output (input.size());
    juce::AudioBuffer<float> buffer (2, 512);
    for (size_t start = 0; start + 512 <= input.size(); start += 512)
    {
        for (int ch = 0; ch < 2; ++ch)
            buffer.copyFrom (ch, 0, input.data() + start, 512);
        engine.process (buffer, settings);
        std::copy_n (buffer.getReadPointer (0), 512, output.data() + start);
    }
    // Line the output up with the input, so that the columns show the same moments.
    output.erase (output.begin(), output.begin() + std::min<long> (engine.latencySamples, (long) output.size()));
    output.resize (input.size(), 0.0f);
    return output;
}

/** Level in dBFS of each bin of each frame (Hann window, a sine of amplitude a reads 20 log a). */
std::vector<std::vector<float>> spectrogram (const std::vector<float>& x)
{
    juce::dsp::FFT fft (fftOrder);
    juce::dsp::WindowingFunction<float> window (fftSize, juce::dsp::WindowingFunction<float>::hann, false);
    std::vector<std::vector<float>> frames;
    std::vector<float> data (2 * fftSize);
    for (size_t start = 0; start + fftSize <= x.size(); start += hop)
    {
        std::fill (data.begin(), data.end(), 0.0f);
        std::copy_n (x.data() + start, fftSize, data.data());
        window.multiplyWithWindowingTable (data.data(), fftSize);
        fft.performFrequencyOnlyForwardTransform (data.data());
        std::vector<float> levels (fftSize / 2);
        for (int b = 0; b < fftSize / 2; ++b)
            levels[(size_t) b] = juce::Decibels::gainToDecibels (data[(size_t) b] * 4.0f / fftSize, -160.0f);
        frames.push_back (std::move (levels));
    }
    return frames;
}

juce::Colour heat (float db)
{
    const float v = juce::jlimit (0.0f, 1.0f, (db + 130.0f) / 130.0f);
    return juce::Colour::fromHSV (0.7f - 0.7f * v, 0.9f, std::sqrt (v), 1.0f);
}

void drawPanel (juce::Graphics& g, juce::Rectangle<int> area, const std::vector<std::vector<float>>& frames,
                double rate, double voiceNyquist, const juce::String& title, juce::Font font)
{
    juce::Image picture (juce::Image::RGB, area.getWidth(), area.getHeight(), true);
    const int bins = fftSize / 2;
    for (int x = 0; x < area.getWidth(); ++x)
    {
        const auto& frame = frames[(size_t) (x * (int) frames.size() / area.getWidth())];
        for (int y = 0; y < area.getHeight(); ++y)
        {
            // Each pixel shows the loudest bin it covers, so that no narrow line is lost.
            const int from = (area.getHeight() - 1 - y) * bins / area.getHeight();
            const int to = std::max (from + 1, (area.getHeight() - y) * bins / area.getHeight());
            float level = -160.0f;
            for (int b = from; b < to; ++b)
                level = std::max (level, frame[(size_t) b]);
            picture.setPixelAt (x, y, heat (level));
        }
    }
    g.drawImageAt (picture, area.getX(), area.getY());

    const float nyquistY = (float) area.getBottom() - (float) (voiceNyquist / (rate / 2.0)) * (float) area.getHeight();
    g.setColour (juce::Colours::white.withAlpha (0.8f));
    const float dashes[] { 6.0f, 4.0f };
    g.drawDashedLine ({ (float) area.getX(), nyquistY, (float) area.getRight(), nyquistY }, dashes, 2, 1.0f);
    g.setFont (font);
    g.drawText (title, area.withHeight (margin / 2).translated (0, -margin / 2), juce::Justification::centredLeft);
    g.drawText (juce::String (voiceNyquist / 1000.0, 2) + " kHz",
                juce::Rectangle<float> ((float) area.getX() + 4.0f, nyquistY - 16.0f, 120.0f, 14.0f),
                juce::Justification::centredLeft);
}

struct Levels
{
    float aboveVoiceNyquist = -160.0f; ///< loudest bin above the voice's Nyquist, any time
    float whileSweepAbove = -160.0f;   ///< loudest bin while the sweep is above the voice's Nyquist
};

Levels levels (const std::vector<std::vector<float>>& frames, double rate, double voiceNyquist)
{
    Levels result;
    const int nyquistBin = (int) std::ceil (voiceNyquist / rate * fftSize) + 2;
    const double f0 = 50.0, f1 = 0.95 * rate / 2.0;
    const double crossing = sweepSeconds * std::log (voiceNyquist / f0) / std::log (f1 / f0);
    for (size_t f = 0; f < frames.size(); ++f)
    {
        const double t = (double) (f * hop + fftSize / 2) / rate;
        for (int b = 1; b < fftSize / 2; ++b)
        {
            if (b >= nyquistBin)
                result.aboveVoiceNyquist = std::max (result.aboveVoiceNyquist, frames[f][(size_t) b]);
            if (t > crossing + 0.05 && t < sweepSeconds - 0.05)
                result.whileSweepAbove = std::max (result.whileSweepAbove, frames[f][(size_t) b]);
        }
    }
    return result;
}
} // namespace

int main (int argc, char** argv)
{
    const juce::File output (
        juce::File::getCurrentWorkingDirectory().getChildFile (argc > 1 ? argv[1] : "sweep-spectrum.png"));
    const auto typeface = resource_files::typeface (resource_files::editorFile ("DMSans-Regular.ttf"));
    const auto font = juce::Font (typeface).withHeight (14.0f);

    tslv::TessixSettings clean;
    clean.pitch = 2;
    clean.squeak = 0.0f;
    clean.crush = 0.0f;
    clean.shine = 0.0f;
    clean.doubler = false;
    const tslv::TessixSettings defaults;

    const double rates[] { 96000.0, 192000.0 };
    juce::Image sheet (juce::Image::RGB, 3 * (panelWidth + margin) + margin, 2 * (panelHeight + margin) + margin, true);
    juce::Graphics g (sheet);
    g.fillAll (juce::Colour (0xff101018));

    std::printf ("%8s %-16s %28s %32s\n", "rate", "signal", "loudest above voice Nyquist",
                 "loudest while sweep is above");
    for (int row = 0; row < 2; ++row)
    {
        const double rate = rates[row];
        const double voiceNyquist = tslv::voicerate::voiceRateFor (rate) / 2.0;
        const auto input = sweep (rate);
        const struct
        {
            const char* name;
            std::vector<float> signal;
        } columns[] { { "input", input },
                      { "clean wet", render (rate, clean, input) },
                      { "default program", render (rate, defaults, input) } };

        for (int column = 0; column < 3; ++column)
        {
            const auto frames = spectrogram (columns[column].signal);
            const auto found = levels (frames, rate, voiceNyquist);
            std::printf ("%8.0f %-16s %24.1f dB %28.1f dB\n", rate, columns[column].name, found.aboveVoiceNyquist,
                         found.whileSweepAbove);
            const juce::Rectangle<int> area (margin + column * (panelWidth + margin),
                                             margin + row * (panelHeight + margin), panelWidth, panelHeight);
            drawPanel (g, area, frames, rate, voiceNyquist,
                       juce::String (rate / 1000.0, 0) + " kHz, " + columns[column].name + " (0.." +
                           juce::String (rate / 2000.0, 0) + " kHz, 4 s)",
                       font);
        }
    }
    std::printf ("(levels in dBFS per FFT bin, Hann window of %d samples; the voice's Nyquist frequency is half\n"
                 " the voice's rate)\n",
                 fftSize);

    juce::FileOutputStream stream (output);
    if (!stream.openedOk() || !(stream.setPosition (0) && stream.truncate().wasOk()))
        return 1;
    juce::PNGImageFormat png;
    if (!png.writeImageToStream (sheet, stream))
        return 1;
    std::printf ("Wrote %s\n", output.getFullPathName().toRawUTF8());
    return 0;
}
