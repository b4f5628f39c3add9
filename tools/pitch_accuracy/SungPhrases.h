#pragma once

#include "support/Figures.h"

namespace bench
{
/** The tracker alone on the two sung phrases with a true pitch track (the detuned phrase and the
    low phrase), each as it is (peaks at -6 dBFS) and 20 dB quieter, at 44.1 and 48 kHz: its
    figures go into `now` and are printed beside those of `before` (a saved run, for instance of
    an earlier tracker). Each figure is named "phrase.<name>[-20dB].<rate>.<what>". Returns the
    number of figures worse than before by more than 10 %. */
int comparePhrases (tools::Figures& now, const tools::Figures& before, const char* beforeName);
} // namespace bench
