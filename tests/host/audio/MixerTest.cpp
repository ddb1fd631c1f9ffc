// The mixer's resampler and bus sums: whatever loop the processor takes
// them through, every frame is the plain interpolation of its two source
// frames and every bus the plain product sum.
#include <gtest/gtest.h>

#include <cstdint>
#include <vector>

#include "host/audio/Mixer.h"

using namespace audiokit;

namespace {

// Rough samples: every frame differs from the next.
std::vector<int16_t> Rough(int frames) {
    std::vector<int16_t> s(static_cast<size_t>(frames));
    uint32_t x = 77u;
    for (int16_t& v : s) {
        x = x * 1103515245u + 12345u;
        v = static_cast<int16_t>(x >> 16);
    }
    return s;
}

// The frame at a 32.32 position, interpolated in integers with a 15-bit
// fraction; next: the frame after the one at idx.
float Reference(const std::vector<int16_t>& s, uint64_t pos, uint32_t next) {
    const uint32_t idx = static_cast<uint32_t>(pos >> 32);
    const int32_t f = static_cast<int32_t>((pos >> 17) & 0x7FFF);
    const int32_t s0 = s[idx], s1 = s[next];
    return static_cast<float>(s0 * 32768 + (s1 - s0) * f) / 32768.0f;
}

TEST(Mixer, ResampledFramesAreThePlainInterpolationAtEveryStep) {
    const std::vector<int16_t> pcm = Rough(700);
    // Steps below one, one off the grid, under two, two and over, with
    // fractions that carry into the frame index.
    const uint64_t steps[] = {0x58000000ull, 0x80000000ull, 0x100000001ull, 0x160C49BA5ull,
                              0x1FFFFFFFFull, 0x200000000ull, 0x28F5C28F6ull};
    for (const bool loop : {false, true}) {
        for (uint64_t step : steps) {
            SCOPED_TRACE(testing::Message() << "step " << std::hex << step << (loop ? " looping" : ""));
            VoiceCursor v;
            v.pcm = pcm.data();
            v.frames = static_cast<uint32_t>(pcm.size());
            v.loop = loop;
            v.loopStart = 100;
            v.loopEnd = 699;
            v.position = 0xFFFFF000ull;  // just under frame 1
            v.step = step;
            std::vector<float> out(1500);
            uint64_t pos = v.position;
            int made = 0;
            for (int block = 0; block < 3; ++block) made += Resample(v, 500, out.data() + made, nullptr);
            ASSERT_GT(made, 8);
            for (int i = 0; i < made; ++i) {
                uint32_t idx = static_cast<uint32_t>(pos >> 32);
                if (loop && idx > 699) {
                    pos = (uint64_t(100) << 32) + (pos - (uint64_t(700) << 32)) % (uint64_t(600) << 32);
                    idx = static_cast<uint32_t>(pos >> 32);
                }
                const uint32_t next = idx == 699 ? (loop ? 100u : 699u) : idx + 1;
                if (idx == 699) {
                    // The boundary frame is interpolated with the float fraction.
                    const float f = static_cast<float>(static_cast<uint32_t>(pos)) / 4294967296.0f;
                    ASSERT_FLOAT_EQ(out[size_t(i)], pcm[699] + (float(pcm[next]) - pcm[699]) * f) << "frame " << i;
                } else {
                    ASSERT_EQ(out[size_t(i)], Reference(pcm, pos, next)) << "frame " << i;
                }
                pos += step;
            }
            if (!loop && made < 1500) {
                EXPECT_GE(static_cast<uint32_t>(pos >> 32), 700u) << "a sound that does not loop stops only at its end";
            }
        }
    }
}

TEST(Mixer, TheBusesAreThePlainRampedSums) {
    constexpr int n = 203;  // not a whole number of vectors
    std::vector<float> a(n), b(n);
    for (int i = 0; i < n; ++i) {
        a[size_t(i)] = float(i * 37 % 101) - 50.0f;
        b[size_t(i)] = float(i * 53 % 97) - 48.0f;
    }
    const float from[3] = {0.25f, 0.5f, 0.0f}, to[3] = {0.75f, 0.5f, 0.125f};
    std::vector<float> left(n, 1.0f), right(n, 2.0f), send(n, 3.0f);
    AccumulateMain(left.data(), right.data(), send.data(), a.data(), b.data(), n, from, to);
    std::vector<float> l2(n, 1.0f), r2(n, 2.0f), s2(n, 3.0f);
    const float dl = (to[0] - from[0]) / float(n), ds = (to[2] - from[2]) / float(n);
    for (int i = 0; i < n; ++i) {
        l2[size_t(i)] += a[size_t(i)] * (from[0] + dl * float(i));
        r2[size_t(i)] += b[size_t(i)] * from[1];
        s2[size_t(i)] += a[size_t(i)] * (from[2] + ds * float(i));
    }
    EXPECT_EQ(left, l2);
    EXPECT_EQ(right, r2);
    EXPECT_EQ(send, s2);
    std::vector<float> remote(n, 0.0f), r3(n, 0.0f);
    Accumulate(remote.data(), a.data(), n, 0.5f, 1.0f);
    for (int i = 0; i < n; ++i) r3[size_t(i)] += a[size_t(i)] * (0.5f + (0.5f / float(n)) * float(i));
    EXPECT_EQ(remote, r3);
}

}  // namespace
