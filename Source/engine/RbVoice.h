#pragma once

#include <rubberband/RubberBandLiveShifter.h>

#include <array>
#include <memory>
#include <vector>

namespace tslv
{
/** The six pitch choices in semitones, in the order of the step delays and ratio leads, and
    their pitch ratios. */
inline constexpr double pitchChoiceSemitones[6] { -12.0, -5.0, 0.0, 5.0, 7.0, 12.0 };
inline constexpr double pitchChoiceRatios[6] {
    0.5, 0.7491535384383408, 1.0, 1.3348398541700344, 1.4983070768766815, 2.0
};

/** Where the ratio leads are measured, in semitones: the pitch choices, with no shift measured
    twice, half a semitone below and above (corrections around no shift fall on either side, and
    the shifter times the two sides differently). */
inline constexpr int leadCount = 7;
inline constexpr double leadSemitones[leadCount] { -12.0, -5.0, -0.5, 0.5, 5.0, 7.0, 12.0 };
using RatioLeadSet = std::array<int, leadCount>;

/** The pitch and formant shifter of the wet path.

    Turns the engine's chunks (any length) into the shifter's fixed blocks through an input and
    an output ring, with a head start of one block plus 8 samples of silence in the output ring.
    Its total delay at pitch scale 1 is measured once per rate, channel count and mode and cached
    for the process.

    The shifter takes a pitch scale above 1 at its input, for the audio that enters with it, and
    one below 1 at its output, for audio that entered long before. So every request (pitch ratio
    and formant scale) waits in a history until the audio it was made for reaches the side that
    applies it: held back by the measured ratio lead of its side and pitch choice, less the
    tracker's lag where the wet path does not wait for it. Where the two sides want different
    directions at once, the one further from 1 wins. Every change is limited to 1.5 semitones per
    block. Short output gaps that the shifter reports are bridged with a straight line.

    `prepare` and `reset` belong to the preparing thread; `process` neither allocates nor locks. */
class RbVoice
{
public:
    /** Swallows every message; keeps only how many samples the shifter delivered when it
        reports an output shortfall. */
    struct QuietLogger : RubberBand::RubberBandLiveShifter::Logger
    {
        void log (const char*) override {}
        void log (const char*, double) override {}
        void log (const char* message, double wanted, double got) override;

        int lastGot = -1;
    };

    /** Builds and warms up the shifter, takes the delay from the cache (measuring it there the
        first time a rate, channel count and mode are seen) and resets. */
    void prepare (double sampleRate, int channels, bool lowLatency);

    /** Builds and warms up the shifter and sizes every buffer, without the delay. */
    void build (double sampleRate, int channels, bool lowLatency);
    void reset();
    /** Any count; one longer than the rings hold is taken in pieces of blocksPerPiece blocks. */
    void process (const float* const* input, float* const* output, int count, bool);

    /** The most shifter blocks one piece of a call runs: what the rings hold besides the head start. */
    int blocksPerPiece() const;

    /** Formant scale wanted for the requested pitch ratio (squeak factor / requested ratio). */
    void setFormantScale (double scale) { formantScale = scale; }

    void warmUp();
    int measureDelay();

    /** The pitch scales the warm-up takes the shifter through, three blocks each. */
    static const std::array<double, 20>& warmUpRatios();

    /** Clamped to 0.125..8 and rounded to a multiple of 1/8192, halves away from zero. */
    static double quantise (double ratio);

    /** At most 1.5 semitones away from the ratio last sent; a limited step is quantised. */
    static double slewLimit (double ratio, double sent);

    /** How long (samples) a request for this pitch ratio waits before the side of the shifter
        that applies ratios above 1 (upSide) or below 1 takes it: the lead of that side,
        interpolated in semitones between its measured leads (the nearest one's beyond them), less
        the tracker's lag; never below 0. */
    double holdSamplesFor (double ratio, bool upSide) const;

    /** The pitch scale sent for a block, from the request due at the shifter's input side (`up`)
        and the one due at its output side (`down`): each side applies only its own direction;
        where both want theirs, the one further from 1 wins, and where neither does, 1. */
    static double chooseRatio (double up, double down);

    /** Takes the measured ratio leads (measureRatioLeads), each held to what the history can
        keep. Preparing thread. */
    void setRatioLeads (const RatioLeadSet& leads);

    /** The longest ratio lead the measurement looks for and the history can hold. */
    static constexpr double maxRatioLeadSeconds = 0.5;

    /** Requests the history keeps: the longest ratio lead in blocks, and two more. */
    static int historyLengthFor (double sampleRate, int blockSize);

    /** Lags (in samples) searched by measureDelay at a sample rate: 16384 up to 48 kHz,
        growing with the rate above it. */
    static int delaySearchLimit (double sampleRate);

    std::unique_ptr<RubberBand::RubberBandLiveShifter> shifter;
    std::shared_ptr<QuietLogger> logger;

