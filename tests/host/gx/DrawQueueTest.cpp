// With more than one thread, draws are queued across draw calls and filled
// in the background; whatever reads the frame buffer (copies, peeks, the
// planes) or changes what queued draws read (texture invalidation, a copy
// into a texture in use, a clear) waits for them. A scene of many small
// draws with state changes between them, and such reads and changes in the
// middle, must give the same bytes with any thread count; with the queue
// held, every queued draw is filled only after the changes that follow it.
#include <cstdint>
#include <cstring>
#include <vector>

#include "support/GXTestUtil.h"
#include "host/HostMemory.h"
#include "host/gx/sw/SwControls.h"

using namespace gxtest;

namespace {

// Everything the scene produces that can be compared: the copies it makes
// (display and texture), the values it peeks, and the final planes.
struct SceneOut {
    std::vector<uint32_t> midCopy, endCopy, color, depth;
    std::vector<uint8_t> texCopy;
    std::vector<uint32_t> peeks;
};

// One small flat-coloured, textured quad of size s at (x, y), depth z.
void Quad(float x, float y, float s, float z, const uint8_t c[4], float u0) {
    GXBegin(GX_QUADS, GX_VTXFMT0, 4);
    GXPosition3f32(x, y, z), GXColor4u8(c[0], c[1], c[2], c[3]), GXTexCoord2f32(u0, 0);
    GXPosition3f32(x + s, y, z), GXColor4u8(c[1], c[2], c[0], c[3]), GXTexCoord2f32(u0 + 1.5f, 0);
    GXPosition3f32(x + s, y + s, z), GXColor4u8(c[2], c[0], c[1], c[3]), GXTexCoord2f32(u0 + 1.5f, 1.5f);
    GXPosition3f32(x, y + s, z), GXColor4u8(c[0], c[0], c[2], 255), GXTexCoord2f32(u0, 1.5f);
    GXEnd();
}

void LoadTex(const void* image, uint16_t w, uint16_t h, uint32_t fmt, GXTexFilter filter, GXTexMapID map) {
    GXTexObj obj;
    GXInitTexObj(&obj, const_cast<void*>(image), w, h, fmt, GX_REPEAT, GX_REPEAT, GX_FALSE);
    GXInitTexObjLOD(&obj, filter, filter, 0, 0, 0, GX_FALSE, GX_FALSE, GX_ANISO_1);
    GXLoadTexObj(&obj, map);
}

// The scene: a thousand draw calls of one to a few dozen triangles, each
// with other state (combiner, blend, depth, fog, texture, scissor, cull),
// a texture rewritten by the processor in the middle, a copy out of the
// frame buffer into a texture that later draws read, pokes and peeks, a
// display copy with its clear, strips and a batch large enough to be
// transformed on all threads.
SceneOut DrawScene(int threads, bool hold) {
    Reset2D();
    GXHostSetThreads(threads);
    GXHostHoldQueue(hold);
    SceneOut out;
    std::vector<uint8_t> texA = PatternTexture32();
    std::vector<uint8_t> texB(GXGetTexBufferSize(16, 16, GX_TF_RGBA8, GX_FALSE, 0));
    for (size_t i = 0; i < texB.size(); ++i) texB[i] = static_cast<uint8_t>(i * 7 + 3);
    out.texCopy.assign(GXGetTexBufferSize(64, 64, GX_TF_RGBA8, GX_FALSE, 0), 0);
    GXSetCopyClear(GXColor{30, 40, 50, 255}, 0xFFFFFF);
    GXSetZMode(GX_TRUE, GX_LEQUAL, GX_TRUE);

    Rand01 rnd{2024u};
    auto drawSome = [&](int n, int phase) {
        for (int i = 0; i < n; ++i) {
            const int k = i + phase;
            // Combiner and texture.
            switch (k % 5) {
                case 0: OneTexturedStage(GX_MODULATE, false), LoadTex(texA.data(), 32, 32, GX_TF_RGB5A3, GX_NEAR, GX_TEXMAP0); break;
                case 1: OneTexturedStage(GX_REPLACE, false), LoadTex(texB.data(), 16, 16, GX_TF_RGBA8, GX_LINEAR, GX_TEXMAP0); break;
                case 2: GXSetTevOrder(GX_TEVSTAGE0, GX_TEXCOORD_NULL, GX_TEXMAP_NULL, GX_COLOR0A0), GXSetTevOp(GX_TEVSTAGE0, GX_PASSCLR); break;
                case 3: OneTexturedStage(GX_DECAL, true), LoadTex(texA.data(), 32, 32, GX_TF_RGB5A3, GX_LINEAR, GX_TEXMAP0); break;
                default:
                    OneTexturedStage(GX_MODULATE, true);
                    LoadTex(out.texCopy.data(), 64, 64, GX_TF_RGBA8, GX_LINEAR, GX_TEXMAP0);
                    break;
            }
            // Blend, depth, fog, cull and scissor.
            if (k % 3 == 0)
                GXSetBlendMode(GX_BM_BLEND, GX_BL_SRCALPHA, GX_BL_INVSRCALPHA, GX_LO_CLEAR);
            else if (k % 7 == 1)
                GXSetBlendMode(GX_BM_SUBTRACT, GX_BL_ONE, GX_BL_ONE, GX_LO_CLEAR);
            else
                GXSetBlendMode(GX_BM_NONE, GX_BL_ONE, GX_BL_ZERO, GX_LO_COPY);
            GXSetZMode(k % 4 != 3 ? GX_TRUE : GX_FALSE, k % 6 == 0 ? GX_GREATER : GX_LEQUAL, k % 5 != 2 ? GX_TRUE : GX_FALSE);
            if (k % 11 == 0)
                GXSetFog(GX_FOG_LIN, 0.2f, 0.9f, 0.1f, 1.0f, GXColor{200, 180, 160, 255});
            else if (k % 11 == 5)
                GXSetFog(GX_FOG_NONE, 0, 1, 0.1f, 1.0f, GXColor{0, 0, 0, 0});
            GXSetCullMode(k % 9 == 0 ? GX_CULL_BACK : GX_CULL_NONE);
            if (k % 13 == 0)
                GXSetScissor(uint32_t(rnd() * 300), uint32_t(rnd() * 200), 340, 280);
            else if (k % 13 == 6)
                GXSetScissor(0, 0, 640, 480);
            // A few small quads, sometimes one that crosses many bands.
            const int quads = 1 + int(rnd() * 4);
            for (int q = 0; q < quads; ++q) {
                const uint8_t c[4] = {uint8_t(k * 13), uint8_t(q * 70 + 20), uint8_t(255 - k), uint8_t(90 + k % 160)};
                const float s = k % 29 == 0 ? 200.0f + rnd() * 200.0f : 2.0f + rnd() * 30.0f;
                Quad(rnd() * 620.0f - 10.0f, rnd() * 470.0f - 5.0f, s, -rnd(), c, rnd() * 4.0f);
            }
        }
    };

    drawSome(300, 0);
    // A copy out of the frame buffer into the texture that every fifth
    // draw reads (the cache drops its old decoding).
    GXSetTexCopySrc(100, 80, 128, 128);
    GXSetTexCopyDst(64, 64, GX_TF_RGBA8, GX_TRUE);
    GXCopyTex(out.texCopy.data(), GX_FALSE);
    drawSome(200, 300);
    // The processor rewrites a texture in use, and says so.
    for (size_t i = 0; i < texA.size(); ++i) texA[i] = static_cast<uint8_t>(texA[i] ^ 0x5A);
    GXInvalidateTexAll();
    drawSome(200, 500);
    // Pokes and peeks between draws.
    for (int i = 0; i < 40; ++i) {
        const uint16_t x = uint16_t(rnd() * 640), y = uint16_t(rnd() * 480);
        GXColor c;
        GXPeekARGB(x, y, &c);
        out.peeks.push_back(uint32_t(c.r) | uint32_t(c.g) << 8 | uint32_t(c.b) << 16 | uint32_t(c.a) << 24);
        uint32_t z = 0;
        GXPeekZ(uint16_t(x + 1), y, &z);
        out.peeks.push_back(z);
        GXPokeARGB(x, uint16_t(y + 1), GXColor{uint8_t(i), 0, 255, 255});
        GXPokeZ(uint16_t(x + 2), y, 0x123456);
        drawSome(1, 700 + i);
    }
    // A display copy of part of the frame that clears that part (rows
    // stretched to the destination's), then more draws over it.
    out.midCopy.resize(640 * 480);
    GXSetDispCopySrc(36, 24, 520, 400);
    GXCopyDisp(out.midCopy.data(), GX_TRUE);
    GXSetDispCopySrc(0, 0, 640, 480);
    drawSome(260, 740);
    // Strips (decoded whole) and a batch large enough for all threads.
    GXSetTevOrder(GX_TEVSTAGE0, GX_TEXCOORD_NULL, GX_TEXMAP_NULL, GX_COLOR0A0);
    GXSetTevOp(GX_TEVSTAGE0, GX_PASSCLR);
    GXSetBlendMode(GX_BM_BLEND, GX_BL_SRCALPHA, GX_BL_INVSRCALPHA, GX_LO_CLEAR);
    GXSetScissor(0, 0, 640, 480);
    GXBegin(GX_TRIANGLESTRIP, GX_VTXFMT0, 40);
    for (int i = 0; i < 40; ++i)
        GXPosition3f32(20.0f + 15.0f * float(i / 2), 300.0f + 60.0f * float(i % 2), -0.5f),
            GXColor4u8(uint8_t(i * 6), 200, 40, 160), GXTexCoord2f32(0, 0);
    GXEnd();
    GXBegin(GX_TRIANGLES, GX_VTXFMT0, 3 * 400);
    for (int i = 0; i < 400; ++i) {
        const float x = rnd() * 630.0f, y = rnd() * 470.0f, s = 1.0f + rnd() * 12.0f;
        GXPosition3f32(x, y, -rnd()), GXColor4u8(uint8_t(i), 60, 220, 200), GXTexCoord2f32(0, 0);
        GXPosition3f32(x + s, y + s * 0.3f, -rnd()), GXColor4u8(20, uint8_t(i * 3), 90, 120), GXTexCoord2f32(0, 0);
        GXPosition3f32(x + s * 0.2f, y + s, -rnd()), GXColor4u8(250, 30, uint8_t(i * 5), 255), GXTexCoord2f32(0, 0);
    }
    GXEnd();
    drawSome(100, 1000);
    out.endCopy.resize(640 * 480);
    GXCopyDisp(out.endCopy.data(), GX_FALSE);
    drawSome(50, 1100);
    // Read last through the planes themselves.
    out.color.assign(GXHostEfbColor(), GXHostEfbColor() + 640 * 528);
    out.depth.assign(GXHostEfbDepth(), GXHostEfbDepth() + 640 * 528);
    GXSetFog(GX_FOG_NONE, 0, 1, 0.1f, 1.0f, GXColor{0, 0, 0, 0});
    GXHostHoldQueue(false);
    GXHostSetThreads(1);
    return out;
}

size_t Diff(const std::vector<uint32_t>& a, const std::vector<uint32_t>& b) {
    if (a.size() != b.size()) return a.size() + b.size();
    size_t n = 0;
    for (size_t i = 0; i < a.size(); ++i) n += a[i] != b[i];
    return n;
}

}  // namespace

