// The batched combiner of the general pixel loop against the one-pixel
// combiner: random programs of up to sixteen stages (every operation, bias,
// scale, clamp, argument, swap and output register, the comparison
// operations too) on random inputs, for every batch size, give the same
// colour for every pixel.
#include <gtest/gtest.h>

#include <cstdint>
#include <random>

#include "host/gx/sw/SwPixel.h"

namespace {

using gx::CompiledStage;
using gx::DrawState;

// Gives d a random program for both combiners to run. Stages past numStages are not written, and
// units must not exceed the number of texel columns the caller fills, since texUnit can name each
// of them.
void RandomProgram(std::mt19937& rng, DrawState& d, int units) {
    auto pick = [&](int n) { return int(rng() % uint32_t(n)); };
    d.numStages = 1 + pick(16);
    // Starting values run from -1024 to 1023, the signed 11-bit range, so stages also meet
    // negative inputs and inputs above 255.
    for (int r = 0; r < 4; ++r)
        for (int c = 0; c < 4; ++c) d.regInit[r][c] = int16_t(pick(2048) - 1024);
    static const uint8_t kOps[] = {GX_TEV_ADD, GX_TEV_SUB, 8, 9, 10, 11, 12, 13, 14, 15};
    for (int s = 0; s < d.numStages; ++s) {
        CompiledStage& st = d.stage[s];
        for (int i = 0; i < 4; ++i) {
            st.cIn[i] = uint8_t(pick(16));
            st.aIn[i] = uint8_t(pick(8));
            // Derived from the selector just drawn, so both forms of an argument agree whichever
            // one a combiner reads.
            for (int ch = 0; ch < 3; ++ch) st.cSrc[i][ch] = gx::ColorArgSource(st.cIn[i], ch);
            st.aSrc[i] = gx::AlphaArgSource(st.aIn[i]);
            st.rasSwap[i] = uint8_t(pick(4));
            st.texSwap[i] = uint8_t(pick(4));
        }
        st.cOp = kOps[pick(10)], st.aOp = kOps[pick(10)];
        st.cBias = uint8_t(pick(3)), st.aBias = uint8_t(pick(3));
        st.cScale = uint8_t(pick(4)), st.aScale = uint8_t(pick(4));
        st.cClamp = pick(2) != 0, st.aClamp = pick(2) != 0;
        st.cOut = uint8_t(pick(4)), st.aOut = uint8_t(pick(4));
        // With 3 units this gives -1 to 2; rasChan runs from -1 to 1, fitting the two colour rows
        // per pixel.
        st.texUnit = int8_t(pick(units + 1) - 1);
        st.rasChan = int8_t(pick(3) - 1);
        for (int c = 0; c < 3; ++c) st.kc[c] = int16_t(pick(256));
        st.ka = int16_t(pick(256));
    }
}

TEST(TevBatch, EveryPixelOfEveryBatchSizeMatchesTheOnePixelCombiner) {
    // The fixed seed repeats the same sequence each run, but one generator serves all programs, so
    // reaching program 50 means generating the earlier ones too.
    std::mt19937 rng(2024);
    constexpr int kUnits = 3;
    int mismatches = 0;
    for (int program = 0; program < 400; ++program) {
        DrawState d;
        RandomProgram(rng, d, kUnits);
        // Sizes cycle from 1 up to kTevBatch and start over, so partly filled batches are compared
        // as well as full ones.
        const int n = 1 + program % gx::kTevBatch;
        uint32_t texel[gx::kTevBatch][16] = {};
        int ras[gx::kTevBatch][2][4] = {};
        for (int l = 0; l < n; ++l) {
            for (int u = 0; u < kUnits; ++u) texel[l][u] = rng();
            for (int c = 0; c < 2; ++c)
                for (int k = 0; k < 4; ++k) ras[l][c][k] = int(rng() % 256u);
        }
        int batch[gx::kTevBatch][4];
        gx::RunTevBatch(d, n, texel, ras, batch);
        for (int l = 0; l < n; ++l) {
            int one[4];
            gx::RunTev(d, texel[l], ras[l], one);
            // Counts every differing component but prints only the first four; the check after the
            // loops reports the total.
            for (int c = 0; c < 4; ++c)
                if (one[c] != batch[l][c] && ++mismatches < 5)
                    ADD_FAILURE() << "program " << program << " pixel " << l << " component " << c << ": " << one[c]
                                  << " one at a time, " << batch[l][c] << " batched";
        }
    }
    EXPECT_EQ(mismatches, 0);
}

}  // namespace
