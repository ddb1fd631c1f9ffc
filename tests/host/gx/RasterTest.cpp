// Coverage, culling, scissor and primitive assembly on small exact scenes.
#include <sched.h>

#include <cmath>
#include <limits>

#include "support/GXTestUtil.h"
#include "host/gx/sw/SwBackend.h"
#include "host/gx/sw/SwControls.h"

using namespace gxtest;

namespace {

// Colours are compared with alpha included, so a pixel counts as drawn only when all four channels
// match this value.
const GXColor kRed{255, 0, 0, 255};
// The tests expect this in a pixel that nothing has drawn. Its alpha is 0, unlike the opaque
// colours drawn below.
const GXColor kBlack{0, 0, 0, 0};

}  // namespace

// A pixel belongs to the quad when its centre lies inside. Pixel 2 has its centre at 2.5 and is
// in, while pixel 6 has its centre at 6.5 and is past the right edge at 6. The loops run to 8 so
// that the border on each side is checked as well as the interior.
TEST(GxRaster, QuadCoversExactlyThePixelsWhoseCentresItContains) {
    Reset2D();
    Quad(2, 3, 6, 5, kRed);
    for (int y = 0; y < 8; ++y)
        for (int x = 0; x < 8; ++x) {
            const bool in = x >= 2 && x < 6 && y >= 3 && y < 5;
            EXPECT_EQ(Peek(x, y), in ? kRed : kBlack) << x << "," << y;
        }
}

// Adding source and destination makes the red channel count how often a pixel was drawn. Missed
// pixels read 0, pixels drawn once read 100 and pixels drawn twice read 200. The value 100 is low
// enough that a second draw shows without saturating.
TEST(GxRaster, SharedEdgesAreDrawnOnceWithBlending) {
    Reset2D();
    GXSetBlendMode(GX_BM_BLEND, GX_BL_ONE, GX_BL_ONE, GX_LO_COPY);
    const GXColor c{100, 0, 0, 255};
    // Two triangles of one quad share a diagonal; two quads share an edge.
    Quad(0, 0, 5, 5, c);
    Quad(5, 0, 10, 5, c);
    for (int y = 0; y < 5; ++y)
        for (int x = 0; x < 10; ++x) EXPECT_EQ(Peek(x, y).r, 100) << x << "," << y;
    // The second quad ends at x 10, so the pixel whose centre is at 10.5 must stay untouched.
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
    // Each mode starts from a fresh screen, because a quad left over from the mode before would
    // read as drawn.
    for (const Case& c : cases) {
        Reset2D();
        GXSetCullMode(c.mode);
        Quad(0, 0, 4, 4, kRed);       // clockwise on screen: front
        // Giving the larger x first reverses the winding but covers the same kind of area, here
        // columns 8 to 11. The probe at column 9 therefore sees only this quad, and the probe at
        // column 1 sees only the first.
        Quad(12, 0, 8, 4, kRed);      // mirrored: counter-clockwise, back
        EXPECT_EQ(Peek(1, 1) == kRed, c.clockwiseDrawn) << c.mode;
        EXPECT_EQ(Peek(9, 1) == kRed, c.counterDrawn) << c.mode;
    }
}

TEST(GxRaster, ScissorLimitsDrawing) {
    Reset2D();
    // The arguments are left, top, width and height, so this leaves columns 2 to 4 of row 2. The
    // probes below take both end pixels of that row and their neighbours to the left, to the right
    // and below.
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
        // The second triangle of a strip uses vertices 1, 2 and 3, here (4,0), (0,4), (4,4), which
        // wind the opposite way from the first. Assembly has to turn every second triangle round,
        // or back-face culling would remove the lower right half of the square.
        const float strip[4][2] = {{0, 0}, {4, 0}, {0, 4}, {4, 4}};
        // The fan goes round the square from its first corner, so both triangles already wind the
        // same way. The separate triangles below repeat exactly the two that this fan yields.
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
    // Line widths and point sizes are given in sixths of a pixel.
    GXSetLineWidth(6, 0);  // one pixel
    GXSetPointSize(12, 0);  // two pixels
    GXBegin(GX_LINES, GX_VTXFMT0, 2);
    // The line runs through the centres of row 2. With a width of one pixel it spans y 2 to 3 and
    // takes in neither row 1 nor row 3.
    GXPosition3f32(0, 2.5f, -0.5f), GXColor4u8(255, 0, 0, 255), GXTexCoord2f32(0, 0);
    GXPosition3f32(8, 2.5f, -0.5f), GXColor4u8(255, 0, 0, 255), GXTexCoord2f32(0, 0);
    GXEnd();
    GXBegin(GX_POINTS, GX_VTXFMT0, 1);
    // A two pixel point centred on (20,20) spans 19 to 21 both ways. It covers the centres at 19.5
    // and 20.5 but not the one at 21.5, which is why column 21 must show no green.
    GXPosition3f32(20, 20, -0.5f), GXColor4u8(0, 255, 0, 255), GXTexCoord2f32(0, 0);
    GXEnd();
    for (int x = 0; x < 8; ++x) EXPECT_EQ(Peek(x, 2), kRed) << x;
    EXPECT_EQ(Peek(3, 1), kBlack);
    EXPECT_EQ(Peek(3, 3), kBlack);
    EXPECT_EQ(Peek(19, 19).g, 255);
    EXPECT_EQ(Peek(20, 20).g, 255);
    EXPECT_EQ(Peek(21, 20).g, 0);
}

