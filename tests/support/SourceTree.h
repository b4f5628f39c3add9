#pragma once

#include <cstdlib>
#include <filesystem>

namespace testing_support
{
/** The checkout the tests were built from, so files beside the sources (golden outputs,
    resources) are found from any working folder. TSLV_SOURCE_DIR overrides it, e.g. to
    regenerate references into another checkout. */
inline std::filesystem::path sourceTree()
{
    if (const char* overridden = std::getenv ("TSLV_SOURCE_DIR"))
        return overridden;
    return TSLV_BUILT_FROM_SOURCE_DIR;
}
} // namespace testing_support
