#pragma once

#include "AwEffect.h"
#include "Level.h"
#include "PitchTracker.h"
#include "RbVoice.h"
#include "TessixSettings.h"
#include "VoiceResampler.h"
#include "VoiceWorker.h"

#include <juce_audio_basics/juce_audio_basics.h>
#include <juce_dsp/juce_dsp.h>

#include <atomic>
#include <vector>

namespace tslv
{
/** The whole vocal chain. Prepared off the audio thread; `process` runs each host
    block in chunks of at most 128 samples and never allocates or locks. */
class TessixEngine
{
public:
    static constexpr int maxChunk = 128;

    TessixEngine();

    void prepare (double sampleRate, int blockSize, bool lowLatency, const TessixSettings& settings);
    /** Stops the voice's worker thread, if any, until the next prepare. */
    void release();
    void reset();
    void startAt (const TessixSettings& settings);
    void process (juce::AudioBuffer<float>& buffer, const TessixSettings& settings);
    void runBlock (float* const* channels, int numChannels, int numSamples, const TessixSettings& settings);

    // Stages of the chain, each filled in by its own source file.
    float computeShift (float hz, int numSamples, const TessixSettings& settings);
    void runPad (float* left, float* right, int numSamples, int pitchIndex);
    void runDoubler (float* left, float* right, int numSamples, bool on);
    void followLevel (int numSamples);
    void runCrush (float* left, float* right, int numSamples);
    void runShine (float* left, float* right, int numSamples);

    /** Silence fed to the doubler unit after it has faded out: enough to clear its memory at this rate. */
    static int doublerFlushSamples (double sampleRate);

    using PlainDelay = juce::dsp::DelayLine<float, juce::dsp::DelayLineInterpolationTypes::None>;
    using LinearDelay = juce::dsp::DelayLine<float, juce::dsp::DelayLineInterpolationTypes::Linear>;

    // Meters: raised by the audio thread, taken (exchanged with 0) by the editor.
    std::atomic<float> inputPeakL { 0.0f }, inputPeakR { 0.0f };
    std::atomic<float> outputPeakL { 0.0f }, outputPeakR { 0.0f };

    double sampleRate = 48000.0;
    int latencySamples = 0;
    int trackerLatency = 0;
    bool lowLatency = false;
    bool needsStart = true;

    /** The tracker, the wet delay, the voice, the step pad, the doubler and the low cut run at
        `voiceRate`, one of the built-in voice rates (VoiceRate.h). Unless that is the host rate
        (`resampled` false), they run between `resampler`'s decimator and interpolator: above
        50 kHz the host rate is divided by `voiceDivisor`, and where that is not a built-in rate
        the fractional step takes it to the nearest one. */
    double voiceRate = 48000.0;
    int voiceDivisor = 1;
    bool resampled = false;
    /** The voice's delay in host samples, the resampling included. */
    int voiceDelay = 0;
    /** Voice samples the wet path waits for the tracker: its latency in normal mode, else 0. */
    int trackerWait = 0;
    /** Where host blocks carry less than a quarter of a shifter block, the voice runs on
        `voiceWorker`'s thread this much later (host samples; else 0). */
    int workerDelay = 0;

    PitchTracker tracker;
    RbVoice voice;
    VoiceWorker voiceWorker;
    VoiceResampler resampler;

    PlainDelay wetDelay, dryDelay, bypassDelay, padDelay;

    /** Step delays at the voice's rate, where the step pad runs. */
    int stepDelays[6] {};
    int stepDelayMax = 0;
    int padStep = -1, padPreviousStep = 0;
    float padFade = 1.0f, padFadeStep = 0.001f;

    int heldNote = -1;
    float hysteresis = 0.15f;
    float detectedMidi = 0.0f;
    int unvoicedSamples = 1073741824;
    juce::SmoothedValue<float> glide { 0.0f };
    float glideMs = -1.0f;

    AwEffect doublerSlot { "StereoDoubler", "engine.doubler" };
    float doublerFade = 0.0f, doublerFadeStep = 0.001f;
    int doublerTail = 0, doublerTailLength = 0;
    LinearDelay doublerDelay;
    juce::dsp::StateVariableTPTFilter<float> doublerFilter;

    juce::dsp::StateVariableTPTFilter<float> lowCut;

    AwEffect driveSlot { "Distortion", "crush.drive" };
    AwEffect bitsSlot { "DeRez3", "crush.bits" };
    Level driveTrim, makeupTrim;
    juce::SmoothedValue<float> crushAmount { 0.0f };

    AwEffect airSlot { "Air3", "shine.air" };
    AwEffect squashSlot { "Pressure4", "shine.squash" };
    juce::SmoothedValue<float> shineAmount { 0.0f };

    juce::dsp::Compressor<float> limiter;
    juce::dsp::FirstOrderTPTFilter<float> dcBlock;
    juce::dsp::StateVariableTPTFilter<float> followerFilter;

    double longMeanSquare = 0.0, longSamples = 0.0, shortMeanSquare = 0.0, shortSamples = 0.0;

    juce::SmoothedValue<float> autoGain { 0.0f };
    std::vector<float> autoGainTrace;

    juce::SmoothedValue<float> inputGain { 0.0f }, outputGain { 0.0f };
    juce::SmoothedValue<float> levelTrim { 0.0f };
    juce::SmoothedValue<float> shineBoost { 0.0f };
    juce::SmoothedValue<float> mixAmount { 0.0f };
    juce::SmoothedValue<float> engageAmount { 0.0f };

    std::vector<float> mono, wetL, wetR, auxL, auxR, gainedL, gainedR, rawL, rawR;
    std::vector<float> voiceMono; // the tracker's input at the voice's rate, above 50 kHz

private:
    void setTargets (const TessixSettings& settings);
    void prepareDsp();
    void prepareDoubler (const juce::dsp::ProcessSpec& stereo);
};
} // namespace tslv
