#pragma once

#include <cstddef>
#include <memory>
#include <vector>

namespace RubberBand
{
class RubberBandStretcher;
}

namespace tslv
{
/** A fixed-block real-time pitch and formant shifter over Rubber Band's stretcher (R3 engine,
    real-time mode, time ratio 1).

    Every `shift` call takes exactly one block per channel and hands back exactly one block.
    The stretcher produces its output in bursts and only after a full analysis window, so the
    shifter keeps an output FIFO with a head start of silence: long enough that the FIFO never
    runs dry at any pitch scale the voice uses, and no longer. When it does run short anyway
    (pitch scales far outside that range), the block is completed with zeros and the logger is
    told "insufficient data at output" with the numbers wanted and got.

    Construction, `reset` and the first trip through extreme pitch scales allocate; `shift`,
    `setPitchScale` and `setFormantScale` do not once the stretcher has seen the pitch scales
    (warm it up before real-time use). */
class LiveShifter
{
public:
    /** Receives the shifter's and the stretcher's messages. */
    struct Logger
    {
        virtual void log (const char* message) = 0;
        virtual void log (const char* message, double value) = 0;
        virtual void log (const char* message, double first, double second) = 0;
        virtual ~Logger() = default;
    };

    enum Option : int
    {
        OptionWindowShort = 0x00000000,
        OptionWindowMedium = 0x00100000,
        OptionFormantShifted = 0x00000000,
        OptionFormantPreserved = 0x01000000,
        OptionChannelsApart = 0x00000000,
        OptionChannelsTogether = 0x10000000
    };
    using Options = int;

    LiveShifter (std::size_t sampleRate, std::size_t channels, std::shared_ptr<Logger> logger, Options options);
    virtual ~LiveShifter();

    LiveShifter (const LiveShifter&) = delete;
    LiveShifter& operator= (const LiveShifter&) = delete;

    virtual std::size_t getBlockSize() const { return (std::size_t) blockSize; }
    virtual void setPitchScale (double scale);
    virtual void setFormantScale (double scale);

    /** Back to the start state: stretcher cleared and primed again, FIFO holding the head start. */
    virtual void reset();

    /** Shifts one block: input and output hold getBlockSize() samples per channel. */
    virtual void shift (const float* const* input, float* const* output);

    /** Samples of silence the output FIFO starts with; the shifter's delay at pitch scale 1. */
    int getStartDelay() const { return headStart; }

    /** Rubber Band stretcher options for our options: always real-time, R3 and consistent under
        pitch changes; the medium window maps to the stretcher's standard window, anything else
        to its short window. */
    static int stretcherOptions (Options options);

    /** The block size used at a sample rate: 128 samples up to 48 kHz, growing with the rate so
        that the shifter's delay stays within a few dozen blocks. */
    static int blockSizeFor (std::size_t sampleRate);

    /** The head start for a stretcher whose preferred start pad is startPad samples. */
    static int headStartFor (int startPad);

protected:
    /** For test doubles that do their own shifting. */
    LiveShifter (int doubleBlockSize, std::shared_ptr<Logger> logger);

    std::shared_ptr<Logger> logger;

private:
    void prime();
    void pullOutput();
    int fifoCount() const { return fifoWrite - fifoRead; }

    struct StretcherLogger;

    std::unique_ptr<RubberBand::RubberBandStretcher> stretcher;
    int channels = 1;
    int blockSize = 128;
    int startPad = 0;
    int headStart = 0;
    int toDrop = 0;

    std::vector<std::vector<float>> fifo;
    std::vector<std::vector<float>> scratch;
    std::vector<float*> scratchPointers;
    std::vector<float> silence;
    int fifoMask = 0;
    int fifoRead = 0, fifoWrite = 0;
    double pitchScale = 1.0, formantScale = 1.0;
};
} // namespace tslv
