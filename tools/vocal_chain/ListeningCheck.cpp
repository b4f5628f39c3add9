/*
 * Renders the default program (index 0) on the sung phrase at 48 kHz and writes input and output
 * as 24-bit WAV files into a folder under the working directory. It then prints the levels and
 * every vocal_chain::measure comparison. The latency passed to each measurement comes from a
 * processor prepared with blocks of 512, so the output is read that many samples later than the
 * input. Returns 1 when the folder or a file cannot be made, 0 otherwise.
 */
#include "Commands.h"

#include "Measure.h"
#include "support/ChainRender.h"

#include <juce_audio_formats/juce_audio_formats.h>

#include <cstdio>

namespace vocal_chain
{
namespace
{
    constexpr double rate = 48000.0;

    bool writeWav (const juce::File& file, const juce::AudioBuffer<float>& buffer)
    {
        // Deleted first because a JUCE file output stream opens an existing file at its end, and a
        // new render would be appended to the old one.
        file.deleteFile();
        auto stream = std::unique_ptr<juce::OutputStream> (file.createOutputStream());
        if (stream == nullptr)
            return false;
        juce::WavAudioFormat wav;
        std::unique_ptr<juce::AudioFormatWriter> writer (
            wav.createWriterFor (stream.get(), rate, (unsigned) buffer.getNumChannels(), 24, {}, 0));
        if (writer == nullptr)
            return false;
        // Released only once the writer exists: when createWriterFor fails it does not take the
        // stream, so the unique_ptr still deletes it.
        stream.release(); // the writer owns it now
        return writer->writeFromAudioSampleBuffer (buffer, 0, buffer.getNumSamples());
    }
} // namespace

int listeningCheck (const char* folderPath)
{
    const auto folder = juce::File::getCurrentWorkingDirectory().getChildFile (folderPath);
    if (!folder.createDirectory())
    {
        std::fprintf (stderr, "Cannot create %s\n", folder.getFullPathName().toRawUTF8());
        return 1;
    }

    const auto input = chain_render::sungInput (rate);
    const auto output = chain_render::renderProgram (0, input, rate);
    TSLVProcessor probe;
    probe.prepareToPlay (rate, 512);
    // This processor is prepared but never run; only its reported latency is used.
    const int latency = probe.getLatencySamples();

    const auto inFile = folder.getChildFile ("sung-phrase-input.wav");
    const auto outFile = folder.getChildFile ("sung-phrase-init.wav");
    if (!writeWav (inFile, input) || !writeWav (outFile, output))
    {
        std::fprintf (stderr, "Cannot write the WAV files into %s\n", folder.getFullPathName().toRawUTF8());
        return 1;
    }
    std::printf ("Default program (Init) on the sung phrase, %.0f Hz; latency %d samples (%.1f ms).\n", rate, latency,
                 1000.0 * latency / rate);
    std::printf ("Wrote %s and %s.\n\n", inFile.getFullPathName().toRawUTF8(), outFile.getFullPathName().toRawUTF8());

    const auto in = chain_render::levelsOf (input), out = chain_render::levelsOf (output);
    std::printf ("Level: input RMS %.1f dBFS, peak %.1f dBFS; output RMS %.1f dBFS, peak %.1f dBFS.\n\n", in.rmsDb,
                 in.peakDb, out.rmsDb, out.peakDb);

    measure::printSpectra (input, output, latency, rate);
    measure::printPitches (input, output, latency, rate);
    measure::printStereo (output, latency, rate);
    measure::printSteps (input, output, latency, rate);
    measure::printQuiet (input, output, latency, rate);
    return 0;
}
} // namespace vocal_chain
