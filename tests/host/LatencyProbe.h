#pragma once

#include "HostedPlugin.h"
#include "support/EnvelopeLag.h"
#include "support/LatencySignals.h"

#include <cmath>
#include <vector>

/** Measures, through the hosted plug-in, how late each path's output is against its input. */
namespace latency
{
inline void set (juce::AudioPluginInstance& plugin, const juce::String& name, float normalised)
{
    if (auto* p = hosted::parameter (plugin, name))
        p->setValueNotifyingHost (normalised);
}

/** A clean wet path: no crush, shine or double, formants kept, everything else at rest. */
inline void cleanWet (juce::AudioPluginInstance& plugin, int pitchIndex)
{
    for (const auto& [name, value] : cleanWetValues (pitchIndex))
        set (plugin, name, value);
}

/** Prepares the plug-in at this rate and mode (the mode is a parameter read when preparing) and
    returns the latency it reports. JUCE's host reads the latency as it activates the plug-in,
    before the plug-in prepares; a DAW hears of the new figure through the plug-in's restart
    request on the message thread. Activating a second time reads it here without one. */
inline int prepare (juce::AudioPluginInstance& plugin, double rate, bool lowLatency, int blockSize = 512)
{
    set (plugin, "Low Latency", lowLatency ? 1.0f : 0.0f);
    for (int activation = 0; activation < 2; ++activation)
    {
        plugin.releaseResources();
        plugin.prepareToPlay (rate, blockSize);
    }
    return plugin.getLatencySamples();
}

/** Plays a mono signal into both inputs and returns the left output. */
inline std::vector<float> render (juce::AudioPluginInstance& plugin, const std::vector<float>& input,
                                  int blockSize = 512)
{
    std::vector<float> output (input.size());
    juce::AudioBuffer<float> buffer (2, blockSize);
    juce::MidiBuffer midi;
    for (size_t start = 0; start < input.size(); start += (size_t) blockSize)
    {
        const int n = (int) std::min<size_t> ((size_t) blockSize, input.size() - start);
        buffer.setSize (2, n, false, false, true);
        for (int ch = 0; ch < 2; ++ch)
            buffer.copyFrom (ch, 0, input.data() + start, n);
        plugin.processBlock (buffer, midi);
        std::copy (buffer.getReadPointer (0), buffer.getReadPointer (0) + n, output.data() + start);
    }
    return output;
}

/** The delay d (0..maxDelay) for which y[n] == x[n - d] for every n from d on, or -1. */
inline int exactLag (const std::vector<float>& x, const std::vector<float>& y, int maxDelay)
{
    for (int d = 0; d <= maxDelay; ++d)
    {
        bool same = true;
        for (size_t n = (size_t) d; n < y.size() && same; ++n)
            same = y[n] == x[n - (size_t) d];
        if (same)
            return d;
    }
    return -1;
}

/** The pitch (Hz) that a steady 220 Hz tone (A3, on a note, so snapping leaves it alone) comes
    out at with a pitch choice, on the clean wet path, at the rate and mode last prepared. */
inline double toneThrough (juce::AudioPluginInstance& plugin, double rate, int pitchIndex)
{
    cleanWet (plugin, pitchIndex);
    std::vector<float> tone ((size_t) rate);
    for (size_t n = 0; n < tone.size(); ++n)
        tone[n] = 0.3f * (float) std::sin (2.0 * 3.141592653589793 * 220.0 * (double) n / rate);
    return toneFrequency (render (plugin, tone), rate);
}

/** Whether the plug-in moves the pitch by the pitch choice: a 220 Hz tone at +12 comes out
    within 25 cents of 440 Hz. */
inline bool transposes (juce::AudioPluginInstance& plugin, double rate)
{
    return std::abs (1200.0 * std::log2 (toneThrough (plugin, rate, 5) / 440.0)) < 25.0;
}

struct Alignment
{
    int reported = 0; ///< latency the plug-in reports, samples
    int wet[6] {};    ///< measured lag of the wet output for each pitch choice
    int bypass = -1;  ///< exact lag of the bypassed output, or -1
    int dry = -1;     ///< exact lag of the dry output (mix 0), or -1
};

/** The wet path's lag for each pitch choice at one rate and mode, in host blocks of blockSize
    (the plug-in prepared for blocks of up to preparedBlockSize, by default the same); fills
    reported and wet. The burst train lasts `seconds`: its last burst must come out whole. The
    octave up comes out up to a few ms earlier or later by where a burst falls in the shifter's
    block; eight seconds of bursts meet the block at every position many times. */
inline void measureWet (juce::AudioPluginInstance& plugin, double rate, bool lowLatency, Alignment& a,
                        int blockSize = 512, int preparedBlockSize = 0, double seconds = 8.0)
{
    const auto bursts = burstTrain (rate, seconds);
    for (int choice = 0; choice < 6; ++choice)
    {
        cleanWet (plugin, choice);
        a.reported = prepare (plugin, rate, lowLatency, preparedBlockSize > 0 ? preparedBlockSize : blockSize);
        const auto out = render (plugin, bursts, blockSize);
        const int window = (int) (0.05 * rate);
        a.wet[choice] =
            testing_support::envelopeLag (bursts, out, rate, std::max (0, a.reported - window), a.reported + window);
    }
}

/** The bypassed and the dry path's lags to the sample; fills reported, bypass and dry. */
inline void measureExact (juce::AudioPluginInstance& plugin, double rate, bool lowLatency, Alignment& a,
                          int blockSize = 512)
{
    const auto bursts = burstTrain (rate, 2.5);

    cleanWet (plugin, 2);
    set (plugin, "Bypass", 1.0f);
    a.reported = prepare (plugin, rate, lowLatency, blockSize);
    a.bypass = exactLag (bursts, render (plugin, bursts, blockSize), a.reported + 1000);

    cleanWet (plugin, 2);
    set (plugin, "Mix", 0.0f);
    prepare (plugin, rate, lowLatency, blockSize);
    a.dry = exactLag (bursts, render (plugin, bursts, blockSize), a.reported + 1000);
}

/** Every path's lag at one rate and mode. */
inline Alignment measure (juce::AudioPluginInstance& plugin, double rate, bool lowLatency)
{
    Alignment a;
    measureWet (plugin, rate, lowLatency, a);
    measureExact (plugin, rate, lowLatency, a);
    return a;
}
} // namespace latency
