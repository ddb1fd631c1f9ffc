// The software GPU's working memory: drawing takes nothing through the
// program-wide operator new (in the game that is the console heaps, which a
// busy level fills), and a texture that cannot be decoded for want of memory
// is said once and drawn with a defined stand-in.
//
// This executable counts every global allocation while a window is open, so
// it replaces the allocation operators; it has no other tests for that reason.
#include <gtest/gtest.h>

#include <atomic>
#include <cstdlib>
#include <new>
#include <string>
#include <vector>

#include "host/HostMemory.h"
#include "support/GXTestUtil.h"

namespace {

std::atomic<bool> gCounting{false};
std::atomic<size_t> gCountedBytes{0};

void* Allocate(size_t size, size_t alignment, bool nothrow) {
    if (gCounting.load(std::memory_order_relaxed)) gCountedBytes.fetch_add(size, std::memory_order_relaxed);
    void* p = nullptr;
    if (size == 0) size = 1;
    if (alignment <= alignof(std::max_align_t)) {
        p = std::malloc(size);
    } else if (posix_memalign(&p, alignment, size) != 0) {
        p = nullptr;
    }
    if (!p && !nothrow) throw std::bad_alloc();
    return p;
}

// Out of line, so the compiler does not pair the operators' malloc and
// free across an inlined delete expression.
__attribute__((noinline)) void Release(void* p) noexcept { std::free(p); }

constexpr size_t kPlain = alignof(std::max_align_t);

}  // namespace

void* operator new(size_t n) { return Allocate(n, kPlain, false); }
void* operator new[](size_t n) { return Allocate(n, kPlain, false); }
void* operator new(size_t n, const std::nothrow_t&) noexcept { return Allocate(n, kPlain, true); }
void* operator new[](size_t n, const std::nothrow_t&) noexcept { return Allocate(n, kPlain, true); }
void* operator new(size_t n, std::align_val_t a) { return Allocate(n, size_t(a), false); }
void* operator new[](size_t n, std::align_val_t a) { return Allocate(n, size_t(a), false); }
void* operator new(size_t n, std::align_val_t a, const std::nothrow_t&) noexcept { return Allocate(n, size_t(a), true); }
void* operator new[](size_t n, std::align_val_t a, const std::nothrow_t&) noexcept {
    return Allocate(n, size_t(a), true);
}
void operator delete(void* p) noexcept { Release(p); }
void operator delete[](void* p) noexcept { Release(p); }
void operator delete(void* p, size_t) noexcept { Release(p); }
void operator delete[](void* p, size_t) noexcept { Release(p); }
void operator delete(void* p, const std::nothrow_t&) noexcept { Release(p); }
void operator delete[](void* p, const std::nothrow_t&) noexcept { Release(p); }
void operator delete(void* p, std::align_val_t) noexcept { Release(p); }
void operator delete[](void* p, std::align_val_t) noexcept { Release(p); }
void operator delete(void* p, size_t, std::align_val_t) noexcept { Release(p); }
void operator delete[](void* p, size_t, std::align_val_t) noexcept { Release(p); }
void operator delete(void* p, std::align_val_t, const std::nothrow_t&) noexcept { Release(p); }
void operator delete[](void* p, std::align_val_t, const std::nothrow_t&) noexcept { Release(p); }

using namespace gxtest;