// Corrupt input: positions far beyond the screen (up to the float range,
// and not numbers) on every primitive kind, and a viewport of absurd size.
// Lines keep their part on screen and points off it draw nothing; nothing
// reaches the edge arithmetic out of range (the sanitizers check the
// integer overflow), and a triangle with far corners covers its part on
// screen.
TEST(GxRaster, FarAwayCoordinatesAreClippedBeforeSetUp) {
    const float kInf = std::numeric_limits<float>::infinity();
    const float kNaN = std::numeric_limits<float>::quiet_NaN();
    // The comma operator keeps the calls in the order position, colour, texture coordinate, which
    // is the order in which the attributes of a vertex have to be sent.
    auto vertex = [](float x, float y, GXColor c) {
        GXPosition3f32(x, y, -0.5f), GXColor4u8(c.r, c.g, c.b, c.a), GXTexCoord2f32(0, 0);
    };
    // The same expectations hold with the fast paths on and off, so both routes through clipping
    // are checked against fixed pixels and not only against each other.
    for (bool fast : {true, false}) {
        Reset2D();
        GXHostSetFastPaths(fast);
        GXSetLineWidth(6, 0);   // one pixel
        GXSetPointSize(12, 0);  // two pixels
        // Each line has a row or column of its own, so the probes can tell them apart. The last
        // one is almost flat on screen: its ends are equally far to the left and right, so it
        // passes x 0 halfway down, near y 50.25, clear of the rows probed below.
        const struct {
            float x0, y0, x1, y1;
        } lines[] = {{10, 40.5f, 1e30f, 40.5f},       {-3e38f, 60.5f, 3e38f, 60.5f}, {1e30f, 80.5f, 2e30f, 80.5f},
                     {5.5f, -1e25f, 5.5f, 1e25f},     {kInf, 90.5f, 20, 90.5f},      {kNaN, 95.5f, 20, 95.5f},
                     {-1e30f, 100.5f, 1e30f, 1e-30f}};
        // The vertex count has to equal the number of vertices sent before GXEnd. Taking it from
        // the table, two for each line, keeps them in step when a line is added.
        GXBegin(GX_LINES, GX_VTXFMT0, 2 * std::size(lines));
        for (const auto& l : lines) vertex(l.x0, l.y0, kRed), vertex(l.x1, l.y1, kRed);
        GXEnd();
        const float points[][2] = {{1e30f, 5}, {-1e35f, -1e35f}, {kInf, 7}, {kNaN, 9}, {300, 300}};
        GXBegin(GX_POINTS, GX_VTXFMT0, std::size(points));
        for (const auto& p : points) vertex(p[0], p[1], GXColor{0, 255, 0, 255});
        GXEnd();
        GXBegin(GX_TRIANGLES, GX_VTXFMT0, 9);
        // The two long edges leave (400,300) to the right and downwards, and the third edge lies
        // far off screen. On screen the triangle is therefore the whole rectangle from (400,300)
        // to the bottom right corner, as the four corner probes below expect.
        vertex(400, 300, GXColor{0, 0, 255, 255}), vertex(1e30f, 300, GXColor{0, 0, 255, 255}),
            vertex(400, 1e30f, GXColor{0, 0, 255, 255});
        vertex(kInf, 0, kRed), vertex(kNaN, 1, kRed), vertex(0, 3e38f, kRed);
        // All three corners have negative y, so however wide this triangle is, it lies wholly
        // above the screen.
        vertex(-3e38f, -3e38f, kRed), vertex(3e38f, -3e38f, kRed), vertex(0, -1e30f, kRed);
        GXEnd();

        // The first line starts at x 10 and runs off to the right. Clipping its far end must not
        // move its near end, so column 9 stays black and column 10 is red.
        EXPECT_EQ(Peek(9, 40), kBlack);
        for (int x : {10, 320, 639}) EXPECT_EQ(Peek(x, 40), kRed) << x;
        for (int x : {0, 320, 639}) EXPECT_EQ(Peek(x, 60), kRed) << x;
        for (int x : {0, 639}) EXPECT_EQ(Peek(x, 80), kBlack) << x;
        // The vertical line at x 5.5 has both ends far off screen and must still fill column 5
        // from the first row to the last.
        for (int y : {0, 240, 479}) EXPECT_EQ(Peek(5, y), kRed) << y;
        EXPECT_EQ(Peek(10, 90), kBlack);
        EXPECT_EQ(Peek(10, 95), kBlack);
        EXPECT_EQ(Peek(300, 300).g, 255);  // the one point on screen
        EXPECT_EQ(Peek(399, 350), kBlack);
        for (const auto& at : {std::pair{400, 300}, std::pair{639, 479}, std::pair{639, 300}, std::pair{400, 479}})
            EXPECT_EQ(Peek(at.first, at.second), (GXColor{0, 0, 255, 255})) << at.first << "," << at.second;

        // A viewport beyond the fixed screen guard band: nothing of it is
        // drawn, and the next draw with a sane one is unharmed.
        GXSetViewport(-1e12f, -1e12f, 2e12f, 2e12f, 0, 1);
        Quad(600, 400, 610, 410, kRed);
        GXBegin(GX_LINES, GX_VTXFMT0, 2);
        vertex(600, 420.5f, kRed), vertex(610, 420.5f, kRed);
        GXEnd();
        // The viewport persists between draws, so it has to be put back before the quad that shows
        // drawing still works.
        GXSetViewport(0, 0, 640, 480, 0, 1);
        Quad(20, 200, 30, 210, kRed);
        EXPECT_EQ(Peek(25, 205), kRed);
    }
    // The last pass of the loop leaves the fast paths off, and the switch outlives this test.
    GXHostSetFastPaths(true);
}

