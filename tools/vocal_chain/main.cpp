// Whole-chain tools.
//   vocal_chain levels            per factory program: output RMS and peak on a sung phrase and on noise
//   vocal_chain listen [folder]   renders the default program on the sung phrase to WAV files and
//                                 compares input and output by measurement (default folder tools/output)
//   vocal_chain bench [runs]      real-time factor and block times of the whole chain against the voice alone
#include "Commands.h"

#include <juce_events/juce_events.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <cstring>

int main (int argc, char** argv)
{
    const juce::ScopedJuceInitialiser_GUI juce;
    const char* command = argc > 1 ? argv[1] : "levels";
    if (std::strcmp (command, "levels") == 0)
        return vocal_chain::printProgramLevels();
    if (std::strcmp (command, "listen") == 0)
        return vocal_chain::listeningCheck (argc > 2 ? argv[2] : "tools/output");
    if (std::strcmp (command, "bench") == 0)
        return vocal_chain::benchmarkChain (argc > 2 ? std::max (1, std::atoi (argv[2])) : 5);
    std::fprintf (stderr, "usage: vocal_chain levels | listen [folder] | bench [runs]\n");
    return 2;
}
