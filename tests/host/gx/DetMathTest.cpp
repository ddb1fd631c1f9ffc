// The library-independent elementary functions behind fog, LOD and spots.
#include <gtest/gtest.h>

#include <cmath>

#include "host/gx/DetMath.h"

TEST(GxDetMath, AgreesWithTheLibraryFunctions) {
    // Compared as a ratio, since results run from 2^-20 to nearly 2^20 and no single absolute
    // tolerance suits both ends.
    for (float x = -20.0f; x <= 20.0f; x += 0.37f)
        EXPECT_NEAR(gx::DetExp2(x) / std::exp2(x), 1.0f, 2e-6f) << x;
    for (float x = 1e-4f; x < 1e5f; x *= 1.7f) EXPECT_NEAR(gx::DetLog2(x), std::log2(x), 2e-6f) << x;
    for (float x = -7.0f; x <= 7.0f; x += 0.05f) EXPECT_NEAR(gx::DetCos(x), std::cos(x), 2e-6f) << x;
    EXPECT_EQ(gx::DetLog2(8.0f), 3.0f);
    // 2^-200 is below the smallest positive float, 2^-149, so exactly zero is required.
    EXPECT_EQ(gx::DetExp2(-200.0f), 0.0f);
}
