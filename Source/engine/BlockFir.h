#pragma once

#include <algorithm>
#include <vector>

namespace tslv
{
/** A FIR filter run a block at a time. Every output sums its taps in the same order as a
    sample-by-sample loop would, so the result is the same, but the inner loop is a multiply-add
    over the whole block, which the compiler turns into vector instructions. `prepare`
    allocates; `process` does not. */
class BlockFir
{
public:
    void prepare (const std::vector<float>& taps, int maxBlock)
    {
        coefficients = taps;
        history.assign (taps.size() - 1 + (size_t) maxBlock, 0.0f);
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
        {
            const float c = coefficients[(size_t) k];
            const float* source = x + order - k;
            for (int i = 0; i < count; ++i)
                samples[i] += c * source[i];
        }
        std::copy (x + count, x + count + order, x);
    }

private:
    std::vector<float> coefficients;
    std::vector<float> history; // the last `order` inputs, then the block being filtered
};
} // namespace tslv
