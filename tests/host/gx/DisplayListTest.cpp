// Display lists: indexed big-endian arrays, the packed descriptor, skipped
// register loads, per-vertex matrices, and malformed lists.
#include <vector>

#include "support/GXTestUtil.h"

using namespace gxtest;

namespace {

struct ListBuilder {
    std::vector<uint8_t> b;
    void U8(uint32_t v) { b.push_back(static_cast<uint8_t>(v)); }
    void U16(uint32_t v) { U8(v >> 8), U8(v); }
    void U32(uint32_t v) { U16(v >> 16), U16(v); }
};

// Big-endian s16 positions (x, y, z) with no fraction bits and RGBA8 colours.
const uint8_t kPositions[] = {
    0x00, 0x00, 0x00, 0x00, 0xFF, 0xFF,  // (0, 0, -1)
    0x00, 0x04, 0x00, 0x00, 0xFF, 0xFF,  // (4, 0, -1)
    0x00, 0x04, 0x00, 0x04, 0xFF, 0xFF,  // (4, 4, -1)
    0x00, 0x00, 0x00, 0x04, 0xFF, 0xFF,  // (0, 4, -1)
};
const uint8_t kColours[] = {255, 0, 0, 255, 0, 0, 255, 255};

void SetUpIndexed() {
    Reset2D();
    GXSetVtxDescPacked(0xC8);  // position: 8-bit index; colour 0: 16-bit index
    GXSetVtxAttrFmt(GX_VTXFMT1, GX_VA_POS, GX_POS_XYZ, GX_S16, 0);
    GXSetVtxAttrFmt(GX_VTXFMT1, GX_VA_CLR0, GX_CLR_RGBA, GX_RGBA8, 0);
    GXSetArray(GX_VA_POS, kPositions, 6);
    GXSetArraySize(GX_VA_POS, sizeof kPositions);
    GXSetArray(GX_VA_CLR0, kColours, 4);
    GXSetArraySize(GX_VA_CLR0, sizeof kColours);
}

void Quad(ListBuilder& l, uint32_t colour) {
    l.U8(0x80 | GX_VTXFMT1);  // quads
    l.U16(4);
    for (uint32_t i = 0; i < 4; ++i) l.U8(i), l.U16(colour);
}

}  // namespace

TEST(GxDisplayList, DrawsIndexedQuadsAndSkipsRegisterLoads) {
    SetUpIndexed();
    ListBuilder l;
    l.U8(0x00);                           // NOP
    l.U8(0x08), l.U8(0x50), l.U32(0);     // command-processor register
    l.U8(0x10), l.U16(1), l.U16(0x1000);  // two transform-unit words
    l.U32(0), l.U32(0);
    l.U8(0x61), l.U32(0x41000000);        // pixel-engine register
    l.U8(0x48);                           // vertex-cache invalidate
    Quad(l, 1);
    GXCallDisplayList(l.b.data(), static_cast<uint32_t>(l.b.size()));
    EXPECT_EQ(Peek(0, 0), (GXColor{0, 0, 255, 255}));
    EXPECT_EQ(Peek(3, 3), (GXColor{0, 0, 255, 255}));
    EXPECT_EQ(Peek(4, 4), (GXColor{0, 0, 0, 0}));
}

TEST(GxDisplayList, MalformedListsStopWithoutReadingPastTheEnd) {
    SetUpIndexed();
    ListBuilder full;
    Quad(full, 0);
    // Every truncation of the draw command draws nothing.
    for (size_t n = 1; n < full.b.size(); ++n) {
        std::vector<uint8_t> cut(full.b.begin(), full.b.begin() + static_cast<long>(n));
        GXCallDisplayList(cut.data(), static_cast<uint32_t>(cut.size()));
    }
    EXPECT_EQ(Peek(1, 1), (GXColor{0, 0, 0, 0}));
    // An unknown command ends the list: the quad after it is not drawn.
    ListBuilder bad;
    bad.U8(0x77);
    Quad(bad, 0);
    GXCallDisplayList(bad.b.data(), static_cast<uint32_t>(bad.b.size()));
    EXPECT_EQ(Peek(1, 1), (GXColor{0, 0, 0, 0}));
    // A transform load whose length runs past the end stops the list.
    ListBuilder longLoad;
    longLoad.U8(0x10), longLoad.U16(0xFFFF), longLoad.U16(0);
    GXCallDisplayList(longLoad.b.data(), static_cast<uint32_t>(longLoad.b.size()));
    // An index beyond a sized array reads zeros instead of memory past it.
    ListBuilder far;
    far.U8(0x80 | GX_VTXFMT1), far.U16(4);
    for (uint32_t i = 0; i < 4; ++i) far.U8(200), far.U16(0);
    GXCallDisplayList(far.b.data(), static_cast<uint32_t>(far.b.size()));
    EXPECT_EQ(Peek(1, 1), (GXColor{0, 0, 0, 0}));
}

