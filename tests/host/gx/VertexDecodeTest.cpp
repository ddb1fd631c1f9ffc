// Vertex decoding: the direct float and byte-colour attributes that are
// read straight through, mixed with ones that take the general path.
#include <gtest/gtest.h>

#include <cstddef>
#include <cstring>
#include <vector>

#include "support/GXTestUtil.h"
#include "host/gx/VertexDecode.h"
#include "host/gx/sw/SwDecode.h"

namespace {

void PutF(std::vector<uint8_t>& b, float f) {
    uint32_t u;
    std::memcpy(&u, &f, 4);
    for (int s = 24; s >= 0; s -= 8) b.push_back(static_cast<uint8_t>(u >> s));
}

}  // namespace

TEST(GxVertexDecode, DirectAttributesOfEveryFormKeepTheirPlaceAndValues) {
    gx::CpState cp;
    cp.desc[GX_VA_PNMTXIDX] = GX_DIRECT;
    for (uint32_t a : {GX_VA_POS, GX_VA_NRM, GX_VA_CLR0, GX_VA_CLR1, GX_VA_TEX0, GX_VA_TEX1, GX_VA_TEX2})
        cp.desc[a] = GX_DIRECT;
    auto& f = cp.fmt[3];
    f[GX_VA_POS] = {GX_POS_XYZ, GX_F32, 0};
    f[GX_VA_NRM] = {GX_NRM_XYZ, GX_F32, 0};
    f[GX_VA_CLR0] = {GX_CLR_RGB, GX_RGB8, 0};   // three bytes
    f[GX_VA_CLR1] = {GX_CLR_RGB, GX_RGBX8, 0};  // four, the last ignored
    f[GX_VA_TEX0] = {GX_TEX_S, GX_F32, 0};
    f[GX_VA_TEX1] = {GX_TEX_ST, GX_F32, 0};
    f[GX_VA_TEX2] = {GX_TEX_ST, GX_S16, 8};  // general path between the fast ones
    std::vector<uint8_t> b;
    for (int i = 0; i < 3; ++i) {
        const float k = static_cast<float>(i);
        b.push_back(static_cast<uint8_t>(3 * i));
        PutF(b, 1.5f + k), PutF(b, -2.25f), PutF(b, 1e6f * k);
        PutF(b, 0.0f), PutF(b, -1.0f + k), PutF(b, 0.5f);
        b.insert(b.end(), {static_cast<uint8_t>(10 + i), 20, 30});
        b.insert(b.end(), {40, static_cast<uint8_t>(50 + i), 60, 99});
        PutF(b, 0.125f * k);
        PutF(b, -3.0f), PutF(b, 7.75f + k);
        b.insert(b.end(), {0xFF, 0x80, 0x01, static_cast<uint8_t>(i)});  // -128/256, (256 + i)/256
    }
    ASSERT_EQ(b.size(), size_t(3) * gx::VertexSize(cp, 3));
    gx::Vertex v[3];
    gx::DecodeVertices(cp, 3, b.data(), 3, v);
    for (int i = 0; i < 3; ++i) {
        const float k = static_cast<float>(i);
        SCOPED_TRACE(i);
        EXPECT_EQ(v[i].pnMtx, 3 * i);
        EXPECT_EQ(v[i].pos[0], 1.5f + k);
        EXPECT_EQ(v[i].pos[1], -2.25f);
        EXPECT_EQ(v[i].pos[2], 1e6f * k);
        EXPECT_EQ(v[i].nrm[1], -1.0f + k);
        EXPECT_EQ(v[i].nrm[2], 0.5f);
        EXPECT_EQ(v[i].clr[0].r, 10 + i);
        EXPECT_EQ(v[i].clr[0].b, 30);
        EXPECT_EQ(v[i].clr[0].a, 255);
        EXPECT_EQ(v[i].clr[1].g, 50 + i);
        EXPECT_EQ(v[i].clr[1].a, 255);
        EXPECT_EQ(v[i].tex[0][0], 0.125f * k);
        EXPECT_EQ(v[i].tex[0][1], 0.0f);
        EXPECT_EQ(v[i].tex[1][0], -3.0f);
        EXPECT_EQ(v[i].tex[1][1], 7.75f + k);
        EXPECT_EQ(v[i].tex[2][0], -128.0f / 256.0f);
        EXPECT_EQ(v[i].tex[2][1], (256.0f + k) / 256.0f);
    }
}

