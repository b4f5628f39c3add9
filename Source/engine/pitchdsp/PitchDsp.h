#pragma once

// Our own small DSP layer for pitch detection and tone synthesis. Code elsewhere reaches it
// only through the `pitchdsp` namespace, so another library with the same calls can take its
// place with a namespace alias here.
#include "PitchDetector.h"
#include "SignalConditioner.h"
#include "SinTable.h"
#include "TriangleSynth.h"
