#pragma once

#include "BlockFir.h"

#include <juce_dsp/juce_dsp.h>

#include <memory>

namespace tslv
{
/** Takes the wet signal from the host rate down to the voice's rate and back up again, by a
    power of two, with the linear-phase half-band filters of `juce::dsp::Oversampling`: one
    instance decimates, another interpolates.

    A half-band filter passes half of what lies at a quarter of its rate, so on their own they
    would let the voice hear aliases of what lies just above its Nyquist frequency, and let images
    of what the voice makes just below it through to the host. The band limit at the voice's rate
    on each side (BandLimit.h, flat to 0.41 of the voice's rate, -90 dB from 0.45 on, where the
    aliases and images begin) keeps both out.

    Chunks may have any length. The decimator works on whole groups of `divisor` host samples and
    keeps the rest for the next chunk; the interpolator's output starts with divisor - 1 samples
    of silence, so that every chunk gets back as many samples as it gave, at a constant delay.

    `prepare` and `reset` belong to the preparing thread; `decimate` and `interpolate` neither
    allocate nor lock. */
class VoiceResampler
{
public:
    /** divisor: a power of two of at least 2; maxChunk: the longest host chunk. */
    void prepare (int divisor, int maxChunk);
    void reset();

    /** Takes count host-rate samples per channel; returns how many voice-rate samples it made,
        which `left` and `right` then hold (at most count / divisor + 1). */
    int decimate (const float* leftIn, const float* rightIn, int count);
    float* left() { return decimated.getWritePointer (0); }
    float* right() { return decimated.getWritePointer (1); }

    /** Takes voiceCount voice-rate samples per channel and gives back hostCount host-rate
        samples, the count the matching `decimate` call took. */
    void interpolate (const float* leftIn, const float* rightIn, int voiceCount, float* leftOut, float* rightOut,
                      int hostCount);

    /** Host samples from a sample's arrival at `decimate` to its leaving `interpolate`, with
        nothing in between. */
    int delaySamples() const { return delay; }

    int divisor() const { return factor; }

private:
    std::unique_ptr<juce::dsp::Oversampling<float>> down, up;
    BlockFir bandLimitIn[2], bandLimitOut[2];
    int factor = 1;
    int delay = 0;

    juce::AudioBuffer<float> pending; // host samples short of a whole group
    int pendingCount = 0;
    juce::AudioBuffer<float> decimated;
    juce::AudioBuffer<float> silence;  // feeds the decimator's upward half, which is not used
    juce::AudioBuffer<float> voiceOut; // the voice's output, band-limited before it goes up

    juce::AudioBuffer<float> ring; // interpolated host samples waiting to be read
    int ringMask = 0, ringRead = 0, ringWrite = 0;
};
} // namespace tslv