TEST(GxVertexDecode, ImmediateBatchesTakeTheAnnouncedCountWhateverIsSent) {
    gxtest::Reset2D();
    // Calls outside a batch are dropped.
    GXPosition3f32(1, 2, 3), GXColor4u8(1, 2, 3, 4), GXTexCoord2f32(0, 0);
    // Twice the vertices announced: the batch buffer grows, the first quad is drawn.
    GXBegin(GX_QUADS, GX_VTXFMT0, 4);
    for (int q = 0; q < 2; ++q) {
        const float x = 10.0f + 100.0f * q;
        const float xy[4][2] = {{x, 10}, {x + 20, 10}, {x + 20, 30}, {x, 30}};
        for (const auto& p : xy) GXPosition3f32(p[0], p[1], -0.5f), GXColor4u8(200, 100, 50, 255), GXTexCoord2f32(0, 0);
    }
    GXEnd();
    EXPECT_EQ(gxtest::Peek(15, 15).r, 200);
    EXPECT_EQ(gxtest::Peek(115, 15).r, 0);
    // Fewer than announced: the whole vertices sent are drawn.
    GXBegin(GX_QUADS, GX_VTXFMT0, 8);
    const float xy[4][2] = {{210, 10}, {230, 10}, {230, 30}, {210, 30}};
    for (const auto& p : xy) GXPosition3f32(p[0], p[1], -0.5f), GXColor4u8(10, 100, 50, 255), GXTexCoord2f32(0, 0);
    GXPosition3f32(300, 10, -0.5f);
    GXEnd();
    EXPECT_EQ(gxtest::Peek(215, 15).r, 10);
}

// Formats of direct floats, byte colours and matrix indices are read
// attribute by attribute over the batch; every byte of every vertex must be
// what the one-vertex reader gives. Formats it cannot read are left to that
// reader untouched.
TEST(GxVertexDecode, DirectBatchesMatchTheGeneralReader) {
    struct Form {
        bool pnIdx, texIdx, nrm, clr1, tex1S;
        uint8_t clr0Type;
    };
    const Form forms[] = {
        {false, false, true, false, false, GX_RGBA8}, {true, true, true, true, true, GX_RGB8},
        {true, false, false, true, false, GX_RGBX8},  {false, true, true, false, true, GX_RGBA8},
    };
    uint32_t seed = 5;
    auto byte = [&]() {
        seed = seed * 1664525u + 1013904223u;
        return static_cast<uint8_t>(seed >> 24);
    };
    for (const Form& fm : forms) {
        gx::CpState cp;
        if (fm.pnIdx) cp.desc[GX_VA_PNMTXIDX] = GX_DIRECT;
        if (fm.texIdx) cp.desc[GX_VA_TEX0MTXIDX + 1] = GX_DIRECT;
        cp.desc[GX_VA_POS] = cp.desc[GX_VA_CLR0] = cp.desc[GX_VA_TEX0] = cp.desc[GX_VA_TEX1] = GX_DIRECT;
        if (fm.nrm) cp.desc[GX_VA_NRM] = GX_DIRECT;
        if (fm.clr1) cp.desc[GX_VA_CLR1] = GX_DIRECT;
        auto& f = cp.fmt[5];
        f[GX_VA_POS] = {GX_POS_XYZ, GX_F32, 0};
        f[GX_VA_NRM] = {GX_NRM_XYZ, GX_F32, 0};
        f[GX_VA_CLR0] = {GX_CLR_RGBA, fm.clr0Type, 0};
        f[GX_VA_CLR1] = {GX_CLR_RGBA, GX_RGBA8, 0};
        f[GX_VA_TEX0] = {GX_TEX_ST, GX_F32, 0};
        f[GX_VA_TEX1] = {static_cast<uint8_t>(fm.tex1S ? GX_TEX_S : GX_TEX_ST), GX_F32, 0};
        const uint32_t n = 37, size = gx::VertexSize(cp, 5);
        std::vector<uint8_t> b(size_t(n) * size);
        for (uint8_t& x : b) x = byte();  // any bits, NaNs included
        std::vector<gx::Vertex> a(n), g(n);
        std::memset(a.data(), 0xAB, n * sizeof(gx::Vertex));
        std::memset(g.data(), 0xAB, n * sizeof(gx::Vertex));
        ASSERT_TRUE(gx::DecodeDirect(cp, 5, b.data(), n, a.data()));
        gx::DecodeGeneral(cp, 5, b.data(), n, g.data());
        const size_t used = offsetof(gx::Vertex, texMtx) + sizeof a[0].texMtx;  // padding aside
        for (uint32_t i = 0; i < n; ++i) EXPECT_EQ(0, std::memcmp(&a[i], &g[i], used)) << "vertex " << i;
    }
    // Indexed and scaled integer attributes are not read by the batch form.
    gx::CpState cp;
    cp.desc[GX_VA_POS] = GX_INDEX8;
    cp.fmt[0][GX_VA_POS] = {GX_POS_XYZ, GX_F32, 0};
    gx::Vertex v;
    const uint8_t idx = 0;
    EXPECT_FALSE(gx::DecodeDirect(cp, 0, &idx, 1, &v));
    cp.desc[GX_VA_POS] = GX_DIRECT;
    cp.fmt[0][GX_VA_POS] = {GX_POS_XYZ, GX_S16, 4};
    EXPECT_FALSE(gx::DecodeDirect(cp, 0, &idx, 1, &v));
}

