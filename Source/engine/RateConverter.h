#pragma once

#include <cstdint>
#include <vector>

namespace tslv
{
/** Takes a stereo stream from one rate to another at any ratio, through the band limit's filter
    (BandLimit.h) at the lower of the two rates, taken between its taps: flat to 0.41 of that
    rate and 90 dB down from 0.45 of it on, so that nothing folds going down and no image is left
    going up.

    Output sample q stands for the input at position (q - delay) x inRate / outRate, counted in
    input samples from the first one after `reset`. An output is written once every input it
    draws on has arrived, which is `reach` output samples after the input at its own position.

    Going up, each output gathers the inputs around it; going down, each input is spread over the
    outputs around it. Either way every sample at the higher rate costs one mixed row of the
    table, and every filter sum runs over contiguous memory.

    `prepare` allocates; `reset` and `convert` neither allocate nor lock. */
class RateConverter
{
public:
    /** delay: output samples, at least 0; maxInput: the most input samples one call takes. */
    void prepare (double inRate, double outRate, double delay, int maxInput);
    void reset();

    /** Takes count (at most maxInput) samples per channel, writes the outputs now complete, at
        most maxOutput of them (the rest wait for the next call), and returns how many it wrote. */
    int convert (const float* const* input, int count, float* const* output, int maxOutput);

    /** The most outputs one call can write. */
    int maxOutputPerCall() const { return maxOutputs; }

    /** Output samples from an output's position to the last input it draws on. */
    double reach() const { return reachOutputs; }
    static double reachFor (double inRate, double outRate);

private:
    void prepareRow (double position);
    int gather (int maxOutput, float* const* output);
    int spread (const float* const* input, int count, float* const* output, int maxOutput);

    bool gathering = true;
    double step = 1.0;   // per output (gathering) or per input (spreading), in the other side's samples
    double offset = 0.0; // position of output 0 in the input's samples, or of input 0 in the output's
    float spreadGain = 1.0f;
    int half = 0, rowLength = 0, maxOutputs = 0;
    double reachOutputs = 0.0;
    std::int64_t inputs = 0, outputs = 0;

    std::vector<float> row; // the filter at the position in hand, mixed from two table rows

    // Gathering: the recent inputs, each written twice (at i and at i + ringSize) so that every
    // window is contiguous; input k sits at position k + padding, behind zeros.
    std::vector<float> ring[2];
    int ringSize = 0;
    std::int64_t padding = 0;

    // Spreading: the running sums of outputs from `sumsStart` on.
    std::vector<float> sums[2];
    std::int64_t sumsStart = 0;
};
} // namespace tslv
