#include "TessixEngine.h"

namespace tslv
{
// Note snapping is not in yet: the voice is never pulled into key.
float TessixEngine::computeShift (float, int, const TessixSettings&) { return 0.0f; }
} // namespace tslv
