#pragma once
// What the GPU benchmarks' perspective scenes share: the view (near 1,
// far 1000, 4:3) and the direct vertex format of lit, textured triangles
// (format 1: position, normal, colour, texture coordinate).
#include "host/gx/GX.h"

inline void BenchPerspective() {
    Mtx44 p = {};
    const float n = 1.0f, f = 1000.0f;
    p[0][0] = 1.0f, p[1][1] = 1.3333f, p[2][2] = -n / (f - n), p[2][3] = -(f * n) / (f - n), p[3][2] = -1.0f;
    GXSetProjection(p, GX_PERSPECTIVE);
}

inline void LitVertexFormat() {
    GXClearVtxDesc();
    GXSetVtxDesc(GX_VA_POS, GX_DIRECT);
    GXSetVtxDesc(GX_VA_NRM, GX_DIRECT);
    GXSetVtxDesc(GX_VA_CLR0, GX_DIRECT);
    GXSetVtxDesc(GX_VA_TEX0, GX_DIRECT);
    GXSetVtxAttrFmt(GX_VTXFMT1, GX_VA_POS, GX_POS_XYZ, GX_F32, 0);
    GXSetVtxAttrFmt(GX_VTXFMT1, GX_VA_NRM, GX_NRM_XYZ, GX_F32, 0);
    GXSetVtxAttrFmt(GX_VTXFMT1, GX_VA_CLR0, GX_CLR_RGBA, GX_RGBA8, 0);
    GXSetVtxAttrFmt(GX_VTXFMT1, GX_VA_TEX0, GX_TEX_ST, GX_F32, 0);
}
