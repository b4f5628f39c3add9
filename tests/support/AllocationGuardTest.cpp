#include "support/AllocationGuard.h"

#include <gtest/gtest.h>

#include <memory>
#include <vector>

// The guard is what every real-time test relies on, so make sure it really sees allocations.
TEST (AllocationGuard, CountsAllocationsOnlyInsideItsScope)
{
    std::vector<float> before (64);
    testing_support::AllocationGuard guard;
    EXPECT_EQ (guard.count(), 0u);
    auto owned = std::make_unique<std::vector<float>> (256);
    EXPECT_GE (guard.count(), 2u);
}

TEST (AllocationGuard, SeesOverAlignedAllocationsAndNests)
{
    struct alignas (64) Block
    {
        float samples[16];
    };
    testing_support::AllocationGuard outer;
    std::unique_ptr<Block> first;
    {
        testing_support::AllocationGuard inner;
        first = std::make_unique<Block>();
        EXPECT_EQ (inner.count(), 1u);
    }
    auto second = std::make_unique<Block>();
    EXPECT_EQ (outer.count(), 2u);
}