TEST(GxRaster, PerspectiveQuadIsClippedAtTheNearPlane) {
    Reset2D();
    // 90° perspective, near 1, far 100.
    const float n = 1, f = 100;
    // With this matrix w is -z, and clip z over w runs from -1 at the near plane to 0 at the far
    // plane. At z -1, for example, clip z is 1/99 - 100/99 = -1 and w is 1.
    Mtx44 p = {};
    p[0][0] = 1, p[1][1] = 1;
    p[2][2] = -n / (f - n), p[2][3] = -(f * n) / (f - n);
    p[3][2] = -1;
    GXSetProjection(p, GX_PERSPECTIVE);
    GXSetViewport(0, 0, 64, 64, 0, 1);
    GXSetZMode(GX_TRUE, GX_LEQUAL, GX_TRUE);
    // A floor from behind the camera to far away: must not blow up, must fill
    // the lower half of the viewport.
    GXBegin(GX_QUADS, GX_VTXFMT0, 4);
    // The first two corners are behind the eye and have w = -5. Dividing without clipping would
    // turn y -1 into +0.2 and put them above the middle of the viewport, so the floor must be cut
    // at the near plane before the divide.
    GXPosition3f32(-50, -1, 5), GXColor4u8(255, 0, 0, 255), GXTexCoord2f32(0, 0);
    GXPosition3f32(50, -1, 5), GXColor4u8(255, 0, 0, 255), GXTexCoord2f32(0, 0);
    GXPosition3f32(50, -1, -90), GXColor4u8(255, 0, 0, 255), GXTexCoord2f32(0, 0);
    GXPosition3f32(-50, -1, -90), GXColor4u8(255, 0, 0, 255), GXTexCoord2f32(0, 0);
    GXEnd();
    // A floor point at distance d lands at row 32 + 32/d. The near plane maps to the bottom edge
    // at 64 and the far edge at distance 90 to about 32.4, so row 60 is floor and row 10 is above
    // the horizon.
    EXPECT_EQ(Peek(32, 60), kRed);
    EXPECT_EQ(Peek(32, 10), kBlack);
    // The centre of row 63 sees the floor at a distance of about 1.02 and that of row 34 at 12.8.
    EXPECT_LT(PeekZ(32, 63), PeekZ(32, 34));  // nearer rows have smaller depth
}