TEST(GxDrawQueue, ManySmallDrawsMatchOneThreadWithAnyThreadCount) {
    const SceneOut ref = DrawScene(1, false);
    // The scene draws something in every part it compares.
    size_t drawn = 0;
    for (uint32_t c : ref.endCopy) drawn += c != 0xFF32281Eu;
    EXPECT_GT(drawn, 100000u);
    size_t copied = 0;
    for (uint8_t b : ref.texCopy) copied += b != 0;
    EXPECT_GT(copied, 1000u);
    for (bool hold : {false, true}) {
        for (int threads : {2, 3, 8}) {
            const SceneOut got = DrawScene(threads, hold);
            const char* how = hold ? " threads, held" : " threads";
            EXPECT_EQ(Diff(got.midCopy, ref.midCopy), 0u) << threads << how;
            EXPECT_EQ(Diff(got.endCopy, ref.endCopy), 0u) << threads << how;
            EXPECT_EQ(Diff(got.color, ref.color), 0u) << threads << how;
            EXPECT_EQ(Diff(got.depth, ref.depth), 0u) << threads << how;
            EXPECT_EQ(Diff(got.peeks, ref.peeks), 0u) << threads << how;
            EXPECT_TRUE(got.texCopy == ref.texCopy) << threads << how;
        }
    }
}

