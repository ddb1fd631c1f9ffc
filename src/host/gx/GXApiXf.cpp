// Transform-unit and lighting calls: matrices, projection, viewport,
// texture-coordinate generation, colour channels and lights.
#include <cmath>

#include "host/gx/DetMath.h"
#include "host/gx/GXState.h"

using gx::Ctx;
using gx::Touch;

namespace {

// Lets a setter reject a whole group of values if a single one is NaN or infinite.
bool FiniteAll(const float* v, int n) {
    for (int i = 0; i < n; ++i)
        if (!std::isfinite(v[i])) return false;
    return true;
}

// Splits a channel name into an index and the parts it covers: GX_ALPHA1 gives 1 with alpha only,
// GX_COLOR1A1 gives 1 with both. Any other name gives -1 with both flags false, and callers then
// change nothing.
int ChanIndex(GXChannelID chan, bool& color, bool& alpha) {
    color = alpha = false;
    switch (chan) {
        case GX_COLOR0: color = true; return 0;
        case GX_COLOR1: color = true; return 1;
        case GX_ALPHA0: alpha = true; return 0;
        case GX_ALPHA1: alpha = true; return 1;
        case GX_COLOR0A0: color = alpha = true; return 0;
        case GX_COLOR1A1: color = alpha = true; return 1;
        default: return -1;
    }
}

}  // namespace

void GXSetProjection(const Mtx44 m, GXProjectionType type) {
    gx::XfState& xf = Ctx().xf;
    // Anything that is not orthographic is treated as perspective.
    xf.projType = type == GX_ORTHOGRAPHIC ? GX_ORTHOGRAPHIC : GX_PERSPECTIVE;
    // Only six entries of the matrix are kept, in the order GXSetProjectionv and GXGetProjectionv
    // use; the rest are taken to have their standard values.
    xf.proj[0] = m[0][0];
    xf.proj[2] = m[1][1];
    xf.proj[4] = m[2][2];
    xf.proj[5] = m[2][3];
    if (xf.projType == GX_PERSPECTIVE) {
        // The off-centre terms of a perspective matrix stand in the column multiplied by z; an
        // orthographic matrix has them in the translation column.
        xf.proj[1] = m[0][2];
        xf.proj[3] = m[1][2];
    } else {
        xf.proj[1] = m[0][3];
        xf.proj[3] = m[1][3];
    }
    Touch();
}

// Reads seven floats: the type flag, then the six stored entries. The output of GXGetProjectionv
// can be passed back in to restore a projection.
void GXSetProjectionv(const float* v) {
    gx::XfState& xf = Ctx().xf;
    xf.projType = v[0] != 0.0f ? GX_ORTHOGRAPHIC : GX_PERSPECTIVE;
    for (int i = 0; i < 6; ++i) xf.proj[i] = v[i + 1];
    Touch();
}

void GXGetProjectionv(float* v) {
    const gx::XfState& xf = Ctx().xf;
    // The type is written as exactly 1 or 0, so a different non-zero flag given to
    // GXSetProjectionv comes back as 1.
    v[0] = xf.projType == GX_ORTHOGRAPHIC ? 1.0f : 0.0f;
    for (int i = 0; i < 6; ++i) v[i + 1] = xf.proj[i];
}

void GXLoadPosMtxImm(const Mtx m, uint32_t id) {
    // The id counts rows, not matrices: id 3 fills rows 3 to 5, and 61 is the last start that ends
    // at row 63.
    if (id > 61) return;  // three rows must fit in matrix memory
    gx::XfState& xf = Ctx().xf;
    for (int r = 0; r < 3; ++r)
        for (int c = 0; c < 4; ++c) xf.posMem[id + r][c] = m[r][c];
    Touch();
}

void GXLoadNrmMtxImm(const Mtx m, uint32_t id) {
    // The last start that leaves three rows below 32.
    if (id > 29) return;
    gx::XfState& xf = Ctx().xf;
    // Only the 3 by 3 part is copied, since normals are directions and take no translation.
    for (int r = 0; r < 3; ++r)
        for (int c = 0; c < 3; ++c) xf.nrmMem[id + r][c] = m[r][c];
    Touch();
}

