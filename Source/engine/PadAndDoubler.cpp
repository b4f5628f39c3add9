#include "TessixEngine.h"

namespace tslv
{
// The step pad and the doubler are not in yet: both leave the wet signal as it is.
void TessixEngine::runPad (float*, float*, int, int) {}
void TessixEngine::runDoubler (float*, float*, int, bool) {}
} // namespace tslv
