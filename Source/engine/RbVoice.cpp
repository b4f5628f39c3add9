/*
 * Wraps a RubberBand live shifter so that it takes calls of any length, follows pitch-scale
 * requests block by block with measured timing, and knows its own latency. Input is queued in a
 * power-of-two ring and taken out one shifter block at a time by runShifterBlock. Each shifted
 * block goes to an output ring that processPiece reads from, and that ring's write position starts
 * a block plus eight samples ahead. Each block stores the current request in a short history, and
 * the scale sent is an earlier request, chosen per side of unity, then quantised and slew-limited.
 * build must come first; prepare builds, finds the latency in a shared cache or measures it on a
 * fresh voice, then resets.
 */
#include "RbVoice.h"

#include "BuiltInMeasurements.h"
#include "MeasurementNoise.h"

#include <algorithm>
#include <atomic>
#include <bit>
#include <cmath>
#include <cstring>
#include <map>
#include <mutex>
#include <tuple>

namespace tslv
{
namespace
{
    // Scales are rounded to multiples of 1/8192: 2.0001 gives 16384.8192, rounded to 16385, so
    // 2.0001220703125.
    constexpr double quantum = 8192.0;
    // Ring positions are rebased once inRead passes this, which keeps them far from int overflow.
    constexpr int positionLimit = 1 << 30;
    constexpr int measureChunk = 128;

    // Pitch scales the shifter is taken through before use, so that it has sized every buffer
    // for the whole range before the audio thread calls it: the extremes, the octaves, and one
    // or three steps of 1/8192 either side of them.
    constexpr std::array<double, 20> warmUpScales { 1.0,
                                                    0.25,
                                                    4.0,
                                                    0.5,
                                                    2.0,
                                                    0.3333333333333333,
                                                    3.0,
                                                    7.9998779296875,
                                                    7.9996337890625,
                                                    0.1251220703125,
                                                    0.1253662109375,
                                                    0.9998779296875,
                                                    1.0001220703125,
                                                    3.9998779296875,
                                                    3.9996337890625,
                                                    0.5001220703125,
                                                    0.5003662109375,
                                                    1.4998779296875,
                                                    0.6666259765625,
                                                    1.0 };

    // Atomic, so voiceDelayMeasurementCount can read it from any thread.
    std::atomic<int> voiceDelayMeasurements { 0 };

    // Cache keys use the rate rounded to whole hertz, so 44100.2 and 44099.8 share an entry.
    int roundedRate (double sampleRate) { return (int) std::nearbyint (sampleRate); }

    /** The smallest power of two above 4 blocks plus 10239 samples. */
    int ringCapacity (int blockSize) { return (int) std::bit_ceil ((unsigned) (4 * blockSize + 10240)); }

    using VoiceDelayKey = std::tuple<int, int, bool>;

    /** The voice-delay cache's first contents: the delays measured when the plug-in was built. */
    std::map<VoiceDelayKey, int> builtInVoiceDelays()
    {
        std::map<VoiceDelayKey, int> delays;
        // On a repeated key, emplace keeps the first entry.
        for (const auto& entry : builtin::voiceDelays())
            delays.emplace (std::make_tuple (entry.rate, entry.channels, entry.lowLatency), entry.samples);
        return delays;
    }