TEST(GxRaster, OutputIsTheSameForAnyThreadCount) {
    std::vector<uint32_t> ref;
    for (int threads : {1, 3, 4}) {
        Reset2D();
        GXHostSetThreads(threads);
        // This blend depends on the order of drawing. Where shapes overlap, workers that finished
        // them in another order would leave different colours, so equal images also show that the
        // order was kept.
        GXSetBlendMode(GX_BM_BLEND, GX_BL_SRCALPHA, GX_BL_INVSRCALPHA, GX_LO_COPY);
        // One batch, large enough to be split across the workers.
        GXBegin(GX_QUADS, GX_VTXFMT0, 160);
        for (int i = 0; i < 40; ++i) {
            const float x = static_cast<float>((i * 37) % 600), y = static_cast<float>((i * 53) % 440);
            const float xy[4][2] = {{x, y}, {x + 41.3f, y}, {x + 41.3f, y + 29.7f}, {x, y + 29.7f}};
            for (const auto& p : xy)
                GXPosition3f32(p[0], p[1], -0.5f),
                    GXColor4u8(static_cast<uint8_t>(i * 6), static_cast<uint8_t>(255 - i * 5), 90, 128),
                    GXTexCoord2f32(0, 0);
        }
        GXEnd();
        // Batches big enough to be transformed and set up in ranges on all
        // threads: a strip (alternating winding) and a fan (shared centre).
        for (GXPrimitive prim : {GX_TRIANGLESTRIP, GX_TRIANGLEFAN}) {
            const int n = 1000;
            GXBegin(prim, GX_VTXFMT0, n);
            for (int i = 0; i < n; ++i) {
                // Over 1000 vertices the angle reaches about 13 radians, a little more than two
                // turns, so the fan covers itself and its own triangles are order dependent too.
                const float a = static_cast<float>(i) * 0.013f;
                // Vertex 0 of the fan has radius 0 and is the shared centre; the rim varies from
                // 150 to 204. In the strip the same variable alternates between 0 and 40 and gives
                // the two rows at y 300 and 340.
                const float r = prim == GX_TRIANGLEFAN ? (i == 0 ? 0.0f : 150.0f + static_cast<float>(i % 7) * 9.0f)
                                                       : static_cast<float>(i % 2) * 40.0f;
                const float x = prim == GX_TRIANGLEFAN ? 320 + r * std::cos(a) : static_cast<float>(i) * 0.62f;
                const float y = prim == GX_TRIANGLEFAN ? 240 + r * std::sin(a) : 300 + r;
                GXPosition3f32(x, y, -0.5f), GXColor4u8(static_cast<uint8_t>(i), 200, static_cast<uint8_t>(i * 7), 100),
                    GXTexCoord2f32(0, 0);
            }
            GXEnd();
        }
        // Small depth-tested triangles under a scissor whose rows do not
        // divide evenly among the bands: many of them cross a band's edge.
        GXSetScissor(13, 37, 600, 365);
        GXSetZMode(GX_TRUE, GX_LEQUAL, GX_TRUE);
        GXSetBlendMode(GX_BM_NONE, GX_BL_ONE, GX_BL_ZERO, GX_LO_COPY);
        GXBegin(GX_TRIANGLES, GX_VTXFMT0, 1500);
        for (int i = 0; i < 500; ++i) {
            const float x = static_cast<float>((i * 97) % 630), y = static_cast<float>((i * 61) % 470);
            // Depth takes 17 values from 0 to -0.8, so overlapping triangles can tie. Under
            // GX_LEQUAL the later one wins a tie, which again makes the result depend on draw
            // order.
            const float z = -static_cast<float>(i % 17) / 20.0f;
            const float xy[3][2] = {{x, y}, {x + 6.6f, y + 1.3f}, {x + 2.2f, y + 5.9f}};
            for (const auto& p : xy)
                GXPosition3f32(p[0], p[1], z), GXColor4u8(static_cast<uint8_t>(i), static_cast<uint8_t>(i * 3), 60, 255),
                    GXTexCoord2f32(0, 0);
        }
        GXEnd();
        std::vector<uint32_t> img(GXHostEfbColor(), GXHostEfbColor() + 640 * 480);
        std::vector<uint32_t> depth(GXHostEfbDepth(), GXHostEfbDepth() + 640 * 480);
        // Depth is appended to colour so that one comparison covers both.
        img.insert(img.end(), depth.begin(), depth.end());
        // The first pass, with one thread, supplies the reference for the others.
        if (ref.empty())
            ref = img;
        else
            EXPECT_TRUE(img == ref) << threads;
    }
    GXHostSetThreads(1);
}

// The default thread count follows the processors this process may run on
// (as under taskset), not the machine's count.
TEST(GxRaster, DefaultThreadCountFollowsTheAffinityMask) {
    cpu_set_t old;
    CPU_ZERO(&old);
    // Process id 0 means the calling thread. The mask is saved first because it must be restored
    // after each narrowing below.
    ASSERT_EQ(sched_getaffinity(0, sizeof old, &old), 0);
    std::vector<int> allowed;
    for (int c = 0; c < CPU_SETSIZE; ++c)
        if (CPU_ISSET(c, &old)) allowed.push_back(c);
    EXPECT_EQ(gx::DefaultThreadCount(), static_cast<int>(allowed.size()));
    for (size_t n : {size_t(1), size_t(2)}) {
        // A machine or container that allows only one processor cannot run the case for two.
        if (n > allowed.size()) continue;
        cpu_set_t set;
        CPU_ZERO(&set);
        for (size_t i = 0; i < n; ++i) CPU_SET(allowed[i], &set);
        // Threads inherit the mask of the thread that creates them, so it has to be narrowed
        // before the backend is constructed.
        ASSERT_EQ(sched_setaffinity(0, sizeof set, &set), 0);
        const int count = gx::DefaultThreadCount();
        int threads = 0;
        {
            gx::SwBackend backend;  // its workers start under the mask
            threads = backend.Threads();
        }
        // The mask is restored once the backend is gone and its count copied out. The checks come
        // afterwards, so a mismatch is reported with the original mask back in place.
        ASSERT_EQ(sched_setaffinity(0, sizeof old, &old), 0);
        EXPECT_EQ(count, static_cast<int>(n));
        EXPECT_EQ(threads, static_cast<int>(n));
    }
}