void GXLoadTexMtxImm(const Mtx m, uint32_t id, GXTexMtxType type) {
    gx::XfState& xf = Ctx().xf;
    const int rows = type == GX_MTX2x4 ? 2 : 3;
    float(*mem)[4] = nullptr;
    uint32_t row = 0;
    // Ids from GX_PTTEXMTX0 up go to the separate post-transform memory, counted from its own row
    // 0. Lower ids share memory with the position matrices, so loading both kinds at the same rows
    // overwrites one with the other.
    if (id >= GX_PTTEXMTX0 && id <= GX_PTTEXMTX19) {
        mem = xf.postMem;
        row = id - GX_PTTEXMTX0;
    } else if (id < 62) {
        mem = xf.posMem;
        row = id;
    } else {
        return;
    }
    // Guards both memories at once: the third row may be at most row 63.
    if (row + 3 > 64) return;
    // Three rows are written even for a 2 by 4 matrix, so nothing of an earlier, larger matrix
    // remains. The test on r also keeps the missing third row of m from being read.
    for (int r = 0; r < 3; ++r)
        for (int c = 0; c < 4; ++c) mem[row + r][c] = r < rows ? m[r][c] : 0.0f;
    if (rows == 2) mem[row + 2][2] = 1.0f;  // a 2 × 4 matrix leaves q = 1
    Touch();
}

void GXSetCurrentMtx(uint32_t id) {
    // The standard ids run 0, 3, 6 up to 27, ten matrices of three rows each.
    if (id > 27) return;
    Ctx().xf.currentPnMtx = static_cast<uint8_t>(id);
    Touch();
}

void GXSetViewport(float left, float top, float width, float height, float nearZ, float farZ) {
    const float v[6] = {left, top, width, height, nearZ, farZ};
    // One bad value rejects the whole call and the previous viewport stays, so a mix of old and
    // new values cannot arise.
    if (!FiniteAll(v, 6)) return;
    for (int i = 0; i < 6; ++i) Ctx().xf.viewport[i] = v[i];
    Touch();
}

// Field rendering only matters on an interlaced TV: the jitter is dropped.
void GXSetViewportJitter(float left, float top, float width, float height, float nearZ, float farZ,
                         uint32_t /*field*/) {
    GXSetViewport(left, top, width, height, nearZ, farZ);
}

void GXGetViewportv(float* v) {
    for (int i = 0; i < 6; ++i) v[i] = Ctx().xf.viewport[i];
}

void GXSetZScaleOffset(float scale, float offset) {
    // Both values must be finite, or neither is stored.
    if (!std::isfinite(scale) || !std::isfinite(offset)) return;
    Ctx().xf.zScale = scale;
    Ctx().xf.zOffset = offset;
    Touch();
}

void GXSetScissor(uint32_t left, uint32_t top, uint32_t width, uint32_t height) {
    int* s = Ctx().xf.scissor;
    // Limited before the cast, so a huge unsigned value such as 0xFFFFFFFF becomes 4095 and not a
    // negative int.
    s[0] = static_cast<int>(left > 4095 ? 4095 : left);
    s[1] = static_cast<int>(top > 4095 ? 4095 : top);
    s[2] = static_cast<int>(width > 4095 ? 4095 : width);
    s[3] = static_cast<int>(height > 4095 ? 4095 : height);
    Touch();
}

void GXSetCullMode(GXCullMode mode) {
    Ctx().xf.cullMode = static_cast<uint8_t>(mode & 3);
    Touch();
}

void GXSetClipMode(uint32_t) {}

void GXSetLineWidth(uint8_t width, uint32_t) {
    Ctx().xf.lineWidth = width;
    Touch();
}

void GXSetPointSize(uint8_t size, uint32_t) {
    Ctx().xf.pointSize = size;
    Touch();
}

// Projects one point on the CPU using only its arguments, not the current state. pm has the layout
// of GXGetProjectionv and vp that of GXGetViewportv.
void GXProject(float x, float y, float z, const Mtx m, const float* pm, const float* vp, float* sx, float* sy,
               float* sz) {
    const float ex = m[0][0] * x + m[0][1] * y + m[0][2] * z + m[0][3];
    const float ey = m[1][0] * x + m[1][1] * y + m[1][2] * z + m[1][3];
    const float ez = m[2][0] * x + m[2][1] * y + m[2][2] * z + m[2][3];
    float cx, cy, cz, w;
    // A zero flag means perspective: the off-centre terms scale with depth, and w is -ez because
    // the eye looks down negative z.
    if (pm[0] == 0.0f) {
        cx = ex * pm[1] + ez * pm[2];
        cy = ey * pm[3] + ez * pm[4];
        cz = ez * pm[5] + pm[6];
        w = -ez;
    } else {
        cx = ex * pm[1] + pm[2];
        cy = ey * pm[3] + pm[4];
        cz = ez * pm[5] + pm[6];
        w = 1.0f;
    }
    // A point level with the eye would divide by zero; a tiny w sends it very far off screen.
    if (w == 0.0f) w = 1e-20f;
    // After the divide, x from -1 to 1 spans the viewport and y is flipped: with a 640 by 480
    // viewport at 0, 0, the point (0.5, 0.5) lands at 480, 120. Depth -1 maps to the near value
    // and 0 to the far one.
    const float inv = 1.0f / w;
    *sx = vp[0] + vp[2] * 0.5f + cx * inv * vp[2] * 0.5f;
    *sy = vp[1] + vp[3] * 0.5f - cy * inv * vp[3] * 0.5f;
    *sz = vp[5] + cz * inv * (vp[5] - vp[4]);
}

