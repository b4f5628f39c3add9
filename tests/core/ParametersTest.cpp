#include "Parameters.h"

#include <gtest/gtest.h>

TEST (PitchTextTest, Placeholder) { EXPECT_EQ (TSLVParams::pitchText (-3), "-12 ST"); }