// The thread count changes while draws are queued: they are filled first.
TEST(GxDrawQueue, ThreadChangeAndFastPathSwitchFinishTheQueue) {
    auto scene = [](int first, int second) {
        Reset2D();
        GXHostSetThreads(first);
        Rand01 rnd{99u};
        for (int i = 0; i < 400; ++i) {
            if (i == 150) GXHostSetThreads(second);
            if (i == 250) GXHostSetFastPaths(false);
            GXSetBlendMode(i % 2 ? GX_BM_BLEND : GX_BM_NONE, GX_BL_SRCALPHA, GX_BL_INVSRCALPHA, GX_LO_CLEAR);
            const uint8_t c[4] = {uint8_t(i), uint8_t(i * 5), 77, 128};
            Quad(rnd() * 600.0f, rnd() * 440.0f, 4.0f + rnd() * 40.0f, -0.5f, c, 0);
        }
        GXHostSetFastPaths(true);
        std::vector<uint32_t> img(GXHostEfbColor(), GXHostEfbColor() + 640 * 480);
        GXHostSetThreads(1);
        return img;
    };
    const std::vector<uint32_t> ref = scene(1, 1);
    EXPECT_EQ(Diff(scene(4, 2), ref), 0u);
    EXPECT_EQ(Diff(scene(2, 1), ref), 0u);
    EXPECT_EQ(Diff(scene(1, 3), ref), 0u);
}