namespace {

// A texture of w × h RGB5A3 texels of a fixed pattern.
std::vector<uint8_t> Pattern(int w, int h, int seed) {
    std::vector<uint8_t> t(GXGetTexBufferSize(uint16_t(w), uint16_t(h), GX_TF_RGB5A3, GX_FALSE, 0));
    for (size_t i = 0; i < t.size(); ++i) t[i] = uint8_t(i * 37 + size_t(seed) * 11 + (i >> 5));
    return t;
}

void LoadTexture(const std::vector<uint8_t>& t, int w, int h) {
    GXTexObj obj;
    GXInitTexObj(&obj, const_cast<uint8_t*>(t.data()), uint16_t(w), uint16_t(h), GX_TF_RGB5A3, GX_REPEAT, GX_REPEAT,
                 GX_FALSE);
    GXInitTexObjLOD(&obj, GX_LINEAR, GX_LINEAR, 0, 0, 0, GX_FALSE, GX_FALSE, GX_ANISO_1);
    GXLoadTexObj(&obj, GX_TEXMAP0);
}

// A frame's worth of drawing: a large batch of small textured triangles
// (set up on every thread), a few large ones, and the display copy.
void DrawFrame(const std::vector<uint8_t>& tex, std::vector<uint32_t>& display) {
    GXInvalidateTexAll();
    LoadTexture(tex, 64, 64);
    OneTexturedStage(GX_MODULATE, false);
    Rand01 rnd{7};
    const int tris = 600;
    GXBegin(GX_TRIANGLES, GX_VTXFMT0, uint16_t(tris * 3));
    for (int i = 0; i < tris; ++i) {
        const float x = rnd() * 600, y = rnd() * 440;
        for (int k = 0; k < 3; ++k) {
            GXPosition3f32(x + rnd() * 40, y + rnd() * 40, -rnd());
            GXColor4u8(uint8_t(rnd() * 255), 200, 100, 255);
            GXTexCoord2f32(rnd() * 2, rnd() * 2);
        }
    }
    GXEnd();
    for (int i = 0; i < 4; ++i) Quad(float(i * 150), 0, float(i * 150 + 140), 480, GXColor{90, 160, 220, 255});
    GXCopyDisp(display.data(), GX_TRUE);
}

TEST(GxWorkingMemory, DrawingTakesNothingFromTheProgramHeap) {
    const std::vector<uint8_t> tex = Pattern(64, 64, 1);
    std::vector<uint32_t> display(640 * 480);
    std::vector<uint32_t> first;
    for (int threads : {1, 2, 8}) {
        Reset2D();
        GXHostSetThreads(threads);  // starting threads allocates: outside the window
        GXSetDispCopyDst(640, 480);
        gCountedBytes = 0;
        gCounting = true;
        DrawFrame(tex, display);
        DrawFrame(tex, display);
        gCounting = false;
        EXPECT_EQ(gCountedBytes.load(), 0u) << threads << " threads";
        if (first.empty()) first = display;
        EXPECT_TRUE(display == first) << threads << " threads draw another picture";
    }
    GXHostSetThreads(1);
}

TEST(GxWorkingMemory, TextureWithoutMemoryIsSaidOnceAndDrawnWhite) {
    const std::vector<uint8_t> a = Pattern(64, 64, 2), b = Pattern(64, 64, 3);
    auto draw = [](const std::vector<uint8_t>& t) {
        GXInvalidateTexAll();
        LoadTexture(t, 64, 64);
        GXSetTevOrder(GX_TEVSTAGE0, GX_TEXCOORD0, GX_TEXMAP0, GX_COLOR0A0);
        GXSetTevOp(GX_TEVSTAGE0, GX_REPLACE);
        Quad(0, 0, 64, 64, GXColor{10, 20, 30, 255});
        return Peek(5, 9);
    };
    Reset2D();
    const GXColor decoded = draw(a);
    ASSERT_FALSE(decoded == (GXColor{255, 255, 255, 255}));

    Reset2D();  // a fresh cache: the texture must be decoded again
    platform::HostMemoryFailFrom(64 * 64 * 4);
    testing::internal::CaptureStdout();
    const GXColor starved = draw(a);
    const GXColor starvedToo = draw(b);
    const std::string said = testing::internal::GetCapturedStdout();
    platform::HostMemoryFailFrom(0);
    EXPECT_EQ(starved, (GXColor{255, 255, 255, 255}));
    EXPECT_EQ(starvedToo, (GXColor{255, 255, 255, 255}));
    const std::string message = "GPU: no memory to decode a 64x64 texture (16384 bytes); drawn plain white\n";
    EXPECT_EQ(said, message);

    // With memory back, the next frame draws the texture itself.
    EXPECT_EQ(draw(a), decoded);
}

}  // namespace
