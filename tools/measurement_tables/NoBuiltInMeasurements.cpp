// The measuring programs start with empty caches: they measure everything afresh. The step
// delays' table is kept in the repository (Source/engine/StepDelayTable.cpp), and linked.

#include "engine/BuiltInMeasurements.h"

namespace tslv::builtin
{
std::span<const VoiceDelay> voiceDelays() { return {}; }
std::span<const RatioLeads> ratioLeads() { return {}; }
std::span<const TrackerLatency> trackerLatencies() { return {}; }
} // namespace tslv::builtin
