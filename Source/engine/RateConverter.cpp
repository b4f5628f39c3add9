#include "RateConverter.h"

#include "BandLimit.h"

#include <algorithm>
#include <bit>
#include <cmath>

namespace tslv
{
namespace
{
    using Table = bandlimit::PhaseTable;

    /** The sum of a[i] x b[i] over n samples (a multiple of 8), in eight lanes that the compiler
        keeps in vector registers. */
    float dot (const float* a, const float* b, int n)
    {
        float lanes[8] {};
        for (int i = 0; i < n; i += 8)
            for (int l = 0; l < 8; ++l)
                lanes[l] += a[i + l] * b[i + l];
        return ((lanes[0] + lanes[4]) + (lanes[1] + lanes[5])) + ((lanes[2] + lanes[6]) + (lanes[3] + lanes[7]));
    }
} // namespace

double RateConverter::reachFor (double inRate, double outRate)
{
    // Half the filter beyond an output's position, and the sample its position falls after,
    // counted at the lower rate; one more for the input a spread output waits for.
    return (bandlimit::delaySamples() + 2) * std::max (1.0, outRate / inRate);
}

void RateConverter::prepare (double inRate, double outRate, double delay, int maxInput)
{
    half = bandlimit::delaySamples();
    rowLength = bandlimit::phaseTable().rowLength;
    row.assign ((size_t) rowLength, 0.0f);

    gathering = inRate <= outRate;
    const double upRatio = outRate / inRate;
    reachOutputs = reachFor (inRate, outRate);
    delay = std::max (0.0, delay);

    for (auto* buffers : { ring, sums })
        for (int ch = 0; ch < 2; ++ch)
            buffers[ch].clear();

    if (gathering)
    {
        step = inRate / outRate;
        // Zeros in front of the first input, so that every window before it reads silence.
        padding = (std::int64_t) std::ceil (delay * step) + half + 8;
        offset = (double) padding - delay * step;
        ringSize = (int) std::bit_ceil ((unsigned) (maxInput + 2 * rowLength + 64));
        for (auto& channel : ring)
            channel.assign (2 * (size_t) ringSize, 0.0f);
        maxOutputs = (int) std::ceil (maxInput * upRatio) + 8;
    }
    else
    {
        step = upRatio;
        offset = delay;
        spreadGain = (float) step;
        maxOutputs = (int) std::ceil (maxInput * step) + 8;
        for (auto& channel : sums)
            channel.assign ((size_t) maxOutputs + (size_t) rowLength + 64, 0.0f);
    }
    reset();
}

void RateConverter::reset()
{
    inputs = outputs = 0;
    for (auto* buffers : { ring, sums })
        for (int ch = 0; ch < 2; ++ch)
            std::fill (buffers[ch].begin(), buffers[ch].end(), 0.0f);
    sumsStart = (std::int64_t) std::floor (offset) - half;
}

void RateConverter::prepareRow (double fraction)
{
    const auto& table = bandlimit::phaseTable();
    const double scaled = fraction * Table::phases;
    const int phase = std::clamp ((int) scaled, 0, Table::phases - 1);
    const auto mix = (float) (scaled - phase);
    const float* rows = table.rows.data() + (size_t) phase * (size_t) rowLength;
    const float* slopes = table.slopes.data() + (size_t) phase * (size_t) rowLength;
    for (int i = 0; i < rowLength; ++i)
        row[(size_t) i] = rows[i] + mix * slopes[i];
}

int RateConverter::convert (const float* const* input, int count, float* const* output, int maxOutput)
{
    if (!gathering)
        return spread (input, count, output, maxOutput);

    const int mask = ringSize - 1;
    for (int k = 0; k < count; ++k)
    {
        const auto at = (size_t) ((inputs + padding + k) & mask);
        for (int ch = 0; ch < 2; ++ch)
            ring[ch][at] = ring[ch][at + (size_t) ringSize] = input[ch][k];
    }
    inputs += count;
    return gather (maxOutput, output);
}

int RateConverter::gather (int maxOutput, float* const* output)
{
    const std::int64_t newest = inputs + padding - 1;
    int written = 0;
    while (written < maxOutput)
    {
        const double position = (double) outputs * step + offset;
        const auto base = (std::int64_t) std::floor (position);
        // Close to the next sample, the mixed row reaches one sample further.
        if (base + half + 1 > newest)
            break;
        prepareRow (position - (double) base);
        const auto start = (size_t) ((base - half) & (ringSize - 1));
        for (int ch = 0; ch < 2; ++ch)
            output[ch][written] = dot (row.data(), ring[ch].data() + start, rowLength);
        ++outputs;
        ++written;
    }
    return written;
}

int RateConverter::spread (const float* const* input, int count, float* const* output, int maxOutput)
{
    for (int k = 0; k < count; ++k)
    {
        const double position = (double) inputs * step + offset;
        const auto base = (std::int64_t) std::floor (position);
        prepareRow (position - (double) base);
        const std::int64_t first = base - half - sumsStart;
        ++inputs;
        // Room is kept for every sum a caller that takes its outputs can leave; one that does
        // not take them loses inputs rather than writing past the end.
        if (first < 0 || first + rowLength > (std::int64_t) sums[0].size())
            continue;
        for (int ch = 0; ch < 2; ++ch)
        {
            const float x = input[ch][k] * spreadGain;
            float* target = sums[ch].data() + first;
            for (int i = 0; i < rowLength; ++i)
                target[i] += x * row[(size_t) i];
        }
    }

    // Outputs before the next input's reach get nothing more.
    const auto complete = (std::int64_t) std::floor ((double) inputs * step + offset) - half;
    int written = 0;
    for (; written < maxOutput && outputs < complete; ++written, ++outputs)
        for (int ch = 0; ch < 2; ++ch)
            output[ch][written] = outputs >= sumsStart ? sums[ch][(size_t) (outputs - sumsStart)] : 0.0f;

    // Drop the sums written out; before the first output, only those no input reaches any more.
    if (const auto keepFrom = std::min (outputs, complete); keepFrom > sumsStart)
    {
        const auto done = (std::ptrdiff_t) std::min<std::int64_t> (keepFrom - sumsStart, (std::int64_t) sums[0].size());
        for (auto& channel : sums)
        {
            std::copy (channel.begin() + done, channel.end(), channel.begin());
            std::fill (channel.end() - done, channel.end(), 0.0f);
        }
        sumsStart = keepFrom;
    }
    return written;
}
} // namespace tslv
