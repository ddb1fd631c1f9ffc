#include "host/gx/sw/SwMaskFold.h"

#include "host/gx/sw/SwPixel.h"

namespace gx {

namespace {

bool Plain(const CompiledStage& st) {
    return st.cOp == GX_TEV_ADD && st.cBias == GX_TB_ZERO && st.cScale == GX_CS_SCALE_1 && st.cClamp &&
           st.aOp == GX_TEV_ADD && st.aBias == GX_TB_ZERO && st.aScale == GX_CS_SCALE_1 && st.aClamp;
}

bool SameSampling(const TexUnit& a, const TexUnit& b) {
    return a.sOff == b.sOff && a.projective == b.projective && a.wrapS == b.wrapS && a.wrapT == b.wrapT &&
           a.minFilter == b.minFilter && a.magFilter == b.magFilter && a.mip == b.mip && a.lodBias == b.lodBias &&
           a.minLod == b.minLod && a.maxLod == b.maxLod;
}

}  // namespace

bool FoldMaskStage(DrawState& d, TexCache& cache) {
    if (d.numStages < 2) return false;
    const int k = d.numStages - 2;
    CompiledStage& s0 = d.stage[k];
    const CompiledStage& s1 = d.stage[k + 1];
    if (!Plain(s0) || !Plain(s1) || s0.texUnit < 0 || s1.texUnit < 0 || s0.texUnit == s1.texUnit) return false;
    // The first writes one register, the second the output from it.
    const int reg = s0.cOut & 3;
    if ((s0.aOut & 3) != reg || (s1.cOut & 3) != 0 || (s1.aOut & 3) != 0) return false;
    for (int ch = 0; ch < 3; ++ch) {
        if (s1.cSrc[0][ch] != kSrcZero || s1.cSrc[1][ch] != kSrcZero || s1.cSrc[2][ch] != kSrcZero ||
            s1.cSrc[3][ch] != 4 * reg + ch)
            return false;
        // The first stage's colour may read anything of its texture but
        // the alpha, which the joined texture replaces.
        for (int i = 0; i < 4; ++i)
            if (s0.cSrc[i][ch] == kSrcTex + 3) return false;
    }
    const int regAlpha = 4 * reg + 3, texAlpha = kSrcTex + 3;
    if (s1.aSrc[0] != kSrcZero || s1.aSrc[3] != kSrcZero) return false;
    const bool regIsB = s1.aSrc[1] == regAlpha && s1.aSrc[2] == texAlpha;
    if (!regIsB && !(s1.aSrc[1] == texAlpha && s1.aSrc[2] == regAlpha)) return false;
    if (s0.aSrc[0] != kSrcZero || s0.aSrc[1] != kSrcZero || s0.aSrc[2] != kSrcZero || s0.aSrc[3] == texAlpha)
        return false;
    const TexUnit& colourUnit = d.unit[s0.texUnit];
    const TexUnit& maskUnit = d.unit[s1.texUnit];
    if (!SameSampling(colourUnit, maskUnit)) return false;
    const DecodedTex* joined = cache.GetMasked(colourUnit.tex, maskUnit.tex, s0.texSwap, s1.texSwap[3]);
    if (!joined) return false;

    // The first stage now writes the output: its colour as before, its
    // alpha (what it passed) times the mask's, in the second stage's order.
    const uint8_t passed = s0.aSrc[3], passedArg = s0.aIn[3];
    s0.aSrc[1] = regIsB ? passed : uint8_t(texAlpha);
    s0.aSrc[2] = regIsB ? uint8_t(texAlpha) : passed;
    s0.aIn[0] = GX_CA_ZERO;
    s0.aIn[1] = regIsB ? passedArg : uint8_t(GX_CA_TEXA);
    s0.aIn[2] = regIsB ? uint8_t(GX_CA_TEXA) : passedArg;
    s0.aIn[3] = GX_CA_ZERO;
    s0.aSrc[3] = kSrcZero;
    s0.cOut = s0.aOut = GX_TEVPREV;
    for (int c = 0; c < 4; ++c) s0.texSwap[c] = uint8_t(c);
    d.numStages = k + 1;

    // The joined texture in a unit of its own (an earlier stage may read
    // the colour texture itself); units no stage reads are let go, as the
    // loops sample every unit.
    TexUnit unit = colourUnit;
    unit.tex = joined;
    int8_t remap[16];
    for (int8_t& r : remap) r = -1;
    TexUnit kept[16];
    int n = 0;
    for (int s = 0; s < k; ++s) {
        const int u = d.stage[s].texUnit;
        if (u < 0) continue;
        if (remap[u] < 0) {
            remap[u] = int8_t(n);
            kept[n++] = d.unit[u];
        }
        d.stage[s].texUnit = remap[u];
    }
    kept[n] = unit;
    s0.texUnit = int8_t(n++);
    for (int u = 0; u < n; ++u) d.unit[u] = kept[u];
    d.numUnits = n;
    return true;
}

}  // namespace gx