TEST(GxRaster, FastPixelLoopsMatchTheGeneralLoop) {
    // RGB5A3 texture with varied colours and alpha.
    std::vector<uint8_t> tex(GXGetTexBufferSize(16, 16, GX_TF_RGB5A3, GX_TRUE, 4));
    // In this format the top bit of a texel chooses between opaque colour and colour with alpha.
    // The pattern mixes both: byte 0 is 0, with the bit clear, and byte 4 is 148, with it set.
    for (size_t i = 0; i < tex.size(); ++i) tex[i] = static_cast<uint8_t>(i * 37 + (i >> 3));
    // One row describes a complete state, which is drawn once by each loop. A new fast path needs
    // a row whose state selects it, or the comparison never reaches it.
    struct Config {
        GXTevMode mode;
        GXTexFilter filter;
        GXBlendFactor src, dst;
        bool persp;
        GXTexWrapMode wrapT;
        bool alphaTest, zLate;
        bool zOff;      // no depth test: the vector loop stores four pixels at once
        bool rasFirst;  // rasterized colour as the b input, texture as c
        GXCompare zFunc;
        bool rightEdge;  // spans run into the last columns of the frame buffer
    };
    const Config configs[] = {
        {GX_MODULATE, GX_LINEAR, GX_BL_SRCALPHA, GX_BL_INVSRCALPHA, false, GX_MIRROR, true, false, false, false, GX_LEQUAL, false},
        {GX_MODULATE, GX_LINEAR, GX_BL_SRCALPHA, GX_BL_INVSRCALPHA, false, GX_REPEAT, false, false, false, false, GX_LEQUAL, false},
        {GX_MODULATE, GX_LINEAR, GX_BL_SRCALPHA, GX_BL_INVSRCALPHA, true, GX_MIRROR, false, false, false, false, GX_LEQUAL, false},
        {GX_MODULATE, GX_NEAR, GX_BL_ONE, GX_BL_ZERO, true, GX_REPEAT, true, true, false, false, GX_LEQUAL, false},
        {GX_MODULATE, GX_NEAR, GX_BL_ONE, GX_BL_ZERO, true, GX_REPEAT, false, false, false, false, GX_LEQUAL, false},
        {GX_MODULATE, GX_NEAR, GX_BL_ONE, GX_BL_ZERO, false, GX_CLAMP, false, false, false, false, GX_LEQUAL, false},
        {GX_REPLACE, GX_LINEAR, GX_BL_SRCALPHA, GX_BL_INVSRCALPHA, true, GX_REPEAT, true, false, false, false, GX_LEQUAL, false},
        {GX_REPLACE, GX_LINEAR, GX_BL_ONE, GX_BL_ZERO, true, GX_REPEAT, false, false, false, false, GX_LEQUAL, false},
        {GX_PASSCLR, GX_NEAR, GX_BL_DSTALPHA, GX_BL_ONE, false, GX_MIRROR, true, false, false, false, GX_LEQUAL, false},
        {GX_PASSCLR, GX_NEAR, GX_BL_SRCALPHA, GX_BL_INVSRCALPHA, false, GX_MIRROR, false, false, false, false, GX_LEQUAL, false},
        // Mipmapped: per-pixel level of detail.
        {GX_MODULATE, GX_LIN_MIP_LIN, GX_BL_SRCALPHA, GX_BL_INVSRCALPHA, true, GX_REPEAT, false, false, false, false, GX_LEQUAL, false},
        {GX_MODULATE, GX_NEAR_MIP_NEAR, GX_BL_ONE, GX_BL_ZERO, false, GX_CLAMP, true, false, false, false, GX_LEQUAL, false},
        // Four pixels at a time, with and without depth, both argument orders.
        {GX_MODULATE, GX_LINEAR, GX_BL_SRCALPHA, GX_BL_INVSRCALPHA, false, GX_REPEAT, false, false, true, false, GX_LEQUAL, false},
        {GX_MODULATE, GX_LINEAR, GX_BL_SRCALPHA, GX_BL_INVSRCALPHA, true, GX_REPEAT, false, false, true, true, GX_LEQUAL, false},
        {GX_MODULATE, GX_NEAR, GX_BL_ONE, GX_BL_ZERO, false, GX_REPEAT, false, false, true, true, GX_LEQUAL, false},
        {GX_MODULATE, GX_NEAR, GX_BL_SRCALPHA, GX_BL_INVSRCALPHA, true, GX_REPEAT, true, false, false, true, GX_LEQUAL, false},
        {GX_REPLACE, GX_NEAR, GX_BL_ONE, GX_BL_ZERO, false, GX_REPEAT, false, false, true, false, GX_LEQUAL, false},
        {GX_PASSCLR, GX_NEAR, GX_BL_SRCALPHA, GX_BL_INVSRCALPHA, true, GX_REPEAT, false, false, true, false, GX_LEQUAL, false},
        {GX_PASSCLR, GX_NEAR, GX_BL_ONE, GX_BL_ZERO, false, GX_REPEAT, true, true, false, false, GX_LEQUAL, false},
        // Depth tested four pixels at a time, every compare function, and at
        // the right edge of the frame buffer.
        {GX_MODULATE, GX_LINEAR, GX_BL_SRCALPHA, GX_BL_INVSRCALPHA, false, GX_REPEAT, false, false, false, false, GX_LESS, true},
        {GX_MODULATE, GX_LINEAR, GX_BL_ONE, GX_BL_ZERO, true, GX_REPEAT, false, true, false, false, GX_GEQUAL, false},
        {GX_MODULATE, GX_NEAR, GX_BL_ONE, GX_BL_ZERO, false, GX_REPEAT, false, false, false, false, GX_GREATER, true},
        {GX_REPLACE, GX_LINEAR, GX_BL_ONE, GX_BL_ZERO, false, GX_REPEAT, false, false, false, false, GX_EQUAL, false},
        {GX_MODULATE, GX_LINEAR, GX_BL_SRCALPHA, GX_BL_INVSRCALPHA, false, GX_REPEAT, false, false, false, true, GX_NEQUAL, true},
        {GX_PASSCLR, GX_NEAR, GX_BL_ONE, GX_BL_ZERO, false, GX_REPEAT, false, false, false, false, GX_NEVER, false},
        {GX_MODULATE, GX_LINEAR, GX_BL_ONE, GX_BL_ZERO, false, GX_REPEAT, false, false, true, false, GX_LEQUAL, true},
        // Added (one plus one, saturating), with depth and without.
        {GX_MODULATE, GX_LINEAR, GX_BL_ONE, GX_BL_ONE, true, GX_REPEAT, false, false, false, false, GX_LEQUAL, false},
        {GX_MODULATE, GX_NEAR, GX_BL_ONE, GX_BL_ONE, false, GX_REPEAT, false, false, true, true, GX_LEQUAL, true},
        // Alpha tested without depth: each pixel's own alpha decides, four at a time.
        {GX_MODULATE, GX_LINEAR, GX_BL_SRCALPHA, GX_BL_INVSRCALPHA, false, GX_REPEAT, true, false, true, false, GX_LEQUAL, true},
        {GX_MODULATE, GX_NEAR, GX_BL_SRCALPHA, GX_BL_INVSRCALPHA, true, GX_REPEAT, true, false, true, true, GX_LEQUAL, false},
    };
    for (const Config& c : configs) {
        // Index 0 holds the image of the general loop and index 1 that of the fast ones.
        std::vector<uint32_t> out[2];
        for (int fast = 0; fast < 2; ++fast) {
            Reset2D();
            GXHostSetFastPaths(fast != 0);
            // With and without an alpha plane in the frame buffer.
            GXSetPixelFmt(c.persp ? GX_PF_RGB8_Z24 : GX_PF_RGBA6_Z24, GX_ZC_LINEAR);
            if (c.persp) Perspective(1, 100);
            OneTexturedStage(c.mode, c.rasFirst);
            GXTexObj obj;
            // This relies on the order of the filter constants, where the mipmapped ones follow
            // GX_NEAR and GX_LINEAR. Magnification has no mipmapped filters, so the call below
            // passes GX_LINEAR for it in that case.
            const bool mip = c.filter >= GX_NEAR_MIP_NEAR;
            GXInitTexObj(&obj, tex.data(), 16, 16, GX_TF_RGB5A3, GX_REPEAT, c.wrapT, mip ? GX_TRUE : GX_FALSE);
            GXInitTexObjLOD(&obj, c.filter, mip ? GX_LINEAR : c.filter, 0, mip ? 4.0f : 0.0f, 0.25f, GX_FALSE,
                            GX_FALSE, GX_ANISO_1);
            GXLoadTexObj(&obj, GX_TEXMAP0);
            GXSetBlendMode(GX_BM_BLEND, c.src, c.dst, GX_LO_CLEAR);
            GXSetZMode(c.zOff ? GX_FALSE : GX_TRUE, c.zFunc, GX_TRUE);
            if (c.zFunc != GX_LEQUAL) {
                // Depth cleared to mid-range, so the triangles (0.3 .. 0.9) both pass and fail.
                static std::vector<uint32_t> scratch(640 * 480);
                // The clear values must be set before the copy, since the copy clears the frame
                // buffer to them. 0x800000 is half of the 24-bit depth range. The copied picture
                // itself is not looked at.
                GXSetCopyClear(GXColor{0, 0, 0, 0}, 0x800000);
                GXCopyDisp(scratch.data(), GX_TRUE);
            }
            // The second comparison always passes and the two are joined by AND, so the first
            // alone decides: alpha 20 is rejected and 21 is kept.
            if (c.alphaTest) GXSetAlphaCompare(GX_GREATER, 20, GX_AOP_AND, GX_ALWAYS, 0);
            // The argument asks for the depth test before texturing. Passing false moves it after
            // the alpha test, so that pixels rejected by alpha do not write depth.
            GXSetZCompLoc(c.zLate ? GX_FALSE : GX_TRUE);
            for (int i = 0; i < 12; ++i) {
                // With rightEdge set, triangle 9 starts at x 560 and extends 90 pixels to 650, and
                // triangle 10 runs from 600 to 690. Both are cut by the edge at 640, so their
                // spans end in the last columns.
                const float x = c.persp ? -8.0f + i : (c.rightEdge ? 200.0f : 10.0f) + 40.0f * i, y = c.persp ? -6.0f + i * 0.5f : 7.0f + 25.0f * i;
                const float s = c.persp ? 5.0f : 90.0f;
                GXBegin(GX_TRIANGLES, GX_VTXFMT0, 3);
                // Over the three corners s runs from -0.7 to 3.3 and t from 0 to 2.9, so the
                // texture is left on both sides in s and the wrap modes make a visible difference.
                GXPosition3f32(x, y, c.persp ? -10.0f - i : -0.3f), GXColor4u8(255, 30, 90, 250), GXTexCoord2f32(0, 0);
                GXPosition3f32(x + s, y + s * 0.2f, c.persp ? -12.0f : -0.6f), GXColor4u8(20, 255, 160, 100),
                    GXTexCoord2f32(3.3f, 0.2f);
                GXPosition3f32(x + s * 0.3f, y + s, c.persp ? -30.0f : -0.9f), GXColor4u8(0, 70, 255, 180),
                    GXTexCoord2f32(-0.7f, 2.9f);
                GXEnd();
            }
            out[fast].assign(GXHostEfbColor(), GXHostEfbColor() + 640 * 480);
        }
        EXPECT_TRUE(out[0] == out[1]) << c.mode << " " << c.filter << " " << c.persp << " " << c.wrapT << " "
                                      << c.alphaTest << " " << c.zOff << " " << c.rasFirst << " " << c.zFunc << " "
                                      << c.rightEdge;
    }
    GXHostSetFastPaths(true);
}

