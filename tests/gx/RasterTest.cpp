// Coverage, culling, scissor and primitive assembly on small exact scenes.
#include "GXTestUtil.h"

using namespace gxtest;

namespace {

// These tests draw small scenes through the GX calls and read pixels back with Peek, or depth with
// PeekZ, comparing them with values worked out by hand. Each scene starts with Reset2D, then sets
// only the state it examines before emitting vertices, directly or through Quad. The last test
// instead compares whole frame buffer images made with different thread counts.
const GXColor kRed{255, 0, 0, 255};
const GXColor kBlack{0, 0, 0, 0};

}  // namespace

// The quad holds centres 2.5 to 5.5 across and 3.5 to 4.5 down, so columns 2–5 and rows 3–4 are
// red; the right and bottom bounds are exclusive.
TEST(GxRaster, QuadCoversExactlyThePixelsWhoseCentresItContains) {
    Reset2D();
    Quad(2, 3, 6, 5, kRed);
    for (int y = 0; y < 8; ++y)
        for (int x = 0; x < 8; ++x) {
            const bool in = x >= 2 && x < 6 && y >= 3 && y < 5;
            EXPECT_EQ(Peek(x, y), in ? kRed : kBlack) << x << "," << y;
        }
}

TEST(GxRaster, SharedEdgesAreDrawnOnceWithBlending) {
    Reset2D();
    // Adding source to destination exposes both faults: a pixel drawn twice reads 200, and one
    // missed reads 0. With a 5×5 quad either diagonal runs exactly through pixel centres, the
    // hardest case for the tie rule.
    GXSetBlendMode(GX_BM_BLEND, GX_BL_ONE, GX_BL_ONE, GX_LO_COPY);
    const GXColor c{100, 0, 0, 255};
    // Two triangles of one quad share a diagonal; two quads share an edge.
    Quad(0, 0, 5, 5, c);
    Quad(5, 0, 10, 5, c);
    for (int y = 0; y < 5; ++y)
        for (int x = 0; x < 10; ++x) EXPECT_EQ(Peek(x, y).r, 100) << x << "," << y;
    EXPECT_EQ(Peek(10, 0).r, 0);
}

TEST(GxRaster, CullingFollowsScreenWinding) {
    struct Case {
        GXCullMode mode;
        bool clockwiseDrawn, counterDrawn;
    };
    const Case cases[] = {
        {GX_CULL_NONE, true, true},
        {GX_CULL_BACK, true, false},
        {GX_CULL_FRONT, false, true},
        {GX_CULL_ALL, false, false},
    };
    for (const Case& c : cases) {
        Reset2D();
        GXSetCullMode(c.mode);
        Quad(0, 0, 4, 4, kRed);       // clockwise on screen: front
        // Giving the right side first reverses the winding but still covers columns 8–11, so pixel
        // 9 tests it.
        Quad(12, 0, 8, 4, kRed);      // mirrored: counter-clockwise, back
        EXPECT_EQ(Peek(1, 1) == kRed, c.clockwiseDrawn) << c.mode;
        EXPECT_EQ(Peek(9, 1) == kRed, c.counterDrawn) << c.mode;
    }
}

TEST(GxRaster, ScissorLimitsDrawing) {
    Reset2D();
    // Arguments are left, top, width and height: only columns 2–4 of row 2 stay drawable.
    GXSetScissor(2, 2, 3, 1);
    Quad(0, 0, 8, 8, kRed);
    EXPECT_EQ(Peek(2, 2), kRed);
    EXPECT_EQ(Peek(4, 2), kRed);
    EXPECT_EQ(Peek(5, 2), kBlack);
    EXPECT_EQ(Peek(2, 3), kBlack);
    EXPECT_EQ(Peek(1, 2), kBlack);
}

TEST(GxRaster, StripsFansAndTrianglesAssembleTheSameSquare) {
    const GXPrimitive prims[] = {GX_TRIANGLESTRIP, GX_TRIANGLEFAN, GX_TRIANGLES};
    for (GXPrimitive prim : prims) {
        Reset2D();
        GXSetCullMode(GX_CULL_BACK);  // every triangle must come out front-facing
        // Taken in plain order, the strip's second triangle (4,0), (0,4), (4,4) winds opposite to
        // the first. Assembly has to flip every other triangle, or back-face culling would leave
        // half the square black.
        const float strip[4][2] = {{0, 0}, {4, 0}, {0, 4}, {4, 4}};
        const float fan[4][2] = {{0, 0}, {4, 0}, {4, 4}, {0, 4}};
        const float tris[6][2] = {{0, 0}, {4, 0}, {4, 4}, {0, 0}, {4, 4}, {0, 4}};
        const float(*v)[2] = prim == GX_TRIANGLESTRIP ? strip : (prim == GX_TRIANGLEFAN ? fan : tris);
        const int n = prim == GX_TRIANGLES ? 6 : 4;
        GXBegin(prim, GX_VTXFMT0, static_cast<uint16_t>(n));
        for (int i = 0; i < n; ++i) GXPosition3f32(v[i][0], v[i][1], -0.5f), GXColor4u8(255, 0, 0, 255),
                                    GXTexCoord2f32(0, 0);
        GXEnd();
        for (int y = 0; y < 4; ++y)
            for (int x = 0; x < 4; ++x) EXPECT_EQ(Peek(x, y), kRed) << prim << " " << x << "," << y;
        EXPECT_EQ(Peek(4, 4), kBlack);
    }
}

