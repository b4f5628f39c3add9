#pragma once

namespace vocal_chain
{
/** Prints, per factory program, the output RMS and peak in dBFS on the sung phrase and on noise. */
int printProgramLevels();

/** Renders the default program on the sung phrase into `folder` and prints the comparison. */
int listeningCheck (const char* folder);

/** Prints the real-time factor and block times of the whole chain beside the voice alone. */
int benchmarkChain (int runs);
} // namespace vocal_chain