void GXSetNumTexGens(uint8_t n) {
    Ctx().xf.numTexGens = n > 8 ? 8 : n;
    Touch();
}

void GXSetTexCoordGen2(GXTexCoordID dst, GXTexGenType func, GXTexGenSrc src, uint32_t mtx, GXBool normalize,
                       uint32_t postMtx) {
    if (dst >= GX_MAX_TEXCOORD) return;
    gx::TexGen& g = Ctx().xf.texGen[dst];
    g.func = static_cast<uint8_t>(func);
    g.src = static_cast<uint8_t>(src);
    g.mtx = static_cast<uint8_t>(mtx);
    g.normalize = normalize != 0;
    g.postMtx = static_cast<uint8_t>(postMtx);
    Touch();
}

void GXSetTexCoordGen(GXTexCoordID dst, GXTexGenType func, GXTexGenSrc src, uint32_t mtx) {
    // The short form: no normalising, and the identity as post-transform matrix.
    GXSetTexCoordGen2(dst, func, src, mtx, GX_FALSE, GX_PTIDENTITY);
}

void GXSetNumChans(uint8_t n) {
    Ctx().light.numChans = n > 2 ? 2 : n;
    Touch();
}

void GXSetChanCtrl(GXChannelID chan, GXBool enable, GXColorSrc ambSrc, GXColorSrc matSrc, uint32_t lightMask,
                   GXDiffuseFn diffFn, GXAttnFn attnFn) {
    bool color, alpha;
    const int i = ChanIndex(chan, color, alpha);
    if (i < 0) return;
    // Built once and then copied, as a combined channel name has to give colour and alpha the same
    // settings.
    gx::ChanCtrl c;
    c.enable = enable != 0;
    c.ambSrc = static_cast<uint8_t>(ambSrc);
    c.matSrc = static_cast<uint8_t>(matSrc);
    c.lightMask = static_cast<uint8_t>(lightMask);
    c.diffFn = static_cast<uint8_t>(diffFn);
    c.attnFn = static_cast<uint8_t>(attnFn);
    if (color) Ctx().light.ctrl[i] = c;
    // Colour controls take slots 0 and 1, alpha controls 2 and 3, so GX_COLOR1A1 writes slots 1
    // and 3.
    if (alpha) Ctx().light.ctrl[2 + i] = c;
    Touch();
}

void GXSetChanAmbColor(GXChannelID chan, GXColor color) {
    bool c, a;
    const int i = ChanIndex(chan, c, a);
    if (i < 0) return;
    // Colour and alpha of a channel share one entry here, unlike the controls. GX_ALPHA0 therefore
    // changes only the alpha of entry 0 and leaves its red, green and blue.
    GXColor& dst = Ctx().light.amb[i];
    if (c) dst.r = color.r, dst.g = color.g, dst.b = color.b;
    if (a) dst.a = color.a;
    Touch();
}

// Follows the same rule as GXSetChanAmbColor, on the material colours.
void GXSetChanMatColor(GXChannelID chan, GXColor color) {
    bool c, a;
    const int i = ChanIndex(chan, c, a);
    if (i < 0) return;
    GXColor& dst = Ctx().light.mat[i];
    if (c) dst.r = color.r, dst.g = color.g, dst.b = color.b;
    if (a) dst.a = color.a;
    Touch();
}

// The GXInitLight calls change only the caller's object; the lighting state sees nothing until
// GXLoadLightObjImm copies it.
void GXInitLightColor(GXLightObj* l, GXColor color) { l->color = color; }

void GXInitLightPos(GXLightObj* l, float x, float y, float z) {
    l->pos[0] = x, l->pos[1] = y, l->pos[2] = z;
}

void GXInitLightDir(GXLightObj* l, float nx, float ny, float nz) {
    l->dir[0] = nx, l->dir[1] = ny, l->dir[2] = nz;
}

// A specular light: the direction holds the half-angle vector, the
// position lies far away against the light direction.
void GXInitSpecularDir(GXLightObj* l, float nx, float ny, float nz) {
    // Adds the direction towards the light, -n, to the view direction (0, 0, 1). For n = (0, 0,
    // -1) the sum is (0, 0, 2), which normalises to (0, 0, 1).
    float hx = -nx, hy = -ny, hz = 1.0f - nz;
    const float len2 = hx * hx + hy * hy + hz * hz;
    // A light shining along +z gives a zero sum; it is left at zero, as there is no length to
    // divide by.
    if (len2 > 0.0f) {
        const float inv = 1.0f / std::sqrt(len2);
        hx *= inv, hy *= inv, hz *= inv;
    }
    l->dir[0] = hx, l->dir[1] = hy, l->dir[2] = hz;
    l->pos[0] = -nx * 1048576.0f, l->pos[1] = -ny * 1048576.0f, l->pos[2] = -nz * 1048576.0f;
}

