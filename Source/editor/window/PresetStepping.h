#pragma once

#include <vector>

namespace brisel
{
/** The factory program that Previous (delta -1) or Next (+1) selects, walking the menu
    order with wrap-around; -1 when the order is empty. With a user preset loaded, Next
    starts at the first entry and Previous at the last. */
int steppedProgram (const std::vector<int>& menuOrder, int currentProgram, bool userPresetLoaded, int delta);
} // namespace brisel
