/*
 * Steps through the menu order of factory programs, wrapping around at both ends.
 */
#include "editor/window/PresetStepping.h"

#include <algorithm>

namespace brisel
{
int steppedProgram (const std::vector<int>& menuOrder, int currentProgram, bool userPresetLoaded, int delta)
{
    const int n = (int) menuOrder.size();
    if (n == 0)
        return -1;

    if (userPresetLoaded)
        return delta < 1 ? menuOrder.back() : menuOrder.front();

    const auto found = std::find (menuOrder.begin(), menuOrder.end(), currentProgram);
    const int position = found != menuOrder.end() ? (int) (found - menuOrder.begin()) : 0;
    // The double modulo keeps a negative step in range: in {4, 0, 2} with program 4 and delta -1,
    // (-1 % 3 + 3) % 3 = 2 selects 2. A program not in the order counts as position 0.
    return menuOrder[(size_t) (((position + delta) % n + n) % n)];
}
} // namespace brisel
