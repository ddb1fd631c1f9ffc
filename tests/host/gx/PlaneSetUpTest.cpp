// Triangle set-up computes two (or, on 256-bit vectors, four) varyings'
// planes at a time; every value must have the bits of the one-at-a-time
// form.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <cstring>

#include "support/GXTestUtil.h"
#include "host/gx/sw/SwBackend.h"
#include "host/gx/sw/SwSetUp.h"
#include "host/gx/sw/SwSpanAvx2.h"

namespace {

TEST(GxPlaneSetUp, PairedAndFourAtATimeMatchOneAtATime) {
    gxtest::Rand01 rnd{4242u};
    // Values over many magnitudes and both signs, so the rounding to float
    // of the gradients differs between orders of operations.
    auto value = [&]() { return (rnd() - 0.5f) * std::ldexp(1.0f, static_cast<int>(rnd() * 40.0f) - 20); };
    for (int n = 0; n < 3000; ++n) {
        gx::SVertex sv[3];
        std::memset(sv, 0, sizeof sv);
        for (gx::SVertex& s : sv) {
            s.invW = rnd() + 0.001f;
            for (float& f : s.vary) f = value();
        }
        const gx::SVertex* const v[3] = {&sv[0], &sv[1], &sv[2]};
        const double dx1 = std::floor((rnd() - 0.5f) * 256.0f) / 16.0, dy1 = std::floor(rnd() * 256.0f) / 16.0;
        const double dx2 = std::floor((rnd() - 0.5f) * 256.0f) / 16.0, dy2 = std::floor(rnd() * 256.0f) / 16.0;
        const double det = dx1 * dy2 - dx2 * dy1;
        if (det == 0.0) continue;
        const int nv = 1 + n % gx::kMaxVary;  // odd and even counts, up to all of them
        gx::Tri a, b;
        std::memset(static_cast<void*>(&a), 0, sizeof a);
        std::memset(static_cast<void*>(&b), 0, sizeof b);
        gx::SetUpPlanes(v, nv, dx1, dy1, dx2, dy2, 1.0 / det, false, a);
        gx::SetUpPlanes(v, nv, dx1, dy1, dx2, dy2, 1.0 / det, true, b);
        ASSERT_EQ(0, std::memcmp(a.pl, b.pl, sizeof(gx::Tri::Plane) * size_t(nv + 1))) << "triangle " << n;
        if (gx::WideVectorsOn()) {
            gx::Tri c;
            std::memset(static_cast<void*>(&c), 0, sizeof c);
            gx::SetUpPlanesWide(v, nv, dx1, dy1, dx2, dy2, 1.0 / det, c);
            ASSERT_EQ(0, std::memcmp(a.pl, c.pl, sizeof(gx::Tri::Plane) * size_t(nv + 1))) << "triangle " << n;
        }
    }
}

}  // namespace