void GXInitLightAttn(GXLightObj* l, float a0, float a1, float a2, float k0, float k1, float k2) {
    GXInitLightAttnA(l, a0, a1, a2);
    GXInitLightAttnK(l, k0, k1, k2);
}

// Angle factors: with c the cosine of the angle off the light's axis, the strength is a0 + a1 * c
// + a2 * c * c.
void GXInitLightAttnA(GXLightObj* l, float a0, float a1, float a2) {
    l->a[0] = a0, l->a[1] = a1, l->a[2] = a2;
}

// Distance factors: the light is divided by k0 + k1 * d + k2 * d * d at distance d.
void GXInitLightAttnK(GXLightObj* l, float k0, float k1, float k2) {
    l->k[0] = k0, l->k[1] = k1, l->k[2] = k2;
}

void GXInitLightSpot(GXLightObj* l, float cutoff, GXSpotFn fn) {
    // 1, 0, 0 means equal strength at every angle. It stays in use for GX_SP_OFF and for a cutoff
    // that is NaN or outside 0 to 90 degrees.
    float a0 = 1.0f, a1 = 0.0f, a2 = 0.0f;
    if (cutoff > 0.0f && cutoff <= 90.0f && fn != GX_SP_OFF) {
        // The cosine at the edge of the cone. A cutoff of 60 gives cr = 0.5 and d = 0.25;
        // GX_SP_COS then yields -1, 2, 0, which is 1 on the axis and 0 at the edge.
        const float cr = gx::DetCos(cutoff * 3.14159265358979f / 180.0f);
        const float d = (1.0f - cr) * (1.0f - cr);
        switch (fn) {
            case GX_SP_FLAT: a0 = -1000.0f * cr, a1 = 1000.0f, a2 = 0.0f; break;
            case GX_SP_COS: a0 = -cr / (1.0f - cr), a1 = 1.0f / (1.0f - cr), a2 = 0.0f; break;
            case GX_SP_COS2: a0 = 0.0f, a1 = -cr / (1.0f - cr), a2 = 1.0f / (1.0f - cr); break;
            case GX_SP_SHARP: a0 = cr * (cr - 2.0f) / d, a1 = 2.0f / d, a2 = -1.0f / d; break;
            // Dark on the axis and at the edge, brightest between: at 60 degrees the factors are
            // -8, 24, -16, giving 0 at cosine 1 and 0.5, and 1 at 0.75.
            case GX_SP_RING1: a0 = -4.0f * cr / d, a1 = 4.0f * (1.0f + cr) / d, a2 = -4.0f / d; break;
            case GX_SP_RING2: a0 = 1.0f - 2.0f * cr * cr / d, a1 = 4.0f * cr / d, a2 = -2.0f / d; break;
            default: break;
        }
    }
    GXInitLightAttnA(l, a0, a1, a2);
}

// Picks the factors so that brightness falls to refBr at refDist. For 0.5 at 100, GX_DA_GENTLE
// gives k1 = 0.01, and 1 / (1 + 0.01 * 100) = 0.5.
void GXInitLightDistAttn(GXLightObj* l, float refDist, float refBr, GXDistAttnFn fn) {
    float k0 = 1.0f, k1 = 0.0f, k2 = 0.0f;
    if (refDist >= 0.0f && refBr > 0.0f && refBr < 1.0f) {
        switch (fn) {
            case GX_DA_GENTLE: k1 = (1.0f - refBr) / (refBr * refDist); break;
            case GX_DA_MEDIUM:
                // The linear and the squared term each supply half of the falloff at refDist.
                k1 = 0.5f * (1.0f - refBr) / (refBr * refDist);
                k2 = 0.5f * (1.0f - refBr) / (refBr * refDist * refDist);
                break;
            case GX_DA_STEEP: k2 = (1.0f - refBr) / (refBr * refDist * refDist); break;
            default: break;
        }
        // A refDist of 0 makes the divisions infinite; the light then gets no distance falloff.
        if (!std::isfinite(k1) || !std::isfinite(k2)) k1 = k2 = 0.0f;
    }
    GXInitLightAttnK(l, k0, k1, k2);
}

void GXLoadLightObjImm(const GXLightObj* l, GXLightID id) {
    for (int i = 0; i < 8; ++i) {
        // Light ids are single bits, so id 4 selects slot 2. Zero or several bits together match
        // no slot, and the call does nothing.
        if (id == (1u << i)) {
            Ctx().light.lights[i] = *l;
            Touch();
            return;
        }
    }
}