TEST(GxDisplayList, PerVertexMatrixIndexSelectsThePositionMatrix) {
    SetUpIndexed();
    GXSetVtxDescPacked(0xC8 | 1);  // plus a direct matrix index
    Mtx shift = {{1, 0, 0, 8}, {0, 1, 0, 0}, {0, 0, 1, 0}};
    GXLoadPosMtxImm(shift, GX_PNMTX1);
    ListBuilder l;
    l.U8(0x80 | GX_VTXFMT1), l.U16(4);
    for (uint32_t i = 0; i < 4; ++i) l.U8(GX_PNMTX1), l.U8(i), l.U16(0);
    GXCallDisplayList(l.b.data(), static_cast<uint32_t>(l.b.size()));
    EXPECT_EQ(Peek(1, 1), (GXColor{0, 0, 0, 0}));
    EXPECT_EQ(Peek(9, 1), (GXColor{255, 0, 0, 255}));
}

TEST(GxDisplayList, ImmediateFractionalFormats) {
    Reset2D();
    GXClearVtxDesc();
    GXSetVtxDesc(GX_VA_POS, GX_DIRECT);
    GXSetVtxDesc(GX_VA_CLR0, GX_DIRECT);
    GXSetVtxAttrFmt(GX_VTXFMT2, GX_VA_POS, GX_POS_XY, GX_U8, 1);  // half-pixel units, z = 0
    GXSetVtxAttrFmt(GX_VTXFMT2, GX_VA_CLR0, GX_CLR_RGB, GX_RGB565, 0);
    const uint8_t xy[4][2] = {{0, 0}, {8, 0}, {8, 8}, {0, 8}};
    GXBegin(GX_QUADS, GX_VTXFMT2, 4);
    for (const auto& p : xy) {
        GXPosition1x8(p[0]), GXPosition1x8(p[1]);  // raw bytes of an XY u8 position
        GXColor1u16(0x07E0);
    }
    GXEnd();
    EXPECT_EQ(Peek(3, 3), (GXColor{0, 255, 0, 255}));
    EXPECT_EQ(Peek(4, 4), (GXColor{0, 0, 0, 0}));
}

TEST(GxDisplayList, ImmediateDrawUsesOnlyTheVerticesSent) {
    Reset2D();
    // Six vertices declared, four sent (the second triangle is incomplete).
    GXBegin(GX_TRIANGLES, GX_VTXFMT0, 6);
    const float xy[4][2] = {{0, 0}, {4, 0}, {0, 4}, {8, 8}};
    for (const auto& p : xy) GXPosition3f32(p[0], p[1], -0.5f), GXColor4u8(255, 0, 0, 255), GXTexCoord2f32(0, 0);
    GXPosition3f32(8, 0, -0.5f);  // half a vertex
    GXEnd();
    EXPECT_EQ(Peek(1, 1), (GXColor{255, 0, 0, 255}));
    EXPECT_EQ(Peek(7, 2), (GXColor{0, 0, 0, 0}));
    // More vertices than declared: the extra ones are ignored.
    GXBegin(GX_TRIANGLES, GX_VTXFMT0, 3);
    const float more[6][2] = {{10, 0}, {14, 0}, {10, 4}, {20, 0}, {24, 0}, {20, 4}};
    for (const auto& p : more) GXPosition3f32(p[0], p[1], -0.5f), GXColor4u8(0, 255, 0, 255), GXTexCoord2f32(0, 0);
    GXEnd();
    EXPECT_EQ(Peek(11, 1), (GXColor{0, 255, 0, 255}));
    EXPECT_EQ(Peek(21, 1), (GXColor{0, 0, 0, 0}));
}
