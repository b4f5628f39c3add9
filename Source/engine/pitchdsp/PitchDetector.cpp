#include "PitchDetector.h"

#include <algorithm>
#include <cmath>

namespace pitchdsp
{
namespace
{
    // Lags whose bit mismatch is within this share of the compared bits of the best one
    // are worth a look with the finer measure.
    constexpr double shortlistMargin = 0.1;
    constexpr int maxCandidates = 6;

    // The shortest candidate wins unless a longer one correlates this much better, so a
    // period and its multiples (equally periodic) resolve to the period itself.
    constexpr double preferShorterBy = 0.05;

    int roundUp (int value, int multiple) { return (value + multiple - 1) / multiple * multiple; }

    // Bit count without relying on a popcount instruction, which baseline x86-64 lacks.
    inline int countBits (std::uint64_t v)
    {
        v = v - ((v >> 1) & 0x5555555555555555ull);
        v = (v & 0x3333333333333333ull) + ((v >> 2) & 0x3333333333333333ull);
        v = (v + (v >> 4)) & 0x0F0F0F0F0F0F0F0Full;
        return (int) ((v * 0x0101010101010101ull) >> 56);
    }
} // namespace

pitch_detector::pitch_detector (float lowestHz, float highestHz, float rate, float hysteresisDb)
{
    if (!(lowestHz > 0.0f && lowestHz < highestHz && rate > 0.0f && std::isfinite (highestHz) && std::isfinite (rate)))
        return;

    decimation = std::max (1, (int) std::lround (rate / 48000.0f));
    rate /= (float) decimation;
    sps = rate;
    hysteresisLevel = std::pow (10.0f, hysteresisDb / 20.0f);

    // Two periods of the lowest pitch: the newest half is compared with up to one whole
    // period before it. Whole 64-bit words in each half keep the comparison aligned.
    const int longestPeriod = (int) std::ceil (rate / lowestHz) + 2;
    windowSize = roundUp (2 * longestPeriod, 128);
    compareSize = windowSize / 2;
    maxLag = std::min (longestPeriod, windowSize - compareSize - 2);
    minLag = std::max (2, (int) std::floor (rate / highestHz) - 2);
    minLag = std::min (minLag, maxLag);

    samples.assign ((size_t) windowSize, 0.0f);
    bits.assign ((size_t) windowSize, 0);
    window.assign ((size_t) windowSize, 0.0f);
    energyPrefix.assign ((size_t) windowSize + 1, 0.0);
    packed.assign ((size_t) windowSize / 64 + 1, 0);
    mismatches.assign ((size_t) maxLag + 2, 0);
}

bool pitch_detector::operator() (float s)
{
    if (windowSize == 0)
        return false;

    decimationSum += std::isfinite (s) ? s : 0.0f;
    if (++decimationCount < decimation)
        return false;
    const float x = decimationSum / (float) decimation;
    decimationSum = 0.0f;
    decimationCount = 0;

    if (bitState ? x < -hysteresisLevel : x > hysteresisLevel)
        bitState = !bitState;

    samples[(size_t) writeIndex] = x;
    bits[(size_t) writeIndex] = bitState ? 1 : 0;
    if (++writeIndex == windowSize)
        writeIndex = 0;

    if (++sinceAnalysis < hop)
        return false;
    sinceAnalysis = 0;
    analyse();
    return true;
}

int pitch_detector::packWindow()
{
    std::fill (packed.begin(), packed.end(), 0);
    double energy = 0.0;
    energyPrefix[0] = 0.0;
    int crossings = 0;
    std::uint8_t previous = bits[(size_t) writeIndex];
    for (int i = 0; i < windowSize; ++i)
    {
        int ring = writeIndex + i;
        if (ring >= windowSize)
            ring -= windowSize;
        const float x = samples[(size_t) ring];
        window[(size_t) i] = x;
        energy += (double) x * x;
        energyPrefix[(size_t) i + 1] = energy;
        const std::uint8_t bit = bits[(size_t) ring];
        packed[(size_t) (i >> 6)] |= (std::uint64_t) bit << (i & 63);
        crossings += bit != previous ? 1 : 0;
        previous = bit;
    }
    return crossings;
}

std::uint64_t pitch_detector::bitsAt (int offset) const
{
    const int word = offset >> 6, shift = offset & 63;
    if (shift == 0)
        return packed[(size_t) word];
    return (packed[(size_t) word] >> shift) | (packed[(size_t) word + 1] << (64 - shift));
}

void pitch_detector::countMismatches()
{
    const int start = windowSize - compareSize;
    const int words = compareSize / 64;
    for (int lag = minLag; lag <= maxLag; ++lag)
    {
        int count = 0;
        for (int w = 0; w < words; ++w)
            count += countBits (packed[(size_t) (start / 64 + w)] ^ bitsAt (start - lag + 64 * w));
        mismatches[(size_t) lag] = count;
    }
}

double pitch_detector::correlationAt (int lag) const
{
    const int start = windowSize - compareSize;
    // Four running sums let the compiler keep several multiplications in flight.
    const float* now_ = window.data() + start;
    const float* then = now_ - lag;
    double sums[4] {};
    for (int n = 0; n < compareSize; n += 4)
        for (int k = 0; k < 4; ++k)
            sums[k] += (double) now_[n + k] * then[n + k];
    const double cross = (sums[0] + sums[1]) + (sums[2] + sums[3]);
    const double now = energyPrefix[(size_t) windowSize] - energyPrefix[(size_t) start];
    const double before = energyPrefix[(size_t) (windowSize - lag)] - energyPrefix[(size_t) (start - lag)];
    const double norm = std::sqrt (now * before);
    return norm > 1.0e-20 ? cross / norm : 0.0;
}

pitch_detector::Candidate pitch_detector::refine (int lag) const
{
    const int lowest = std::max (2, minLag - 1), highest = windowSize - compareSize - 1;
    auto at = [&] (int l) { return correlationAt (std::clamp (l, lowest, highest)); };

    // Climb to the correlation peak next to the bit-level candidate ...
    double left = at (lag - 1), centre = at (lag), right = at (lag + 1);
    for (int step = 0; step < 4; ++step)
    {
        if (right > centre && right >= left && lag + 1 < highest)
        {
            ++lag;
            left = centre;
            centre = right;
            right = at (lag + 1);
        }
        else if (left > centre && lag - 1 > lowest)
        {
            --lag;
            right = centre;
            centre = left;
            left = at (lag - 1);
        }
        else
        {
            break;
        }
    }

    // ... and put a parabola through it and its neighbours for the fraction of a sample.
    const double curvature = left - 2.0 * centre + right;
    double offset = 0.0, peak = centre;
    if (curvature < 0.0)
    {
        offset = std::clamp (0.5 * (left - right) / curvature, -0.5, 0.5);
        peak = centre - 0.25 * (left - right) * offset;
    }
    return { (float) (lag + offset), (float) peak };
}

void pitch_detector::analyse()
{
    const int crossings = packWindow();

    // A voice too quiet to cross the trigger's hysteresis, or silence, has no pattern to match.
    const int start = windowSize - compareSize;
    const double recentEnergy = energyPrefix[(size_t) windowSize] - energyPrefix[(size_t) start];
    if (crossings < 2 || recentEnergy <= 1.0e-12)
    {
        frequency = 0.0f;
        clarity = 0.0f;
        return;
    }

    countMismatches();

    // Shortlist the local minima of the mismatch within a margin of the best one, shortest
    // lag first, and the best one itself. The ends of the range do not count: the mismatch
    // of a low voice is small at the shortest lags only because little has changed yet.
    int best = -1;
    for (int lag = minLag + 1; lag < maxLag; ++lag)
        if (best < 0 || mismatches[(size_t) lag] < mismatches[(size_t) best])
            best = lag;
    if (best < 0)
    {
        frequency = 0.0f;
        clarity = 0.0f;
        return;
    }
    const int limit = mismatches[(size_t) best] + (int) (shortlistMargin * compareSize);

    int shortlist[maxCandidates + 1];
    int listed = 0;
    for (int lag = minLag + 1; lag < maxLag && listed < maxCandidates; ++lag)
    {
        const int m = mismatches[(size_t) lag];
        if (m <= limit && m <= mismatches[(size_t) lag - 1] && m < mismatches[(size_t) lag + 1])
            shortlist[listed++] = lag;
    }
    if (std::find (shortlist, shortlist + listed, best) == shortlist + listed)
        shortlist[listed++] = best;

    // Judge the candidates by how well the samples themselves repeat; refine only the winner.
    double correlations[maxCandidates + 1];
    double strongest = -1.0;
    for (int i = 0; i < listed; ++i)
    {
        correlations[i] = correlationAt (shortlist[i]);
        strongest = std::max (strongest, correlations[i]);
    }

    int winner = shortlist[0];
    for (int i = 0; i < listed; ++i)
    {
        if (correlations[i] >= strongest - preferShorterBy)
        {
            winner = shortlist[i];
            break;
        }
    }

    const Candidate chosen = refine (winner);
    clarity = std::clamp (chosen.correlation, 0.0f, 1.0f);
    frequency = chosen.period > 0.0f ? sps / chosen.period : 0.0f;
}
} // namespace pitchdsp
