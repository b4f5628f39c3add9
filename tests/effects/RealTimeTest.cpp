#include "EffectTestSupport.h"
#include "support/AllocationGuard.h"

#include <gtest/gtest.h>

#include <thread>

using namespace effects_test;

TEST (EffectRealTime, ProcessingAndParametersAllocateNothingOnAFreshThread)
{
    // Units made on this thread, then driven from a thread that has never run one: its first
    // generator scope must not allocate either.
    std::vector<std::unique_ptr<aw::Effect>> units;
    for (const auto& name : aw::available())
        units.push_back (makeUnit (name.c_str(), 48000.0, {}));

    std::vector<float> floatL (512, 0.25f), floatR (512, -0.25f);
    std::vector<double> doubleL (512, 0.25), doubleR (512, -0.25);
    std::size_t allocations = 1;

    std::thread audio (
        [&]
        {
            testing_support::AllocationGuard guard;
            for (auto& unit : units)
            {
                float* f[2] { floatL.data(), floatR.data() };
                double* d[2] { doubleL.data(), doubleR.data() };
                unit->setParameter (0, 0.7f);
                unit->process (f, f, 512);
                unit->process (d, d, 512);
                unit->process (f, f, 0);
            }
            allocations = guard.count();
        });
    audio.join();
    EXPECT_EQ (allocations, 0u);
}