    /** Runs one block from inBlock to outBlock: the shifter's `shift`. The voice's own rules
        (rings, history, slew limit, gap repair) are tested with a stand-in here. */
    using BlockShift = void (*) (RbVoice&, const float* const* input, float* const* output);
    static void shiftThroughShifter (RbVoice& voice, const float* const* input, float* const* output)
    {
        voice.shifter->shift (input, output);
    }
    BlockShift shiftBlock = &shiftThroughShifter;

    std::vector<float> inFifo[2], outFifo[2];
    std::vector<float> inBlock[2], outBlock[2];

    double sampleRate = 48000.0;
    double requestedRatio = 1.0;
    double sentRatio = 1.0;

    /** The formant scale sent with each block is the due request's formant scale x its ratio /
        the ratio sent, so that the formants stay where they belong while the pitch scale is
        still on its way. Off, the due formant scale is sent as it is. */
    double formantScale = 1.0;
    bool formantFollowsSentRatio = true;

    int channels = 1;
    int blockSize = 512;
    int fifoMask = 0;
    int delaySamples = 0;
    int inRead = 0, inWrite = 0, outRead = 0, outWrite = 0;
    int gapPos = 0, gapLength = 0;
    bool lowLatency = false;

    /** The request of each of the last blocks, newest at historyIndex - 1; sized in prepare. */
    struct Request
    {
        double ratio = 1.0, formant = 1.0;
    };
    std::vector<Request> history;
    int historyIndex = 0;

    /** How much earlier than its audio a pitch change lands, at leadSemitones (samples). */
    RatioLeadSet ratioLeads {};
    /** Set by the engine: the tracker's delay in samples where the wet path does not wait for it
        (low-latency mode), else 0. Its requests are that much late already. */
    int trackerLagSamples = 0;

private:
    void processPiece (const float* const* input, float* const* output, int count);
    void runShifterBlock();
    /** The request due for the block about to run, `hold` samples back in the history (between
        two blocks' requests, interpolated in semitones). */
    Request dueRequest (double holdSamples) const;
    /** Shifts `blocks` blocks of silence from inBlock to outBlock (the output is dropped). */
    void shiftSilence (int blocks);
};

/** Extra delay of the voice at each pitch choice (-12, -5, 0, +5, +7, +12 semitones) relative
    to no shift, in samples; negative where a choice comes out earlier than no shift. Measured
    on noise bursts and held to within half a millisecond of where sung-like notes' attacks come
    out (ToneAttacks.h), once per rate, mode and input; the built-in voice rates come from the
    table in StepDelayTable.cpp, and everything is cached for the process. bandLimited: the voice
    hears its input through the band limit (BandLimit.h), as it does where the host runs above
    50 kHz; how late a shift down comes out depends a little on what lies near the top of the
    input. */
std::array<int, 6> measureStepDelays (double sampleRate, bool lowLatency, bool bandLimited = false);

/** The voice's delay measured afresh, past every cache: what a first prepare would measure. */
int measureVoiceDelay (double sampleRate, int channels, bool lowLatency);

/** How late the body of a sound comes out at each pitch choice against no shift, as noise bursts
    alone put it (samples): what the step delays start from before they are held to the notes'
    attacks. The ratio leads' cross-check compares pitch tracks, which follow the body. Cached
    with the step delays. */
std::array<int, 6> noiseStepDelays (double sampleRate, bool lowLatency, bool bandLimited = false);

/** The step delays (padded) and the noise bursts' (noiseStepDelays) measured afresh, past every
    cache. */
struct StepDelaySet
{
    std::array<int, 6> padded {}, noise {};
};
StepDelaySet measureStepDelaysAfresh (double sampleRate, bool lowLatency, bool bandLimited = false);

/** Lags (in samples) measureStepDelays searches: up to the voice's own delay plus 8192 samples
    at 48 kHz, in proportion at other rates. */
int stepDelaySearchLimit (int voiceDelay, double sampleRate);

/** How much earlier a pitch-scale change lands than the audio it is sent with, on the voice's
    input timeline, at leadSemitones, in samples; the voice holds every request back by this
    much. Measured once per rate and mode and cached for the process; takes the step delays
    (measureStepDelays) as a cross-check. */
RatioLeadSet measureRatioLeads (double sampleRate, bool lowLatency);

/** The ratio leads measured afresh, past every cache. */
RatioLeadSet measureRatioLeadsAfresh (double sampleRate, bool lowLatency);

/** The lag (samples, 0..maxLag) at which the pitch track `later` best follows `earlier`: searched
    every 32 samples over all but the first half second, then placed between two of those by a
    parabola through the best and its neighbours. */
int pitchTrackLag (std::vector<float> earlier, std::vector<float> later, double sampleRate, int maxLag);

/** How many voice-delay, step-delay and ratio-lead measurements have run in this process (cache
    misses). */
int voiceDelayMeasurementCount();
int stepDelayMeasurementCount();
int ratioLeadMeasurementCount();
} // namespace tslv