    RubberBand::RubberBandLiveShifter::Options shifterOptions (bool lowLatency)
    {
        RubberBand::RubberBandLiveShifter::Options options = RubberBand::RubberBandLiveShifter::OptionChannelsTogether |
                                                             RubberBand::RubberBandLiveShifter::OptionFormantPreserved;
        // The medium window is added only outside low-latency mode.
        if (!lowLatency)
            options |= RubberBand::RubberBandLiveShifter::OptionWindowMedium;
        return options;
    }

} // namespace

// The third value of this message is kept as the samples the shifter did produce. runShifterBlock
// sets lastGot to -1 before each block, so -1 afterwards means no short block was reported.
void RbVoice::QuietLogger::log (const char* message, double, double got)
{
    if (message != nullptr && std::strstr (message, "insufficient data at output") != nullptr)
        lastGot = (int) got;
}

const std::array<double, 20>& RbVoice::warmUpRatios() { return warmUpScales; }

// The clamp comes before the rounding, so 10 becomes exactly 8.
double RbVoice::quantise (double ratio) { return std::round (std::clamp (ratio, 0.125, 8.0) * quantum) / quantum; }

// The sent scale moves at most 1.5 semitones per call, with 1e-9 semitone of tolerance so an exact
// 1.5 step passes unchanged. From sent 1 toward 2 (12 semitones) it returns quantise(2^(1.5/12)),
// about 1.0905, and climbs by that step on later calls. An r that is not a number gives NaN
// semitones and also takes the upward step.
double RbVoice::slewLimit (double r, double sent)
{
    if (r == sent && !std::isnan (r))
        return r;

    const double semitones = 12.0 * std::log2 (r / sent);
    constexpr double limit = 1.5;
    if (std::isnan (semitones) || std::abs (semitones) - limit >= 1.0e-9)
        return quantise (sent * std::pow (2.0, (semitones < 0.0 ? -limit : limit) / 12.0));
    return r;
}

int RbVoice::historyLengthFor (double rate, int block)
{
    // One entry per block of the longest lead, rounded up, plus two. The two extra entries are the
    // request just stored and the older entry that the furthest hold blends with. A lead span of
    // 1000 samples at block 256 gives ceil(3.9) + 2 = 6.
    return (int) std::ceil (maxRatioLeadSeconds * rate / (double) std::max (1, block)) + 2;
}

void RbVoice::setRatioLeads (const RatioLeadSet& leads)
{
    // This is the same bound of length - 2 blocks that dueRequest applies; negative leads become
    // 0.
    const int longest = ((int) history.size() - 2) * blockSize;
    for (size_t i = 0; i < leads.size(); ++i)
        ratioLeads[i] = std::clamp (leads[i], 0, std::max (0, longest));
}

double RbVoice::holdSamplesFor (double ratio, bool upSide) const
{
    // The down side's leads are the first three, the up side's the last four.
    const int first = upSide ? 3 : 0, last = upSide ? leadCount - 1 : 2;
    // The ratio is taken to semitones and held within the side's measured points. The lead is
    // interpolated linearly between the two points around it, and the last point's lead is used at
    // the top point itself.
    const double semitones =
        std::clamp (12.0 * std::log2 (std::clamp (ratio, 0.125, 8.0)), leadSemitones[first], leadSemitones[last]);

    double lead = ratioLeads[(size_t) last];
    for (int i = first; i < last; ++i)
        if (semitones >= leadSemitones[i] && semitones < leadSemitones[i + 1])
        {
            const double f = (semitones - leadSemitones[i]) / (leadSemitones[i + 1] - leadSemitones[i]);
            lead = ratioLeads[(size_t) i] + f * (ratioLeads[(size_t) i + 1] - ratioLeads[(size_t) i]);
        }
    // The tracker's own lag comes off the lead, never below zero.
    return std::max (0.0, lead - (double) trackerLagSamples);
}

// Examples: (1.2, 1.1) gives 1.2; (0.9, 0.8) gives 0.8; (0.9, 1.1) gives 1.0. For (1.2, 0.9), |ln
// 1.2| ≈ 0.18 beats |ln 0.9| ≈ 0.11, so it gives 1.2.
double RbVoice::chooseRatio (double up, double down)
{
    if (up >= 1.0 && down >= 1.0)
        return up;
    if (up <= 1.0 && down <= 1.0)
        return down;
    if (up < 1.0) // up wants down and down wants up: neither side's direction
        return 1.0;
    return std::abs (std::log (up)) >= std::abs (std::log (down)) ? up : down;
}

// 16384 lags at 48 kHz and below, 32768 at 96 kHz.
int RbVoice::delaySearchLimit (double rate) { return (int) std::ceil (16384.0 * std::max (1.0, rate / 48000.0)); }

void RbVoice::build (double newSampleRate, int newChannels, bool newLowLatency)
{
    sampleRate = newSampleRate;
    // Blocks and rings are still allocated for two channels, so a second channel's buffers always
    // exist.
    channels = std::clamp (newChannels, 1, 2);
    lowLatency = newLowLatency;

    logger = std::make_shared<QuietLogger>();
    shifter = std::make_unique<RubberBand::RubberBandLiveShifter> (
        (std::size_t) roundedRate (sampleRate), (std::size_t) channels, logger, shifterOptions (lowLatency));

    // Every buffer below is sized from the shifter's block, so it must be created first.
    blockSize = (int) shifter->getBlockSize();
    for (int ch = 0; ch < 2; ++ch)
    {
        inBlock[ch].assign ((size_t) blockSize, 0.0f);
        outBlock[ch].assign ((size_t) blockSize, 0.0f);
    }

    // With block 512, 4 * 512 + 10240 = 12288 rounds up to 16384, giving mask 16383.
    const int capacity = ringCapacity (blockSize);
    fifoMask = capacity - 1;
    for (int ch = 0; ch < 2; ++ch)
    {
        inFifo[ch].assign ((size_t) capacity, 0.0f);
        outFifo[ch].assign ((size_t) capacity, 0.0f);
    }

    history.assign ((size_t) historyLengthFor (sampleRate, blockSize), Request {});
    // Leads stay 0 until setRatioLeads, so requests are sent with no hold.
    ratioLeads = {};
    trackerLagSamples = 0;

    warmUp();
}

void RbVoice::prepare (double newSampleRate, int newChannels, bool newLowLatency)
{
    build (newSampleRate, newChannels, newLowLatency);

    {
        static std::mutex cacheLock;
        static std::map<VoiceDelayKey, int> cache = builtInVoiceDelays();

        // The lock is held through a measurement, so voices preparing the same key at once measure
        // it only once while the others wait.
        const std::lock_guard<std::mutex> lock (cacheLock);
        const auto key = std::make_tuple (roundedRate (sampleRate), channels, lowLatency);
        if (const auto found = cache.find (key); found != cache.end())
        {
            delaySamples = found->second;
        }
        else
        {
            // Measured on a voice of its own: the shifter does not forget everything on reset, so
            // a voice that had measured would shift a little differently from one that had not,
            // and measurements made with several voices at once would depend on which one
            // measured first.
            const int measured = measureVoiceDelay (sampleRate, channels, lowLatency);
            cache.emplace (key, measured);
            delaySamples = measured;
        }
    }

    reset();
}

int measureVoiceDelay (double sampleRate, int channels, bool lowLatency)
{
    RbVoice voice;
    voice.build (sampleRate, channels, lowLatency);
    // build without prepare skips the cache, and measureDelay resets the voice itself.
    return voice.measureDelay();
}

void RbVoice::shiftSilence (int blocks)
{
    for (auto& block : inBlock)
        std::fill (block.begin(), block.end(), 0.0f);

    // The shifted output lands in outBlock and is discarded.
    const float* in[2] { inBlock[0].data(), inBlock[1].data() };
    float* out[2] { outBlock[0].data(), outBlock[1].data() };
    for (int i = 0; i < blocks; ++i)
        shifter->shift (in, out);
}

void RbVoice::warmUp()
{
    // Each scale is run through three silent blocks at unit formant; the voice ends at unit pitch.
    for (const double ratio : warmUpScales)
    {
        shifter->setPitchScale (quantise (ratio));
        shifter->setFormantScale (1.0);
        shiftSilence (3);
    }
    shifter->setPitchScale (1.0);
}

void RbVoice::reset()
{
    // Unit scales are set on both sides of the shifter's reset.
    shifter->setPitchScale (1.0);
    shifter->setFormantScale (1.0);
    shifter->reset();
    shifter->setPitchScale (1.0);
    shifter->setFormantScale (1.0);

    requestedRatio = sentRatio = 1.0;
    formantScale = 1.0;
    std::fill (history.begin(), history.end(), Request {});
    historyIndex = 0;

    shiftSilence (1);

    for (int ch = 0; ch < 2; ++ch)
    {
        std::fill (inFifo[ch].begin(), inFifo[ch].end(), 0.0f);
        std::fill (outFifo[ch].begin(), outFifo[ch].end(), 0.0f);
    }
    inRead = inWrite = outRead = 0;
    // Reads trail writes by a block plus eight samples, and the first that many samples read are
    // the ring's zeros.
    outWrite = blockSize + 8;
    gapPos = gapLength = 0;
}

RbVoice::Request RbVoice::dueRequest (double holdSamples) const
{
    const int length = (int) history.size();
    // A hold of 384 samples at block 256 gives 1.5 blocks: back 1, fraction 0.5, blending the
    // entries stored one and two blocks before the newest.
    const double blocks = std::clamp (holdSamples / (double) blockSize, 0.0, (double) (length - 2));
    const int back = (int) blocks;
    const double fraction = blocks - back;

    // historyIndex - 1 is the request just stored.
    const Request& later = history[(size_t) ((historyIndex - 1 - back + 2 * length) % length)];
    if (fraction <= 0.0)
        return later;
    const Request& earlier = history[(size_t) ((historyIndex - 2 - back + 2 * length) % length)];
    // Scales are blended geometrically: halfway between 1 and 4 gives 2.
    auto between = [fraction] (double a, double b) { return a * std::pow (b / a, fraction); };
    return { between (later.ratio, earlier.ratio), between (later.formant, earlier.formant) };
}

void RbVoice::runShifterBlock()
{
    for (int ch = 0; ch < channels; ++ch)
        for (int k = 0; k < blockSize; ++k)
            inBlock[ch][(size_t) k] = inFifo[ch][(size_t) ((inRead + k) & fifoMask)];
    inRead += blockSize;

    // A request that is not a number would pass the quantisation and the clamps and walk the
    // sent scale off with it: it counts as no shift, and no formant move.
    auto finiteOrOne = [] (double value) { return std::isfinite (value) ? value : 1.0; };
    // Stored before the look-up, so a zero hold returns this block's own request.
    history[(size_t) historyIndex] = { finiteOrOne (requestedRatio), finiteOrOne (formantScale) };
    historyIndex = (historyIndex + 1) % (int) history.size();

    // Each side of the shifter takes the request made for the audio it works on now.
    const Request up = dueRequest (holdSamplesFor (requestedRatio, true));
    const Request down = dueRequest (holdSamplesFor (requestedRatio, false));
    const double chosen = chooseRatio (up.ratio, down.ratio);
    // When the 1.0 fallback wins, it equals neither side's ratio, and up's request supplies the
    // formant.
    const Request& due = chosen == down.ratio && chosen != up.ratio ? down : up;
    const double dueRatio = quantise (chosen);
    sentRatio = slewLimit (dueRatio, sentRatio);
    shifter->setPitchScale (sentRatio);

    // The formant scale keeps the squeak the due request asked for on the pitch scale sent.
    double formant = due.formant * due.ratio / sentRatio;
    if (!formantFollowsSentRatio)
        formant = due.formant;
    shifter->setFormantScale (std::clamp (formant, 0.125, 8.0));

    logger->lastGot = -1;
    const float* in[2] { inBlock[0].data(), inBlock[1].data() };
    float* out[2] { outBlock[0].data(), outBlock[1].data() };
    shiftBlock (*this, in, out);

    for (int ch = 0; ch < channels; ++ch)
        for (int k = 0; k < blockSize; ++k)
            outFifo[ch][(size_t) ((outWrite + k) & fifoMask)] = outBlock[ch][(size_t) k];

    // A gap noted for the previous block is bridged now that the sample after it is known.
    if (gapLength > 0)
    {
        // The bridge is made only while the gap's samples have not yet been read out.
        if (outRead <= gapPos)
        {
            for (int ch = 0; ch < channels; ++ch)
            {
                auto& ring = outFifo[ch];
                const float a = ring[(size_t) ((gapPos - 1) & fifoMask)];
                const float b = ring[(size_t) ((gapPos + gapLength) & fifoMask)];
                // For a gap of 2 this writes a + (b - a) / 3 and a + 2(b - a) / 3.
                for (int k = 1; k <= gapLength; ++k)
                    ring[(size_t) ((gapPos + k - 1) & fifoMask)] = a + (float) k * (b - a) / (float) (gapLength + 1);
            }
        }
        gapLength = 0;
    }

    const int got = logger->lastGot;
    if (got >= 0)
    {
        const int shortfall = blockSize - got;
        // Only gaps shorter than 9 samples, in blocks that produced something, are noted. They are
        // bridged after the next block supplies the sample after the gap.
        if (shortfall < 9 && got != 0)
        {
            gapPos = outWrite + got;
            gapLength = shortfall;
        }
    }

    // The write position advances a full block even when the block came back short.
    outWrite += blockSize;
}

// With capacity 16384 and block 512: 16376 / 512 = 31, less 1, gives 30 blocks, so pieces of 15360
// samples.
int RbVoice::blocksPerPiece() const { return (fifoMask + 1 - 8) / blockSize - 1; }

void RbVoice::process (const float* const* input, float* const* output, int count, bool)
{
    // The rings hold a few blocks: a longer call is taken in pieces of whole blocks.
    const int piece = blocksPerPiece() * blockSize;
    for (int done = 0; done < count; done += piece)
    {
        const float* in[2] { input[0] + done, channels > 1 ? input[1] + done : nullptr };
        float* out[2] { output[0] + done, channels > 1 ? output[1] + done : nullptr };
        processPiece (in, out, std::min (piece, count - done));
    }
}

void RbVoice::processPiece (const float* const* input, float* const* output, int count)
{
    for (int ch = 0; ch < channels; ++ch)
        for (int k = 0; k < count; ++k)
            inFifo[ch][(size_t) ((inWrite + k) & fifoMask)] = input[ch][k];
    inWrite += count;

    // Each shifter block takes one block of input, so a piece runs at most blocksPerPiece of them.
    for (int blocks = 0; blocks < blocksPerPiece() && inWrite - inRead >= blockSize; ++blocks)
        runShifterBlock();

    const int available = outWrite - outRead;
    const int m = std::min (count, available);
    for (int ch = 0; ch < channels; ++ch)
    {
        for (int k = 0; k < m; ++k)
            output[ch][k] = outFifo[ch][(size_t) ((outRead + k) & fifoMask)];
        // Output beyond what the ring holds is zero-filled.
        std::fill (output[ch] + std::max (m, 0), output[ch] + count, 0.0f);
    }
    outRead += std::max (m, 0);

    if (inRead > positionLimit)
    {
        // A whole multiple of the ring's size comes off every position, gapPos included, so each
        // masked index is unchanged.
        const int whole = inRead & ~fifoMask;
        inRead -= whole;
        inWrite -= whole;
        outRead -= whole;
        outWrite -= whole;
        gapPos -= whole;
    }
}

int RbVoice::measureDelay()
{
    ++voiceDelayMeasurements;

    // Zeroed first, so the measurement does not start from a latency already found.
    delaySamples = 0;
    reset();

    // At 48 kHz, 0.6 s is 28800 samples, which outweighs 8 blocks unless a block exceeds 3600.
    const int len = std::max (8 * blockSize, (int) (0.6 * sampleRate));
    if (len < 2)
        return 0;

    std::vector<float> noise ((size_t) len), response ((size_t) len);
    MeasurementNoise generator (625341585u);
    for (auto& sample : noise)
        sample = generator.next (0.5);

    std::vector<float> outRight ((size_t) measureChunk);
    for (int start = 0; start < len; start += measureChunk)
    {
        const int n = std::min (measureChunk, len - start);
        // The same noise goes to both channels, and the right output is discarded.
        const float* in[2] { noise.data() + start, noise.data() + start };
        float* out[2] { response.data() + start, outRight.data() };
        process (in, out, n, true);
    }

    // At 48 kHz this is min(14400, 16384) = 14400.
    const int maxLag = std::min (len / 2, delaySearchLimit (sampleRate));
    double best = -1.0e30;
    int bestLag = 0;
    for (int lag = 0; lag < std::max (1, maxLag); ++lag)
    {
        double sum = 0.0;
        // Starting at maxLag keeps k - lag non-negative; taking every third sample cuts the cost.
        // The strict comparison below keeps the smaller lag on a tie.
        for (int k = maxLag; k < len; k += 3)
            sum += (double) noise[(size_t) (k - lag)] * (double) response[(size_t) k];
        if (sum > best)
        {
            best = sum;
            bestLag = lag;
        }
    }
    return bestLag;
}

int voiceDelayMeasurementCount() { return voiceDelayMeasurements.load(); }
} // namespace tslv
