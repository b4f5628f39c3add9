#pragma once

// The shifter the voice drives: Rubber Band's own live shifter where the installed library has
// one, otherwise our layer over its stretcher.
#if TSLV_HAVE_RUBBERBAND_LIVE_SHIFTER
#include <rubberband/RubberBandLiveShifter.h>

namespace tslv
{
using Shifter = RubberBand::RubberBandLiveShifter;
} // namespace tslv
#else
#include "LiveShifter.h"

namespace tslv
{
using Shifter = LiveShifter;
} // namespace tslv
#endif
