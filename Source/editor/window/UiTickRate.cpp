/*
 * Chooses the UI timer interval. A 1440-wide editor at display scale 1 is 1.5, which is not above
 * 1.5, so it stays at 33 ms.
 */
#include "editor/window/UiTickRate.h"

namespace brisel
{
int uiTickIntervalMs (bool idle, int editorWidth, double displayScale)
{
    const double physical = editorWidth / 960.0 * displayScale;
    const int rate = idle ? 4 : (physical > 1.5 ? 15 : 30);
    return 1000 / rate;
}
} // namespace brisel