// A texture that cannot be decoded for want of memory makes the cache drop
// the textures no draw since the last invalidation used, never one that a
// queued draw still reads (held, those draws are filled only afterwards).
TEST(GxDrawQueue, TexturesDroppedForMemoryAreNoneThatQueuedDrawsRead) {
    std::vector<uint8_t> stale(GXGetTexBufferSize(64, 64, GX_TF_RGBA8, GX_FALSE, 0));
    std::vector<uint8_t> live(stale.size());
    for (size_t i = 0; i < stale.size(); ++i) {
        stale[i] = static_cast<uint8_t>(i * 13 + 5);
        live[i] = static_cast<uint8_t>(i * 29 + (i >> 6));
    }
    std::vector<uint8_t> huge(GXGetTexBufferSize(1024, 1024, GX_TF_RGBA8, GX_FALSE, 0), 0x40);
    auto scene = [&](int threads) {
        Reset2D();
        GXHostSetThreads(threads);
        GXHostHoldQueue(true);
        OneTexturedStage(GX_MODULATE, false);
        auto quads = [](const std::vector<uint8_t>& tex, uint16_t size, float y) {
            LoadTex(tex.data(), size, size, GX_TF_RGBA8, GX_LINEAR, GX_TEXMAP0);
            for (int i = 0; i < 12; ++i) {
                const uint8_t c[4] = {uint8_t(200 - i * 9), 180, uint8_t(60 + i * 15), 255};
                Quad(float(i * 52), y, 48.0f, -0.5f, c, float(i) * 0.25f);
            }
        };
        quads(stale, 64, 10);
        GXInvalidateTexAll();  // nothing drawn since reads the stale texture
        quads(live, 64, 120);
        // Every host allocation as large as the big texture's decoding fails
        // (the queue's own needs are far smaller).
        platform::HostMemoryFailFrom(size_t(1024) * 1024 * 4);
        quads(huge, 1024, 230);
        platform::HostMemoryFailFrom(0);
        quads(live, 64, 340);
        std::vector<uint32_t> img(GXHostEfbColor(), GXHostEfbColor() + 640 * 480);
        GXHostHoldQueue(false);
        GXHostSetThreads(1);
        GXInvalidateTexAll();
        return img;
    };
    const std::vector<uint32_t> ref = scene(1);
    // The big texture drawn white: red is the colour's own (60 at least),
    // not a quarter of it.
    EXPECT_GE(ref[size_t(250) * 640 + 20] & 0xFFu, 60u);
    EXPECT_EQ(Diff(scene(4), ref), 0u);
}