TEST(GxRaster, ScreenAlignedTexturedQuadsMatchTheGeneralLoop) {
    // Texture rows constant along each span (worked out once per span in the
    // vector loop), flat and shaded colours, both argument orders, blended
    // and not, coordinates negative and past the repeat.
    std::vector<uint8_t> tex(GXGetTexBufferSize(16, 8, GX_TF_RGB5A3, GX_FALSE, 0));
    for (size_t i = 0; i < tex.size(); ++i) tex[i] = static_cast<uint8_t>(i * 53 + (i >> 2));
    struct Case {
        bool rasFirst, blend, flat;
        float t0, t1;  // t at the top and bottom edges
    };
    const Case cases[] = {
        {false, true, true, 0.0f, 1.875f},   {false, true, false, -3.3f, 0.7f}, {true, true, true, 0.01f, -2.2f},
        {false, false, true, 5.5f, 5.5f},    {true, false, false, -0.02f, 9.0f},
    };
    for (const Case& c : cases) {
        std::vector<uint32_t> out[2];
        for (int fast = 0; fast < 2; ++fast) {
            Reset2D();
            GXHostSetFastPaths(fast != 0);
            GXSetPixelFmt(GX_PF_RGBA6_Z24, GX_ZC_LINEAR);
            OneTexturedStage(GX_MODULATE, c.rasFirst);
            GXTexObj obj;
            GXInitTexObj(&obj, tex.data(), 16, 8, GX_TF_RGB5A3, GX_REPEAT, GX_REPEAT, GX_FALSE);
            GXInitTexObjLOD(&obj, GX_LINEAR, GX_LINEAR, 0, 0, 0, GX_FALSE, GX_FALSE, GX_ANISO_1);
            GXLoadTexObj(&obj, GX_TEXMAP0);
            // The unblended cases keep blending on with factors one and zero, which yields the
            // source colour alone.
            GXSetBlendMode(GX_BM_BLEND, c.blend ? GX_BL_SRCALPHA : GX_BL_ONE, c.blend ? GX_BL_INVSRCALPHA : GX_BL_ZERO,
                           GX_LO_CLEAR);
            // With the depth test and depth writes off, depth plays no part in these cases.
            GXSetZMode(GX_FALSE, GX_ALWAYS, GX_FALSE);
            for (int i = 0; i < 6; ++i) {
                // The widths are 37, 50, 63, 76, 89 and 102, which between them leave every
                // remainder on division by four. Loops that take four pixels at a time thus meet
                // each length of tail.
                const float x = 3.0f + 97.0f * i, y = 5.0f + 61.0f * i, w = 37.0f + 13.0f * i, h = 50.0f;
                // The left corners have green 120. Using 120 on the right as well makes the quad
                // one flat colour, while 20 gives a gradient across each span.
                const uint8_t g = c.flat ? 120 : 20;
                GXBegin(GX_QUADS, GX_VTXFMT0, 4);
                // Both top corners share t0 and both bottom corners share t1, so t changes only
                // from row to row, while s crosses several repeats from -1.3 to 4.1.
                GXPosition3f32(x, y, -0.5f), GXColor4u8(200, 120, 60, 230), GXTexCoord2f32(-1.3f, c.t0);
                GXPosition3f32(x + w, y, -0.5f), GXColor4u8(200, g, 60, 230), GXTexCoord2f32(4.1f, c.t0);
                GXPosition3f32(x + w, y + h, -0.5f), GXColor4u8(200, g, 60, 230), GXTexCoord2f32(4.1f, c.t1);
                GXPosition3f32(x, y + h, -0.5f), GXColor4u8(200, 120, 60, 230), GXTexCoord2f32(-1.3f, c.t1);
                GXEnd();
            }
            out[fast].assign(GXHostEfbColor(), GXHostEfbColor() + 640 * 480);
        }
        EXPECT_TRUE(out[0] == out[1]) << c.rasFirst << " " << c.blend << " " << c.flat << " " << c.t0;
    }
    GXHostSetFastPaths(true);
}

