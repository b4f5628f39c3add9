#pragma once

namespace vocal_chain
{
/** Prints, per factory program, the output RMS and peak in dBFS on the sung phrase and on noise. */
int printProgramLevels();

/** Renders the default program on the sung phrase into `folder` and prints the comparison. */
int listeningCheck (const char* folder);
} // namespace vocal_chain