TEST(GxRaster, LinesAndPointsHaveTheirWidth) {
    Reset2D();
    GXSetLineWidth(6, 0);  // one pixel
    GXSetPointSize(12, 0);  // two pixels
    GXBegin(GX_LINES, GX_VTXFMT0, 2);
    // Centred on y = 2.5, a one-pixel line fills just row 2.
    GXPosition3f32(0, 2.5f, -0.5f), GXColor4u8(255, 0, 0, 255), GXTexCoord2f32(0, 0);
    GXPosition3f32(8, 2.5f, -0.5f), GXColor4u8(255, 0, 0, 255), GXTexCoord2f32(0, 0);
    GXEnd();
    GXBegin(GX_POINTS, GX_VTXFMT0, 1);
    // Two pixels wide around 20, the point spans 19 to 21, so pixel 21 is outside.
    GXPosition3f32(20, 20, -0.5f), GXColor4u8(0, 255, 0, 255), GXTexCoord2f32(0, 0);
    GXEnd();
    for (int x = 0; x < 8; ++x) EXPECT_EQ(Peek(x, 2), kRed) << x;
    EXPECT_EQ(Peek(3, 1), kBlack);
    EXPECT_EQ(Peek(3, 3), kBlack);
    EXPECT_EQ(Peek(19, 19).g, 255);
    EXPECT_EQ(Peek(20, 20).g, 255);
    EXPECT_EQ(Peek(21, 20).g, 0);
}

TEST(GxRaster, PerspectiveQuadIsClippedAtTheNearPlane) {
    Reset2D();
    // 90° perspective, near 1, far 100.
    const float n = 1, f = 100;
    Mtx44 p = {};
    p[0][0] = 1, p[1][1] = 1;
    // Depth after the divide runs from -1 at z = -1 to 0 at z = -100, with w = -z.
    p[2][2] = -n / (f - n), p[2][3] = -(f * n) / (f - n);
    p[3][2] = -1;
    GXSetProjection(p, GX_PERSPECTIVE);
    GXSetViewport(0, 0, 64, 64, 0, 1);
    GXSetZMode(GX_TRUE, GX_LEQUAL, GX_TRUE);
    // A floor from behind the camera to far away: must not blow up, must fill
    // the lower half of the viewport.
    GXBegin(GX_QUADS, GX_VTXFMT0, 4);
    // At z = 5, w is -5, so these corners cannot be divided and the floor must be cut at z = -1,
    // which lands on the viewport's bottom edge. The far edge projects to about y = 32.4, just
    // below the middle.
    GXPosition3f32(-50, -1, 5), GXColor4u8(255, 0, 0, 255), GXTexCoord2f32(0, 0);
    GXPosition3f32(50, -1, 5), GXColor4u8(255, 0, 0, 255), GXTexCoord2f32(0, 0);
    GXPosition3f32(50, -1, -90), GXColor4u8(255, 0, 0, 255), GXTexCoord2f32(0, 0);
    GXPosition3f32(-50, -1, -90), GXColor4u8(255, 0, 0, 255), GXTexCoord2f32(0, 0);
    GXEnd();
    EXPECT_EQ(Peek(32, 60), kRed);
    EXPECT_EQ(Peek(32, 10), kBlack);
    EXPECT_LT(PeekZ(32, 63), PeekZ(32, 34));  // nearer rows have smaller depth
}

TEST(GxRaster, OutputIsTheSameForAnyThreadCount) {
    std::vector<uint32_t> ref;
    for (int threads : {1, 3, 4}) {
        Reset2D();
        GXHostSetThreads(threads);
        // This blend depends on drawing order, and some quads overlap (number 17 at (29, 21)
        // covers part of number 0), so threads finishing out of order would change the image.
        GXSetBlendMode(GX_BM_BLEND, GX_BL_SRCALPHA, GX_BL_INVSRCALPHA, GX_LO_COPY);
        for (int i = 0; i < 40; ++i) {
            const float x = static_cast<float>((i * 37) % 600), y = static_cast<float>((i * 53) % 440);
            Quad(x, y, x + 41.3f, y + 29.7f,
                 GXColor{static_cast<uint8_t>(i * 6), static_cast<uint8_t>(255 - i * 5), 90, 128});
        }
        // Copied because the next pass draws into the same buffer; the single-threaded pass comes
        // first and becomes the reference.
        std::vector<uint32_t> img(GXHostEfbColor(), GXHostEfbColor() + 640 * 480);
        if (ref.empty())
            ref = img;
        else
            EXPECT_TRUE(img == ref) << threads;
    }
    // The thread count outlives the loop, so it is set back to one for whatever runs next.
    GXHostSetThreads(1);
}
