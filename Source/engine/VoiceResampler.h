#pragma once

#include "BlockFir.h"
#include "RateConverter.h"
#include "VoiceRate.h"

#include <juce_dsp/juce_dsp.h>

#include <memory>

namespace tslv
{
/** Takes the wet signal from the host rate down to the voice's rate and back up again
    (voicerate::Plan): by a power of two with the linear-phase half-band filters of
    `juce::dsp::Oversampling` (one instance decimates, another interpolates), and where that does
    not land on a built-in voice rate, from there to the nearest one and back with a
    `RateConverter` at any ratio.

    A half-band filter passes half of what lies at a quarter of its rate, so on their own they
    would let the voice hear aliases of what lies just above its Nyquist frequency, and let images
    of what the voice makes just below it through to the host. Where the voice's rate is a power
    of two below the host's, the band limit at the voice's rate on each side (BandLimit.h, flat to
    0.41 of the voice's rate, -90 dB from 0.45 on, where the aliases and images begin) keeps both
    out; where the fractional step is taken, its filter is that same band limit at the lower of
    the two rates.

    Chunks may have any length. The decimator works on whole groups of `divisor` host samples and
    keeps the rest for the next chunk; the fractional step gives the voice every sample it can
    complete and brings back exactly as many stage samples as it took, at a fixed delay; the
    interpolator's output starts with divisor - 1 samples of silence, so that every chunk gets
    back as many samples as it gave, at a constant delay.

    `prepare` and `reset` belong to the preparing thread; `decimate` and `interpolate` neither
    allocate nor lock. */
class VoiceResampler
{
public:
    /** plan: a resampled one (voicerate::planFor); maxChunk: the longest host chunk. */
    void prepare (const voicerate::Plan& plan, int maxChunk);
    void reset();

    /** Takes count host-rate samples per channel; returns how many voice-rate samples it made
        (at most `maxVoiceSamples`), which `left` and `right` then hold. */
    int decimate (const float* leftIn, const float* rightIn, int count);
    float* left() { return voice.getWritePointer (0); }
    float* right() { return voice.getWritePointer (1); }

    /** Takes the voiceCount voice-rate samples the last `decimate` made, processed, and gives back
        hostCount host-rate samples, the count that `decimate` call took. */
    void interpolate (const float* leftIn, const float* rightIn, int voiceCount, float* leftOut, float* rightOut,
                      int hostCount);

    /** Host samples from a sample's arrival at `decimate` to its leaving `interpolate`, with
        nothing in between. */
    int delaySamples() const { return delay; }

    int divisor() const { return factor; }

    /** The most voice-rate samples one chunk can give. */
    int maxVoiceSamples() const { return voice.getNumSamples(); }

private:
    std::unique_ptr<juce::dsp::Oversampling<float>> down, up;
    BlockFir bandLimitIn[2], bandLimitOut[2];
    RateConverter toVoice, fromVoice;
    bool fractional = false;
    int factor = 1;
    int delay = 0;

    juce::AudioBuffer<float> pending; // host samples short of a whole group
    int pendingCount = 0;
    juce::AudioBuffer<float> stage;   // stage-rate samples: into the fractional step, and on the way back
    int stageCount = 0;               // how many the last `decimate` made
    juce::AudioBuffer<float> voice;   // the voice's input
    juce::AudioBuffer<float> silence; // feeds the decimator's upward half, which is not used

    juce::AudioBuffer<float> ring; // interpolated host samples waiting to be read
    int ringMask = 0, ringRead = 0, ringWrite = 0;
};
} // namespace tslv