TEST(GxRaster, NonFiniteVertexDataIsHarmless) {
    const float nan = std::numeric_limits<float>::quiet_NaN(), inf = std::numeric_limits<float>::infinity();
    std::vector<uint8_t> tex(GXGetTexBufferSize(8, 8, GX_TF_I8, GX_TRUE, 3), 0x80);
    Reset2D();
    GXSetTevOrder(GX_TEVSTAGE0, GX_TEXCOORD0, GX_TEXMAP0, GX_COLOR0A0);
    GXSetTevOp(GX_TEVSTAGE0, GX_MODULATE);
    GXTexObj obj;
    GXInitTexObj(&obj, tex.data(), 8, 8, GX_TF_I8, GX_REPEAT, GX_REPEAT, GX_TRUE);
    // Trilinear filtering needs a level of detail from the texture coordinates, so the bad values
    // also reach that calculation and the choice of level.
    GXInitTexObjLOD(&obj, GX_LIN_MIP_LIN, GX_LINEAR, 0, 3, 0, GX_FALSE, GX_FALSE, GX_ANISO_1);
    GXLoadTexObj(&obj, GX_TEXMAP0);
    GXSetFog(GX_FOG_PERSP_EXP, 0, 10, 1, 100, GXColor{1, 2, 3, 4});
    GXSetZMode(GX_TRUE, GX_LEQUAL, GX_TRUE);
    // 1e30 is finite, so it passes a test for NaN and infinity, yet it is far beyond the range of
    // an integer coordinate.
    const float bad[] = {nan, inf, -inf, 1e30f};
    for (float b : bad) {
        // The first triangle carries the bad value in a depth and in both texture coordinates, the
        // second in an x and a y. Each kind of input is thus tried with the remaining corners
        // ordinary.
        GXBegin(GX_TRIANGLES, GX_VTXFMT0, 6);
        GXPosition3f32(0, 0, b), GXColor4u8(255, 255, 255, 255), GXTexCoord2f32(b, 0);
        GXPosition3f32(8, 0, -0.5f), GXColor4u8(255, 255, 255, 255), GXTexCoord2f32(1, b);
        GXPosition3f32(0, 8, -0.5f), GXColor4u8(255, 255, 255, 255), GXTexCoord2f32(0, 1);
        GXPosition3f32(b, 0, -0.5f), GXColor4u8(255, 255, 255, 255), GXTexCoord2f32(0, 0);
        GXPosition3f32(8, b, -0.5f), GXColor4u8(255, 255, 255, 255), GXTexCoord2f32(1, 0);
        GXPosition3f32(0, 8, -0.5f), GXColor4u8(255, 255, 255, 255), GXTexCoord2f32(0, 1);
        GXEnd();
    }
    SUCCEED();  // no crash, no sanitizer report
}
