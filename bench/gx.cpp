// The software GPU against a plain fill of the framebuffer: a full-screen
// textured, blended quad and 5,000 small lit textured triangles. Each
// benchmark reports its median time as a multiple of the fill's ("x_fill");
// run with --benchmark_repetitions and read the medians.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstring>
#include <cstdlib>
#include <ctime>
#include <vector>

#include "host/Framebuffer.h"
#include "host/Host.h"
#include "host/Settings.h"
#include "host/Video.h"
#include "host/gx/GX.h"
#include "host/gx/sw/SwBackend.h"
#include "host/gx/sw/SwControls.h"

#include "GxBenchScene.h"

namespace {

using Clock = std::chrono::steady_clock;

platform::Framebuffer g_fb;

void Fill(uint32_t v) { std::fill(g_fb.pixels.begin(), g_fb.pixels.end(), v); }

double Median(std::vector<double>& t) {
    std::sort(t.begin(), t.end());
    return t.empty() ? 0.0 : t[t.size() / 2];
}

// The baseline is measured right after each benchmark's own iterations, so
// both sides of the ratio see the same load on the (shared) machine.
double FillSeconds() {
    std::vector<double> t;
    for (int i = 0; i < 200; ++i) {
        const auto a = Clock::now();
        Fill(0xFF000000u + static_cast<uint32_t>(i));
        benchmark::DoNotOptimize(g_fb.pixels.data());
        t.push_back(std::chrono::duration<double>(Clock::now() - a).count());
    }
    return Median(t);
}

std::vector<uint8_t> g_texels;

// 256 × 256 RGBA8 checker-ish texture with varying alpha.
void LoadTexture() {
    const int w = 256, h = 256;
    g_texels.assign(GXGetTexBufferSize(w, h, GX_TF_RGBA8, GX_FALSE, 0), 0);
    for (int ty = 0; ty < h / 4; ++ty)
        for (int tx = 0; tx < w / 4; ++tx) {
            uint8_t* t = &g_texels[(size_t(ty) * (w / 4) + tx) * 64];
            for (int i = 0; i < 16; ++i) {
                const int x = tx * 4 + (i & 3), y = ty * 4 + (i >> 2);
                t[2 * i] = static_cast<uint8_t>(128 + (x ^ y) % 128);
                t[2 * i + 1] = static_cast<uint8_t>(x);
                t[32 + 2 * i] = static_cast<uint8_t>(y);
                t[32 + 2 * i + 1] = static_cast<uint8_t>((x * y) >> 8);
            }
        }
    GXTexObj obj;
    GXInitTexObj(&obj, g_texels.data(), w, h, GX_TF_RGBA8, GX_REPEAT, GX_REPEAT, GX_FALSE);
    GXInitTexObjLOD(&obj, GX_LINEAR, GX_LINEAR, 0, 0, 0, GX_FALSE, GX_FALSE, GX_ANISO_1);
    GXLoadTexObj(&obj, GX_TEXMAP0);
}

void CommonState(int threads) {
    GXResetForHost();
    GXHostSetThreads(threads);
    Mtx id = {{1, 0, 0, 0}, {0, 1, 0, 0}, {0, 0, 1, 0}};
    GXLoadPosMtxImm(id, GX_PNMTX0);
    GXLoadNrmMtxImm(id, GX_PNMTX0);
    GXSetCurrentMtx(GX_PNMTX0);
    GXSetViewport(0, 0, 640, 480, 0, 1);
    GXSetScissor(0, 0, 640, 480);
    GXSetNumTexGens(1);
    GXSetTexCoordGen(GX_TEXCOORD0, GX_TG_MTX2x4, GX_TG_TEX0, GX_IDENTITY);
    GXSetNumTevStages(1);
    GXSetTevOrder(GX_TEVSTAGE0, GX_TEXCOORD0, GX_TEXMAP0, GX_COLOR0A0);
    GXSetTevOp(GX_TEVSTAGE0, GX_MODULATE);
    LoadTexture();
}

// Median time of one draw over the fill's median; one untimed draw first
// (texture decode, state compile, thread start-up). A draw is done when its
// pixels are in the frame buffer, as reading the planes sees them.
template <typename Draw>
void Run(benchmark::State& state, Draw draw) {
    draw();
    (void)GXHostEfbColor();
    std::vector<double> t;
    for (auto _ : state) {
        const auto a = Clock::now();
        draw();
        benchmark::DoNotOptimize(GXHostEfbColor());
        t.push_back(std::chrono::duration<double>(Clock::now() - a).count());
    }
    const double drawSecs = Median(t);
    state.counters["x_fill"] = drawSecs / FillSeconds();
    // The fastest draw: on a machine shared with other work, the figure
    // least disturbed by it.
    state.counters["best_ms"] = t.empty() ? 0.0 : *std::min_element(t.begin(), t.end()) * 1e3;
}

void BM_PlainFill(benchmark::State& state) {
    uint32_t v = 0;
    Run(state, [&] {
        Fill(0xFF000000u + (v++ & 0xFF));
        benchmark::DoNotOptimize(g_fb.pixels.data());
    });
}

// Drawing in pixels: position, colour and coordinates direct, no depth or
// culling; blended by the source's alpha, or not at all.
void PixelState(bool blend) {
    Mtx44 p = {};
    p[0][0] = 2.0f / 640.0f, p[0][3] = -1.0f, p[1][1] = -2.0f / 480.0f, p[1][3] = 1.0f, p[2][2] = 1.0f;
    p[3][3] = 1.0f;
    GXSetProjection(p, GX_ORTHOGRAPHIC);
    GXClearVtxDesc();
    GXSetVtxDesc(GX_VA_POS, GX_DIRECT);
    GXSetVtxDesc(GX_VA_CLR0, GX_DIRECT);
    GXSetVtxDesc(GX_VA_TEX0, GX_DIRECT);
    GXSetVtxAttrFmt(GX_VTXFMT0, GX_VA_POS, GX_POS_XYZ, GX_F32, 0);
    GXSetVtxAttrFmt(GX_VTXFMT0, GX_VA_CLR0, GX_CLR_RGBA, GX_RGBA8, 0);
    GXSetVtxAttrFmt(GX_VTXFMT0, GX_VA_TEX0, GX_TEX_ST, GX_F32, 0);
    GXSetNumChans(1);
    GXSetChanCtrl(GX_COLOR0A0, GX_FALSE, GX_SRC_REG, GX_SRC_VTX, 0, GX_DF_NONE, GX_AF_NONE);
    if (blend)
        GXSetBlendMode(GX_BM_BLEND, GX_BL_SRCALPHA, GX_BL_INVSRCALPHA, GX_LO_CLEAR);
    else
        GXSetBlendMode(GX_BM_NONE, GX_BL_ONE, GX_BL_ZERO, GX_LO_CLEAR);
    GXSetZMode(GX_FALSE, GX_ALWAYS, GX_FALSE);
    GXSetCullMode(GX_CULL_NONE);
}

// Flat drawing in pixels, no blend.
void FlatState() { PixelState(false); }

// su, tv: the texture coordinates at the right and bottom edges. 2.5 and
// 1.875 map texels 1:1 onto pixels with their centres on pixel centres (the
// bilinear weights are all 0: the cheapest case, as in 2D drawing at scale
// 1); 2.4 and 1.8 stretch the texture, so every pixel blends four texels.
void DrawFullScreenBlendedQuad(benchmark::State& state, float su, float tv) {
    CommonState(static_cast<int>(state.range(0)));
    PixelState(true);
    Run(state, [su, tv] {
        GXBegin(GX_QUADS, GX_VTXFMT0, 4);
        GXPosition3f32(0, 0, -0.5f), GXColor4u8(255, 200, 160, 220), GXTexCoord2f32(0, 0);
        GXPosition3f32(640, 0, -0.5f), GXColor4u8(255, 200, 160, 220), GXTexCoord2f32(su, 0);
        GXPosition3f32(640, 480, -0.5f), GXColor4u8(255, 200, 160, 220), GXTexCoord2f32(su, tv);
        GXPosition3f32(0, 480, -0.5f), GXColor4u8(255, 200, 160, 220), GXTexCoord2f32(0, tv);
        GXEnd();
    });
}

void BM_FullScreenBlendedQuad(benchmark::State& state) { DrawFullScreenBlendedQuad(state, 2.4f, 1.8f); }
void BM_FullScreenBlendedQuadTexelAligned(benchmark::State& state) { DrawFullScreenBlendedQuad(state, 2.5f, 1.875f); }

void BM_SmallLitTexturedTriangles(benchmark::State& state) {
    CommonState(static_cast<int>(state.range(0)));
    BenchPerspective();
    LitVertexFormat();
    GXLightObj l0, l1;
    GXInitLightColor(&l0, GXColor{220, 200, 180, 255});
    GXInitLightPos(&l0, -1e6f, 1e6f, 1e6f);
    GXInitLightAttn(&l0, 1, 0, 0, 1, 0, 0);
    GXInitLightColor(&l1, GXColor{60, 60, 120, 255});
    GXInitLightPos(&l1, 5, -3, -10);
    GXInitLightDir(&l1, 0, 0, -1);
    GXInitLightSpot(&l1, 60, GX_SP_COS2);
    GXInitLightDistAttn(&l1, 20, 0.5f, GX_DA_MEDIUM);
    GXLoadLightObjImm(&l0, GX_LIGHT0);
    GXLoadLightObjImm(&l1, GX_LIGHT1);
    GXSetNumChans(1);
    GXSetChanCtrl(GX_COLOR0, GX_TRUE, GX_SRC_REG, GX_SRC_VTX, GX_LIGHT0 | GX_LIGHT1, GX_DF_CLAMP, GX_AF_SPOT);
    GXSetChanCtrl(GX_ALPHA0, GX_FALSE, GX_SRC_REG, GX_SRC_VTX, 0, GX_DF_NONE, GX_AF_NONE);
    GXSetChanAmbColor(GX_COLOR0A0, GXColor{40, 40, 50, 255});
    GXSetBlendMode(GX_BM_BLEND, GX_BL_ONE, GX_BL_ZERO, GX_LO_CLEAR);
    GXSetZMode(GX_TRUE, GX_LEQUAL, GX_TRUE);
    GXSetCullMode(GX_CULL_BACK);

    // 5,000 triangles of about 6 × 6 pixels scattered over the screen at
    // depths 10-60, one batch.
    struct V {
        float x, y, z, nx, ny, nz, u, v;
    };
    std::vector<V> tris;
    uint32_t seed = 12345;
    auto rnd = [&]() {
        seed = seed * 1664525u + 1013904223u;
        return static_cast<float>(seed >> 8) / 16777216.0f;
    };
    for (int i = 0; i < 5000; ++i) {
        const float z = -10.0f - 50.0f * rnd();
        const float cx = (rnd() * 2 - 1) * -z * 0.9f, cy = (rnd() * 2 - 1) * -z * 0.65f;
        const float s = -z * 0.0095f;  // about 6 pixels at any depth
        const float nx = rnd() - 0.5f, ny = rnd() - 0.5f;
        const float u = rnd(), v = rnd();
        tris.push_back({cx, cy + s, z, nx, ny, 1, u, v});
        tris.push_back({cx + s, cy - s, z, nx, ny, 1, u + 0.05f, v + 0.05f});
        tris.push_back({cx - s, cy - s, z, nx, ny, 1, u, v + 0.05f});
    }
    Run(state, [&] {
        GXBegin(GX_TRIANGLES, GX_VTXFMT1, static_cast<uint16_t>(tris.size() > 65535 ? 65535 : tris.size()));
        for (const V& v : tris) {
            GXPosition3f32(v.x, v.y, v.z);
            GXNormal3f32(v.nx, v.ny, v.nz);
            GXColor4u8(255, 255, 255, 255);
            GXTexCoord2f32(v.u, v.v);
        }
        GXEnd();
    });
}

// A heavier scene, about what a town view holds: 50,000 lit, textured,
// depth-tested triangles in 50 batches of 1,000 (one per model), most of
// them small, some a few hundred pixels, at depths 5-80 so that they
// overlap, then the frame's display copy with its clear. Run on 1, 2 and
// one thread per processor, next to the plain fill.
void BM_HeavyScene(benchmark::State& state) {
    CommonState(static_cast<int>(state.range(0)));
    BenchPerspective();
    LitVertexFormat();
    GXLightObj l0;
    GXInitLightColor(&l0, GXColor{220, 200, 180, 255});
    GXInitLightPos(&l0, -1e6f, 1e6f, 1e6f);
    GXInitLightAttn(&l0, 1, 0, 0, 1, 0, 0);
    GXLoadLightObjImm(&l0, GX_LIGHT0);
    GXSetNumChans(1);
    GXSetChanCtrl(GX_COLOR0, GX_TRUE, GX_SRC_REG, GX_SRC_VTX, GX_LIGHT0, GX_DF_CLAMP, GX_AF_NONE);
    GXSetChanCtrl(GX_ALPHA0, GX_FALSE, GX_SRC_REG, GX_SRC_VTX, 0, GX_DF_NONE, GX_AF_NONE);
    GXSetChanAmbColor(GX_COLOR0A0, GXColor{40, 40, 50, 255});
    GXSetBlendMode(GX_BM_BLEND, GX_BL_ONE, GX_BL_ZERO, GX_LO_CLEAR);
    GXSetZMode(GX_TRUE, GX_LEQUAL, GX_TRUE);
    GXSetCullMode(GX_CULL_BACK);
    GXSetDispCopySrc(0, 0, 640, 480);
    GXSetDispCopyDst(640, 480);
    GXSetCopyClear(GXColor{90, 110, 140, 255}, 0xFFFFFF);

    struct V {
        float x, y, z, nx, ny, nz, u, v;
    };
    constexpr int kBatches = 50, kPerBatch = 1000;
    std::vector<V> tris;
    uint32_t seed = 777;
    auto rnd = [&]() {
        seed = seed * 1664525u + 1013904223u;
        return static_cast<float>(seed >> 8) / 16777216.0f;
    };
    for (int b = 0; b < kBatches; ++b) {
        // Each model keeps to a part of the screen, as a building does.
        const float bx = rnd() * 1.6f - 0.8f, by = rnd() * 1.2f - 0.6f;
        for (int i = 0; i < kPerBatch; ++i) {
            const float z = -5.0f - 75.0f * rnd();
            const float cx = (bx + (rnd() - 0.5f) * 0.8f) * -z, cy = (by + (rnd() - 0.5f) * 0.6f) * -z;
            // Edge about 3 to 12 pixels, one in twenty about 40.
            const float px = i % 20 == 0 ? 40.0f : 3.0f + 9.0f * rnd() * rnd();
            const float s = -z * px / 640.0f;
            const float nx = rnd() - 0.5f, ny = rnd() - 0.5f;
            const float u = rnd(), v = rnd();
            tris.push_back({cx, cy + s, z, nx, ny, 1, u, v});
            tris.push_back({cx + s, cy - s, z, nx, ny, 1, u + 0.1f, v + 0.1f});
            tris.push_back({cx - s, cy - s, z, nx, ny, 1, u, v + 0.1f});
        }
    }
    Run(state, [&] {
        for (int b = 0; b < kBatches; ++b) {
            GXBegin(GX_TRIANGLES, GX_VTXFMT1, static_cast<uint16_t>(3 * kPerBatch));
            for (size_t i = size_t(b) * 3 * kPerBatch, e = i + 3 * kPerBatch; i < e; ++i) {
                const V& v = tris[i];
                GXPosition3f32(v.x, v.y, v.z);
                GXNormal3f32(v.nx, v.ny, v.nz);
                GXColor4u8(255, 255, 255, 255);
                GXTexCoord2f32(v.u, v.v);
            }
            GXEnd();
        }
        GXCopyDisp(g_fb, GX_TRUE);
    });
    state.counters["tris"] = kBatches * kPerBatch;
}

// The display copy of a frame (EFB to picture, with the EFB's clear).
void BM_DisplayCopy(benchmark::State& state) {
    GXResetForHost();
    GXSetDispCopySrc(0, 0, 640, 480);
    GXSetDispCopyDst(640, 480);
    GXSetCopyClear(GXColor{10, 20, 30, 255}, 0xFFFFFF);
    Run(state, [] { GXCopyDisp(g_fb, GX_TRUE); });
}

void DrawQuad(float x0, float y0, float x1, float y1) {
    GXBegin(GX_QUADS, GX_VTXFMT0, 4);
    GXPosition3f32(x0, y0, -0.5f), GXColor4u8(200, 90, 40, 255), GXTexCoord2f32(0, 0);
    GXPosition3f32(x1, y0, -0.5f), GXColor4u8(200, 90, 40, 255), GXTexCoord2f32(1, 0);
    GXPosition3f32(x1, y1, -0.5f), GXColor4u8(200, 90, 40, 255), GXTexCoord2f32(1, 1);
    GXPosition3f32(x0, y1, -0.5f), GXColor4u8(200, 90, 40, 255), GXTexCoord2f32(0, 1);
    GXEnd();
}

// A textured quad reading tex (w × h, format fmt, mipmapped with levels),
// so that the cache holds its decoded form.
void DrawFrom(const std::vector<uint8_t>& tex, int w, int h, uint32_t fmt, bool mip) {
    GXTexObj obj;
    GXInitTexObj(&obj, tex.data(), uint16_t(w), uint16_t(h), fmt, GX_CLAMP, GX_CLAMP, mip ? GX_TRUE : GX_FALSE);
    GXInitTexObjLOD(&obj, mip ? GX_NEAR_MIP_NEAR : GX_NEAR, GX_NEAR, 0, mip ? 1 : 0, 0, GX_FALSE, GX_FALSE,
                    GX_ANISO_1);
    GXLoadTexObj(&obj, GX_TEXMAP0);
    GXSetTevOp(GX_TEVSTAGE0, GX_REPLACE);
    DrawQuad(300, 300, 300 + float(w) / 2, 300 + float(h) / 2);
}

// A shadow's copies as the game makes them each frame: a caster drawn into
// the 256-pixel corner, copied kept at full size, then box-filtered at half
// size with the corner's clear.
void BM_ShadowCopies(benchmark::State& state) {
    CommonState(int(state.range(0)));
    FlatState();
    GXSetCopyClear(GXColor{0, 0, 0, 0}, 0xFFFFFF);
    std::vector<uint8_t> tex(GXGetTexBufferSize(256, 256, GX_TF_I4, GX_TRUE, 2), 0);
    uint8_t* const half = tex.data() + GXGetTexBufferSize(256, 256, GX_TF_I4, GX_FALSE, 0);
    const auto frame = [&] {
        GXSetTevOp(GX_TEVSTAGE0, GX_PASSCLR);
        DrawQuad(70, 40, 170, 220);
        uint16_t box[4];
        GXSetTexCopySrc(0, 0, 256, 256);
        GXSetTexCopyDst(256, 256, GX_CTF_R4, GX_FALSE);
        GXHostCopyTexKept(tex.data(), GX_FALSE, box);
        GXSetTexCopyDst(128, 128, GX_CTF_R4, GX_TRUE);
        GXHostCopyTexKept(half, GX_TRUE, nullptr);
    };
    frame();
    DrawFrom(tex, 256, 256, GX_TF_I4, true);
    Run(state, frame);
}

// The screen copied whole into a full-colour texture (a heat haze's), which
// the cache holds decoded.
void BM_HazeCopy(benchmark::State& state) {
    CommonState(int(state.range(0)));
    FlatState();
    std::vector<uint8_t> tex(GXGetTexBufferSize(640, 480, GX_TF_RGBA8, GX_FALSE, 0), 0);
    const auto copy = [&] {
        GXSetTexCopySrc(0, 0, 640, 480);
        GXSetTexCopyDst(640, 480, GX_TF_RGBA8, GX_FALSE);
        GXCopyTex(tex.data(), GX_FALSE);
    };
    copy();
    DrawFrom(tex, 640, 480, GX_TF_RGBA8, false);
    Run(state, copy);
}

double ThreadSeconds() {
    timespec ts{};
    clock_gettime(CLOCK_THREAD_CPUTIME_ID, &ts);
    return double(ts.tv_sec) + double(ts.tv_nsec) * 1e-9;
}

// A frame's presentation as the game does it, double-buffered: the display
// copy, the hand-over and the retrace's work. The retrace sleeps, so this
// thread's processor time is what is measured ("present_us", median); with
// the window backend (argument 1, on SDL's dummy driver) the upload on the
// window's thread is not counted. Runs at the retrace rate: 120 frames.
void BM_PresentFrame(benchmark::State& state) {
    const bool window = state.range(0) != 0;
    if (window) {
        setenv("SDL_VIDEODRIVER", "dummy", 1);
        auto backend = platform::CreateSdlBackend(platform::ConsoleSettings{});
        if (!backend) {
            state.SkipWithError("no SDL window on the dummy driver");
            return;
        }
        platform::SetBackend(std::move(backend));
    } else {
        platform::SetBackend(platform::CreateNullBackend());
    }
    GXResetForHost();
    GXSetDispCopySrc(0, 0, 640, 480);
    GXSetDispCopyDst(640, 480);
    GXSetCopyClear(GXColor{10, 20, 30, 255}, 0xFFFFFF);
    static platform::Framebuffer buffers[2];
    VIInit();
    VIWaitForRetrace();
    std::vector<double> t;
    int next = 0;
    for (auto _ : state) {
        const double a = ThreadSeconds();
        GXCopyDisp(buffers[next], GX_TRUE);
        VISetNextFrameBuffer(&buffers[next]);
        VIFlush();
        VIWaitForRetrace();
        t.push_back(ThreadSeconds() - a);
        next ^= 1;
    }
    platform::SetBackend(nullptr);
    const double secs = Median(t);
    state.counters["present_us"] = secs * 1e6;
    state.counters["x_fill"] = secs / FillSeconds();
}

}  // namespace

BENCHMARK(BM_PlainFill);
BENCHMARK(BM_DisplayCopy);
BENCHMARK(BM_PresentFrame)->Arg(0)->Arg(1)->Iterations(120);
// One thread, two (the smallest machines), and one per available processor
// (the game's default).
void ThreadCounts(benchmark::internal::Benchmark* b) {
    const int hw = std::max(1, std::min(16, gx::DefaultThreadCount()));
    b->Arg(1);
    if (hw > 1) b->Arg(2);
    if (hw > 2) b->Arg(hw);
}

BENCHMARK(BM_FullScreenBlendedQuad)->Apply(ThreadCounts);
BENCHMARK(BM_FullScreenBlendedQuadTexelAligned)->Apply(ThreadCounts);
BENCHMARK(BM_SmallLitTexturedTriangles)->Apply(ThreadCounts);
BENCHMARK(BM_HeavyScene)->Apply(ThreadCounts)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_ShadowCopies)->Apply(ThreadCounts);
BENCHMARK(BM_HazeCopy)->Apply(ThreadCounts);
