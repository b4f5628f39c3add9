/*
 * Fills the shared sine table once, when the program starts: 1024 samples of one cycle, then a
 * guard entry copying the first.
 */
#include "SinTable.h"

#include <cmath>

namespace pitchdsp::detail
{
namespace
{
    std::array<float, 1025> makeSinTable()
    {
        std::array<float, 1025> table {};
        for (int k = 0; k < 1024; ++k)
            table[(size_t) k] = (float) std::sin (2.0 * 3.141592653589793 * k / 1024.0);
        table[1024] = table[0];
        return table;
    }
} // namespace

const std::array<float, 1025> sin_table = makeSinTable();
} // namespace pitchdsp::detail
