#pragma once

#include <juce_audio_basics/juce_audio_basics.h>

#include <algorithm>
#include <vector>

namespace tslv
{
/** A FIR filter run a block at a time. Every output sums its taps in the same order as a
    sample-by-sample loop would, so the result is the same, but the inner loop is a vector
    multiply-add over the whole block. `prepare` allocates; `process` does not. */
class BlockFir
{
public:
    void prepare (const float* taps, int numTaps, int maxBlock)
    {
        coefficients.assign (taps, taps + numTaps);
        history.assign ((size_t) (numTaps - 1 + maxBlock), 0.0f);
    }

    void reset() { std::fill (history.begin(), history.end(), 0.0f); }

    /** Filters count samples (at most maxBlock) in place. */
    void process (float* samples, int count)
    {
        const int order = (int) coefficients.size() - 1;
        float* x = history.data();
        std::copy_n (samples, count, x + order);
        std::fill_n (samples, count, 0.0f);
        // samples[i] = sum over k of coefficients[k] * x[order + i - k]
        for (int k = 0; k <= order; ++k)
            juce::FloatVectorOperations::addWithMultiply (samples, x + order - k, coefficients[(size_t) k], count);
        std::copy (x + count, x + count + order, x);
    }

private:
    std::vector<float> coefficients;
    std::vector<float> history; // the last `order` inputs, then the block being filtered
};
} // namespace tslv
