// The measuring program itself starts with empty caches: it measures everything afresh.

#include "engine/BuiltInMeasurements.h"

namespace tslv::builtin
{
std::span<const VoiceDelay> voiceDelays() { return {}; }
std::span<const StepDelays> stepDelays() { return {}; }
std::span<const RatioLeads> ratioLeads() { return {}; }
std::span<const TrackerLatency> trackerLatencies() { return {}; }
} // namespace tslv::builtin
