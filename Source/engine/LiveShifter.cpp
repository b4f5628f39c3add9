#include "LiveShifter.h"

#include <rubberband/RubberBandStretcher.h>

#include <algorithm>
#include <bit>

namespace tslv
{
namespace
{
    using Stretcher = RubberBand::RubberBandStretcher;

    /** Extra head start beyond the stretcher's two start pads. The deficit of output behind
        input, after priming, peaks at 2 x start pad plus at most about 50 samples over every rate,
        window and pitch scale the voice uses (see tools/shifter_head_start.cpp). */
    constexpr int headStartMargin = 96;

    constexpr int positionLimit = 1 << 30;
} // namespace

/** Hands the stretcher's messages on to our logger. */
struct LiveShifter::StretcherLogger : Stretcher::Logger
{
    explicit StretcherLogger (std::shared_ptr<LiveShifter::Logger> receiver) : target (std::move (receiver)) {}

    void log (const char* message) override
    {
        if (target != nullptr)
            target->log (message);
    }
    void log (const char* message, double value) override
    {
        if (target != nullptr)
            target->log (message, value);
    }
    void log (const char* message, double first, double second) override
    {
        if (target != nullptr)
            target->log (message, first, second);
    }

    std::shared_ptr<LiveShifter::Logger> target;
};

int LiveShifter::stretcherOptions (Options options)
{
    int result = Stretcher::OptionProcessRealTime | Stretcher::OptionEngineFiner | Stretcher::OptionThreadingNever |
                 Stretcher::OptionPitchHighConsistency;

    // The consistent pitch mode is the only one that moves across pitch scale 1 without a click,
    // and the voice moves its pitch scale all the time.
    result |= (options & OptionWindowMedium) != 0 ? Stretcher::OptionWindowStandard : Stretcher::OptionWindowShort;

    if ((options & OptionFormantPreserved) != 0)
        result |= Stretcher::OptionFormantPreserved;
    if ((options & OptionChannelsTogether) != 0)
        result |= Stretcher::OptionChannelsTogether;
    return result;
}

int LiveShifter::blockSizeFor (std::size_t sampleRate)
{
    int size = 128;
    while (size < 512 && (double) size * 375.0 < (double) sampleRate)
        size <<= 1;
    return size;
}

int LiveShifter::headStartFor (int pad) { return 2 * pad + headStartMargin; }

LiveShifter::LiveShifter (std::size_t sampleRate, std::size_t numChannels, std::shared_ptr<Logger> newLogger,
                          Options options) :
    logger (std::move (newLogger))
{
    channels = (int) std::clamp<std::size_t> (numChannels, 1, 2);
    blockSize = blockSizeFor (sampleRate);

    stretcher = std::make_unique<Stretcher> (sampleRate, (std::size_t) channels,
                                             std::make_shared<StretcherLogger> (logger), stretcherOptions (options));
    stretcher->setMaxProcessSize ((std::size_t) blockSize);

    startPad = (int) stretcher->getPreferredStartPad();
    headStart = headStartFor (startPad);

    // Room for the head start, the stretcher's largest bursts and a few blocks besides.
    const int capacity = (int) std::bit_ceil ((unsigned) (headStart + 4 * startPad + 8 * blockSize));
    fifoMask = capacity - 1;
    fifo.assign ((size_t) channels, std::vector<float> ((size_t) capacity, 0.0f));

    const int scratchSize = 4 * blockSize;
    scratch.assign ((size_t) channels, std::vector<float> ((size_t) scratchSize, 0.0f));
    for (auto& channel : scratch)
        scratchPointers.push_back (channel.data());
    silence.assign ((size_t) blockSize, 0.0f);

    reset();
}

LiveShifter::LiveShifter (int doubleBlockSize, std::shared_ptr<Logger> newLogger) :
    logger (std::move (newLogger)), blockSize (doubleBlockSize)
{
}

LiveShifter::~LiveShifter() = default;

void LiveShifter::setPitchScale (double scale)
{
    if (stretcher != nullptr && scale != pitchScale)
    {
        pitchScale = scale;
        stretcher->setPitchScale (scale);
    }
}

void LiveShifter::setFormantScale (double scale)
{
    if (stretcher != nullptr && scale != formantScale)
    {
        formantScale = scale;
        stretcher->setFormantScale (scale);
    }
}

void LiveShifter::reset()
{
    if (stretcher == nullptr)
        return;

    stretcher->reset();

    for (auto& channel : fifo)
        std::fill (channel.begin(), channel.end(), 0.0f);
    fifoRead = 0;
    fifoWrite = headStart;

    prime();
}

void LiveShifter::prime()
{
    // As the stretcher asks for real-time use: its preferred pad of silence in, its start delay out,
    // so that output sample k lines up with input sample k at the present pitch scale.
    toDrop = (int) stretcher->getStartDelay();

    const float* pad[2] { silence.data(), silence.data() };
    for (int left = startPad; left > 0; left -= blockSize)
    {
        stretcher->process (pad, (std::size_t) std::min (left, blockSize), false);
        pullOutput();
    }
}

void LiveShifter::pullOutput()
{
    const int capacity = fifoMask + 1;
    const int scratchSize = (int) scratch[0].size();

    for (;;)
    {
        const int available = stretcher->available();
        const int space = capacity - fifoCount();
        const int wanted = std::min ({ available, scratchSize, toDrop + space });
        if (wanted <= 0)
            return;

        const int got = (int) stretcher->retrieve (scratchPointers.data(), (std::size_t) wanted);
        if (got <= 0)
            return;

        const int dropped = std::min (toDrop, got);
        toDrop -= dropped;

        for (int ch = 0; ch < channels; ++ch)
        {
            const float* source = scratch[(size_t) ch].data();
            float* ring = fifo[(size_t) ch].data();
            for (int k = dropped; k < got; ++k)
                ring[(fifoWrite + k - dropped) & fifoMask] = source[k];
        }
        fifoWrite += got - dropped;
    }
}

void LiveShifter::shift (const float* const* input, float* const* output)
{
    const float* in[2] { input[0], channels > 1 ? input[1] : input[0] };
    stretcher->process (in, (std::size_t) blockSize, false);
    pullOutput();

    const int delivered = std::min (fifoCount(), blockSize);
    for (int ch = 0; ch < channels; ++ch)
    {
        const float* ring = fifo[(size_t) ch].data();
        for (int k = 0; k < delivered; ++k)
            output[ch][k] = ring[(fifoRead + k) & fifoMask];
        std::fill (output[ch] + delivered, output[ch] + blockSize, 0.0f);
    }
    fifoRead += delivered;

    if (fifoRead > positionLimit)
    {
        const int whole = fifoRead & ~fifoMask;
        fifoRead -= whole;
        fifoWrite -= whole;
    }

    if (delivered < blockSize && logger != nullptr)
        logger->log ("LiveShifter::shift: insufficient data at output", (double) blockSize, (double) delivered);
}
} // namespace tslv
