#pragma once

#include <cmath>
#include <iterator>

namespace tslv::voicerate
{
/** Above this host rate the pitch tracker and the shifting voice run at the host rate divided by
    a power of two: their cost follows the rate they run at, and a voice gains nothing above it. */
inline constexpr double highestVoiceRate = 50000.0;

/** The power of two the host rate is divided by for the tracker and the voice: 1 up to 50 kHz,
    2 for 88.2 and 96 kHz, 4 for 176.4 and 192 kHz, 16 for 768 kHz. */
inline int divisorFor (double hostRate)
{
    int divisor = 1;
    while (hostRate / divisor > highestVoiceRate && divisor < (1 << 16))
        divisor *= 2;
    return divisor;
}

/** The rates the tracker and the voice run at. Their delays are measured when the plug-in is
    built, so a host rate that runs the voice at one of them measures nothing when it activates;
    every host rate does, directly, through the half-band filters, or through the fractional
    resampler (`planFor`). */
inline constexpr int builtInVoiceRates[] { 22050, 24000, 32000, 44100, 48000 };

/** The host rates sessions are usually recorded at. */
inline constexpr double standardHostRates[] { 22050.0, 44100.0, 48000.0, 88200.0, 96000.0, 176400.0, 192000.0 };

/** Host rates DAWs offer whose voice rate is built in and reached without the fractional
    resampler: directly up to 48 kHz, through the half-band filters above (64 kHz stands for
    128 to 512 kHz, 88.2 to 192 kHz for their higher octaves). */
inline constexpr double builtInHostRates[] { 22050.0, 24000.0, 32000.0, 44100.0,  48000.0,
                                             64000.0, 88200.0, 96000.0, 176400.0, 192000.0 };

/** The built-in voice rate within half a hertz of a rate, or 0 when there is none. */
inline int builtInRateNear (double rate)
{
    for (const int builtIn : builtInVoiceRates)
        if (std::abs (rate - builtIn) <= 0.5)
            return builtIn;
    return 0;
}

/** The built-in voice rate nearest to a rate on a logarithmic scale (the smallest ratio either
    way): the one the fractional resampler has the least to do for. */
inline int nearestBuiltInRate (double rate)
{
    int nearest = builtInVoiceRates[0];
    for (const int builtIn : builtInVoiceRates)
        if (std::abs (std::log (builtIn / rate)) < std::abs (std::log (nearest / rate)))
            nearest = builtIn;
    return nearest;
}

/** How the wet path gets from the host rate to the voice's rate and back. */
struct Plan
{
    /** Power of two the half-band filters divide the host rate by (1: none). */
    int divisor = 1;
    /** The host rate divided by `divisor`. */
    double stageRate = 48000.0;
    /** The rate the tracker and the voice run at: always a built-in one. */
    double voiceRate = 48000.0;
    /** Whether the fractional resampler takes the stage rate to the voice's rate and back: only
        where the stage rate does not round to a built-in voice rate. */
    bool fractional = false;

    /** Whether the voice runs anywhere but at the host rate. */
    bool resampled() const { return divisor > 1 || fractional; }

    /** Host samples per voice sample: exactly the divisor where no fractional step is taken. */
    double hostPerVoiceSample() const { return fractional ? stageRate * divisor / voiceRate : (double) divisor; }
};

/** 88.2 and 176.4 kHz run the voice at 44.1 kHz through the half-band filters; 44,055.9 Hz (a
    video pull-down of 44.1 kHz) through the fractional resampler at 44.1 kHz; 16 kHz at 22.05
    kHz; 1,234,567.8 Hz divided by 32 and then taken to 44.1 kHz. A rate within half a hertz of a
    built-in one runs the voice at that one as it is (9 parts per million off at 44,100.4 Hz, a
    hundredth of a cent). */
inline Plan planFor (double hostRate)
{
    Plan plan;
    plan.divisor = divisorFor (hostRate);
    plan.stageRate = hostRate / plan.divisor;
    const int exact = builtInRateNear (plan.stageRate);
    plan.fractional = exact == 0;
    plan.voiceRate = plan.fractional ? nearestBuiltInRate (plan.stageRate) : exact;
    return plan;
}

/** The rate the tracker and the voice run at for a host rate. */
inline double voiceRateFor (double hostRate) { return planFor (hostRate).voiceRate; }
} // namespace tslv::voicerate
