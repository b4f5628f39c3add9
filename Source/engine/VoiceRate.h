#pragma once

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

/** The rate the tracker and the voice run at for a host rate: 88.2 and 176.4 kHz give 44.1 kHz,
    96 and 192 kHz give 48 kHz. */
inline double voiceRateFor (double hostRate) { return hostRate / divisorFor (hostRate); }

/** The host rates sessions are usually recorded at. */
inline constexpr double standardHostRates[] { 22050.0, 44100.0, 48000.0, 88200.0, 96000.0, 176400.0, 192000.0 };

/** Host rates whose voice rates have their delays measured when the plug-in is built: the
    standard ones, and 24 and 32 kHz, which DAWs offer too (64 kHz stands for 32 kHz reached
    through the resampler, as 128 to 512 kHz do). Between them they cover the voice rate of every
    rate DAWs offer from 22.05 to 768 kHz, so activating at one of those measures nothing. */
inline constexpr double builtInHostRates[] { 22050.0, 24000.0, 32000.0, 44100.0,  48000.0,
                                             64000.0, 88200.0, 96000.0, 176400.0, 192000.0 };
} // namespace tslv::voicerate