// Indexed and scaled attributes are read a column at a time, with what the
// one-vertex reader gives: every component type, 8- and 16-bit indices
// (some past their array's end, one attribute without an array), positions
// of two components, coordinates of one and 16- and 24-bit colours.
TEST(GxVertexDecode, IndexedAndScaledBatchesMatchTheGeneralReader) {
    struct Form {
        uint8_t posDesc, posType, posFrac, posCnt;
        uint8_t nrmDesc, nrmType;
        uint8_t clrDesc, clrType;
        uint8_t texDesc, texType, texFrac, texCnt;
        bool pnIdx;
    };
    const Form forms[] = {
        {GX_INDEX16, GX_S16, 6, GX_POS_XYZ, GX_INDEX8, GX_S8, GX_INDEX16, GX_RGB565, GX_INDEX16, GX_S16, 10, GX_TEX_ST, true},
        {GX_DIRECT, GX_U8, 2, GX_POS_XY, GX_NONE, GX_F32, GX_DIRECT, GX_RGBA4, GX_INDEX8, GX_U16, 15, GX_TEX_S, false},
        {GX_INDEX8, GX_F32, 0, GX_POS_XYZ, GX_INDEX16, GX_S16, GX_INDEX8, GX_RGBA6, GX_DIRECT, GX_S8, 3, GX_TEX_ST, false},
        {GX_DIRECT, GX_U16, 0, GX_POS_XYZ, GX_DIRECT, GX_U8, GX_INDEX16, GX_RGBA8, GX_INDEX16, GX_F32, 0, GX_TEX_ST, true},
    };
    uint32_t seed = 11;
    auto byte = [&]() {
        seed = seed * 1664525u + 1013904223u;
        return static_cast<uint8_t>(seed >> 24);
    };
    std::vector<uint8_t> arrays[4];
    for (auto& arr : arrays) {
        arr.resize(600);
        for (uint8_t& x : arr) x = byte();
    }
    for (const Form& fm : forms) {
        gx::CpState cp;
        if (fm.pnIdx) cp.desc[GX_VA_PNMTXIDX] = GX_DIRECT;
        cp.desc[GX_VA_POS] = fm.posDesc;
        cp.desc[GX_VA_NRM] = fm.nrmDesc;
        cp.desc[GX_VA_CLR0] = fm.clrDesc;
        cp.desc[GX_VA_TEX0] = fm.texDesc;
        cp.desc[GX_VA_TEX1] = GX_INDEX8;  // no array: reads as zeros
        auto& f = cp.fmt[2];
        f[GX_VA_POS] = {fm.posCnt, fm.posType, fm.posFrac};
        f[GX_VA_NRM] = {GX_NRM_XYZ, fm.nrmType, 0};
        f[GX_VA_CLR0] = {GX_CLR_RGBA, fm.clrType, 0};
        f[GX_VA_TEX0] = {fm.texCnt, fm.texType, fm.texFrac};
        f[GX_VA_TEX1] = {GX_TEX_ST, GX_S16, 4};
        const uint32_t attrs[4] = {GX_VA_POS, GX_VA_NRM, GX_VA_CLR0, GX_VA_TEX0};
        for (int k = 0; k < 4; ++k) {
            // Strides wider than the data; sizes cut short of the largest index.
            cp.arrayBase[attrs[k]] = arrays[k].data();
            cp.arrayStride[attrs[k]] = 14;
            cp.arraySize[attrs[k]] = 14 * 30;
        }
        const uint32_t n = 41, size = gx::VertexSize(cp, 2);
        std::vector<uint8_t> b(size_t(n) * size);
        // Bytes of 0-39, every other one 0: most 16-bit indices are within
        // their arrays, some of either size are past the end.
        for (uint8_t& x : b) x = (byte() & 1) ? 0 : byte() % 40;
        std::vector<gx::Vertex> a(n), g(n);
        std::memset(a.data(), 0xAB, n * sizeof(gx::Vertex));
        std::memset(g.data(), 0xAB, n * sizeof(gx::Vertex));
        ASSERT_TRUE(gx::DecodeColumns(cp, 2, b.data(), n, a.data()));
        gx::DecodeGeneral(cp, 2, b.data(), n, g.data());
        const size_t used = offsetof(gx::Vertex, texMtx) + sizeof a[0].texMtx;
        for (uint32_t i = 0; i < n; ++i) EXPECT_EQ(0, std::memcmp(&a[i], &g[i], used)) << "vertex " << i;
    }
    // Normals with binormal and tangent are left to the one-vertex reader.
    gx::CpState cp;
    cp.desc[GX_VA_POS] = cp.desc[GX_VA_NRM] = GX_DIRECT;
    cp.nbt = true;
    gx::Vertex v;
    const uint8_t none[64] = {};
    EXPECT_FALSE(gx::DecodeColumns(cp, 0, none, 1, &v));
}
