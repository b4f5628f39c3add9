#include "TessixEngine.h"

namespace tslv
{
// The level follower, crush and shine stages are not in yet: the automatic gain
// stays at unity and the wet signal passes untouched.
void TessixEngine::followLevel (int) {}
void TessixEngine::runCrush (float*, float*, int) {}
void TessixEngine::runShine (float*, float*, int) {}
} // namespace tslv
