#pragma once

#include <cstdint>
#include <vector>

namespace pitchdsp
{
/** Estimates the fundamental frequency of a conditioned voice, one sample at a time.

    Each sample is turned into one bit by a zero-crossing trigger with hysteresis. Every
    `hop` samples the newest half of the window is compared with itself one candidate
    period earlier, bit against bit (XOR and count), which shortlists the periods that
    repeat the crossing pattern. A normalised autocorrelation of the samples themselves
    then picks the shortest convincing candidate and refines it to a fraction of a sample.

    Above about 66 kHz the detector works on the mean of every 2, 3 or 4 samples, so its
    cost per second stays that of 44.1 or 48 kHz.

    All memory is allocated by the constructor; the call operator never allocates. */
class pitch_detector
{
public:
    /** Searches lowest_hz..highest_hz; the trigger switches at hysteresis_db (full scale)
        either side of zero. A range that is empty (lowest not below highest) or a rate that
        is not positive gives a detector that never reports anything. */
    pitch_detector (float lowest_hz, float highest_hz, float sps, float hysteresis_db);

    /** Feeds one sample; true when a new estimate has just been made. */
    bool operator() (float s);

    /** Frequency of the latest estimate in Hz, 0 when there is none. */
    float get_frequency() const { return frequency; }

    /** How periodic the latest analysed window was: 1 for a perfectly repeating signal,
        around 0 for noise. */
    float periodicity() const { return clarity; }

    /** Forgets the current estimate only; the analysis history stays. */
    void clear_frequency() { frequency = 0.0f; }

    /** Length of the analysis window, in samples at the detector's rate. */
    int window_size() const { return windowSize * decimation; }

    /** Samples between two estimates. */
    int hop_size() const { return hop * decimation; }

    bool is_valid() const { return windowSize > 0; }

private:
    struct Candidate
    {
        float period = 0.0f, correlation = -1.0f;
    };

    void analyse();
    int packWindow(); // returns the number of trigger crossings in the window
    void countMismatches();
    Candidate refine (int lag) const;
    double correlationAt (int lag) const;
    std::uint64_t bitsAt (int offset) const;

    static constexpr int hop = 128; // analysed samples between estimates

    float sps = 0.0f; // rate of the analysed samples
    int decimation = 1, decimationCount = 0;
    float decimationSum = 0.0f;
    int windowSize = 0, compareSize = 0, minLag = 0, maxLag = 0;
    float hysteresisLevel = 0.0f;

    // Ring of the newest `windowSize` samples and their bits.
    std::vector<float> samples;
    std::vector<std::uint8_t> bits;
    int writeIndex = 0, sinceAnalysis = 0;
    bool bitState = false;

    // Scratch for one analysis, oldest sample first.
    std::vector<float> window;
    std::vector<double> energyPrefix;
    std::vector<std::uint64_t> packed;
    std::vector<int> mismatches;

    float frequency = 0.0f, clarity = 0.0f;
};
} // namespace pitchdsp
