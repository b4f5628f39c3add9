#pragma once

#include <cstddef>

namespace testing_support
{
/** Counts heap allocations made on this thread while the guard is alive.
    The test binary replaces the global operator new (and, outside sanitizer builds,
    malloc and its relatives), so JUCE's and our own allocations are all seen. */
class AllocationGuard
{
public:
    AllocationGuard();

    AllocationGuard (const AllocationGuard&) = delete;
    AllocationGuard& operator= (const AllocationGuard&) = delete;

    /** Allocations seen on this thread since the guard was made. */
    std::size_t count() const;

private:
    std::size_t startCount;
};
} // namespace testing_support

/** Runs the statement and fails the test if it allocated on this thread. */
#define EXPECT_NO_ALLOCATION(statement)                                                                                \
    do                                                                                                                 \
    {                                                                                                                  \
        testing_support::AllocationGuard allocationGuard_;                                                             \
        statement;                                                                                                     \
        EXPECT_EQ (allocationGuard_.count(), 0u) << "allocated inside: " #statement;                                   \
    } while (false)
