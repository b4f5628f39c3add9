#pragma once

#include "Shifter.h"

#include <array>
#include <memory>
#include <vector>

namespace tslv
{
/** The pitch and formant shifter of the wet path.

    Turns the engine's chunks (any length) into the shifter's fixed blocks through an input and
    an output ring, with a head start of one block plus 8 samples of silence in the output ring.
    Its total delay at pitch scale 1 is measured once per rate, channel count and mode and cached
    for the process. Upward pitch changes are passed on at once, downward ones `lagBlocks` blocks
    late; every change is limited to 1.5 semitones per block. Short output gaps that the shifter
    reports are bridged with a straight line.

    `prepare` and `reset` belong to the preparing thread; `process` neither allocates nor locks. */
class RbVoice
{
public:
    /** Swallows every message; keeps only how many samples the shifter delivered when it
        reports an output shortfall. */
    struct QuietLogger : Shifter::Logger
    {
        void log (const char*) override {}
        void log (const char*, double) override {}
        void log (const char* message, double wanted, double got) override;

        int lastGot = -1;
    };

    static constexpr int historySize = 32;

    /** Builds and warms up the shifter, takes the delay from the cache (measuring it there the
        first time a rate, channel count and mode are seen) and resets. */
    void prepare (double sampleRate, int channels, bool lowLatency);

    /** Builds and warms up the shifter and sizes every buffer, without the delay. */
    void build (double sampleRate, int channels, bool lowLatency);
    void reset();
    void process (const float* const* input, float* const* output, int count, bool);

    /** Formant scale wanted for the requested pitch ratio (squeak factor / requested ratio). */
    void setFormantScale (double scale) { formantScale = scale; }

    void warmUp();
    int measureDelay();

    /** The pitch scales the warm-up takes the shifter through, three blocks each. */
    static const std::array<double, 20>& warmUpRatios();

    /** Clamped to 0.125..8 and rounded to a multiple of 1/8192, halves away from zero. */
    static double quantise (double ratio);

    /** The pitch scale for a block from the request t and the request of lag blocks ago u. */
    static double chooseRatio (double requested, double delayed);

    /** At most 1.5 semitones away from the ratio last sent; a limited step is quantised. */
    static double slewLimit (double ratio, double sent);

    /** The shifter's delay in whole blocks beyond the ring's head start, 0..31. */
    static int lagBlocksFor (int delaySamples, int blockSize);

    /** Lags (in samples) searched by measureDelay at a sample rate: 16384 up to 48 kHz,
        growing with the rate above it. */
    static int delaySearchLimit (double sampleRate);

    std::unique_ptr<Shifter> shifter;
    std::shared_ptr<QuietLogger> logger;

    std::vector<float> inFifo[2], outFifo[2];
    std::vector<float> inBlock[2], outBlock[2];

    double sampleRate = 48000.0;
    double requestedRatio = 1.0;
    double sentRatio = 1.0;

    /** The formant scale sent with each block is `formantScale` x requested / sent ratio, so
        that the formants stay where they belong while the pitch scale is still on its way.
        Off, the scale is sent as it was set. */
    double formantScale = 1.0;
    bool formantFollowsSentRatio = true;

    int channels = 1;
    int blockSize = 512;
    int fifoMask = 0;
    int delaySamples = 0;
    int inRead = 0, inWrite = 0, outRead = 0, outWrite = 0;
    int gapPos = 0, gapLength = 0;
    bool lowLatency = false;

    double ratioHistory[historySize] {};
    int historyIndex = 0;
    int lagBlocks = 0;
    int trackerLagBlocks = 0;

private:
    void runShifterBlock();
    /** Shifts `blocks` blocks of silence from inBlock to outBlock (the output is dropped). */
    void shiftSilence (int blocks);
    void sendFormantScale();
};

/** Extra delay of the voice at each pitch choice (-12, -5, 0, +5, +7, +12 semitones) relative
    to no shift, in samples; negative where a choice comes out earlier than no shift. Measured
    once per rate and mode and cached for the process. */
std::array<int, 6> measureStepDelays (double sampleRate, bool lowLatency);

/** The voice's delay measured afresh, past every cache: what a first prepare would measure. */
int measureVoiceDelay (double sampleRate, int channels, bool lowLatency);

/** The step delays measured afresh, past every cache. */
std::array<int, 6> measureStepDelaysAfresh (double sampleRate, bool lowLatency);

/** Lags (in samples) measureStepDelays searches: up to the voice's own delay plus 8192 samples
    at 48 kHz, in proportion at other rates. */
int stepDelaySearchLimit (int voiceDelay, double sampleRate);

/** How many voice-delay and step-delay measurements have run in this process (cache misses). */
int voiceDelayMeasurementCount();
int stepDelayMeasurementCount();
} // namespace tslv
