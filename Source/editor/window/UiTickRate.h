#pragma once

namespace brisel
{
/** Interval of the editor's UI timer in milliseconds: 250 (4 Hz) while the output is
    quiet, 66 (15 Hz) when the window is physically wider than 1440 pixels, else 33 (30 Hz). */
int uiTickIntervalMs (bool idle, int editorWidth, double displayScale);
} // namespace brisel
