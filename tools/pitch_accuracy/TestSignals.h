#pragma once

#include <functional>
#include <string>
#include <vector>

namespace bench
{
/** A test signal with its true pitch (MIDI note number) at any time in seconds. */
struct TestSignal
{
    std::string name;
    double rate = 48000.0;
    std::vector<float> samples;
    std::function<double (double)> truthMidi;
    double settleSeconds = 0.25; // frames before this are not scored
};

/** The tracker's own latency test phrase: twelve notes of a quarter second with 40 ms
    glides and a 5.5 Hz vibrato, a ten-harmonic sawtooth at 0.18. */
TestSignal sungPhrase (double rate);

/** A band-limited sawtooth at a steady pitch. */
TestSignal sawTone (double rate, double hz, double seconds);

/** A vowel-like tone: a narrow pulse train through two formant resonators (700 Hz and 1220 Hz). */
TestSignal vowelTone (double rate, double hz, double seconds);

/** Adds white noise `db` below the signal's RMS (fixed seed, so runs repeat). */
void addNoise (TestSignal& signal, double db, unsigned seed);

double hzToMidi (double hz);
} // namespace bench
