// Software backend: the EFB, draws, copies and the worker threads.
#include "host/gx/sw/SwBackend.h"

#include <sched.h>

#include <algorithm>
#include <atomic>
#include <cstddef>
#include <cstring>
#include <new>
#include <vector>

#ifdef __SSE2__
#include <emmintrin.h>
#endif

#include "host/Panic.h"
#include "host/gx/sw/SwControls.h"
#include "host/gx/sw/SwDepthBlur.h"
#include "host/gx/sw/SwDecode.h"
#include "host/gx/sw/SwPrefetch.h"
#include "host/gx/TexCodec.h"

namespace gx {

SwBackend& SoftwareBackend() {
    static SwBackend backend;
    return backend;
}

namespace {

// Takes every call and draws nothing, for runs that look at no picture:
// the planes keep what the rasterizer last drew.
class NoDrawBackend final : public Backend {
public:
    void Expect(uint32_t) override {}
    void DrawStream(const GXContext&, uint32_t, uint32_t, const uint8_t*, uint32_t, uint32_t, bool) override {}
    void CopyDisp(const GXContext&, uint32_t*, uint32_t, uint32_t, bool) override {}
    void CopyTex(const GXContext&, void*, bool) override {}
    void CopyTexKept(const GXContext&, void*, bool, uint16_t* box) override {
        if (box != nullptr) std::fill_n(box, 4, uint16_t(0));
    }
    void Poke(uint32_t, uint32_t, const uint32_t*, const uint32_t*) override {}
    void Peek(uint32_t x, uint32_t y, uint32_t* rgba, uint32_t* z) override {
        SoftwareBackend().Peek(x, y, rgba, z);
    }
    void Clear(const GXContext&) override {}
    void InvalidateTextures() override {}
    const uint32_t* Color() override { return SoftwareBackend().Color(); }
    const uint32_t* Depth() override { return SoftwareBackend().Depth(); }
};

std::atomic<bool> g_drawing{true};
std::atomic<int> g_keptDraws{0};

bool Drawing() {
    return g_drawing.load(std::memory_order_relaxed) || g_keptDraws.load(std::memory_order_relaxed) > 0;
}

}  // namespace

Backend& ActiveBackend() {
    static NoDrawBackend none;
    if (!Drawing()) return none;
    return SoftwareBackend();
}

}  // namespace gx

void GXHostSetDrawing(bool on) { gx::g_drawing.store(on, std::memory_order_relaxed); }
void GXHostBeginKeptDraws() { gx::g_keptDraws.fetch_add(1, std::memory_order_relaxed); }
void GXHostEndKeptDraws() { gx::g_keptDraws.fetch_sub(1, std::memory_order_relaxed); }

void GXHostSetThreads(int count) { gx::SoftwareBackend().SetThreads(count); }
int GXHostThreads() { return gx::SoftwareBackend().Threads(); }
void GXHostSetFastPaths(bool on) { gx::SoftwareBackend().SetFastPaths(on); }
void GXHostHoldQueue(bool on) { gx::SoftwareBackend().HoldQueue(on); }
void GXHostDepthBlur(uint32_t width, uint32_t height, uint32_t farFrom, uint8_t alpha) {
    if (!gx::Drawing()) return;
    gx::SoftwareBackend().DepthBlur(width, height, farFrom, alpha);
}
uint64_t GXHostTextureRehashes() { return gx::SoftwareBackend().TextureRehashes(); }
size_t GXHostTextureBytes() { return gx::SoftwareBackend().TextureBytes(); }

namespace gx {

namespace {

// Room for n more triangles in tris, and the first ones' lines fetched
// for writing (set-up fetches each later one a few triangles ahead): a
// queued packet's triangles were read by other threads' bands last time,
// and every store would otherwise wait for its line to be taken back.
void PrepareTris(TriVector& tris, size_t n, int numVary) {
    const size_t need = tris.size() + n;
    if (tris.capacity() < need) tris.reserve(need > 2 * tris.capacity() ? need : 2 * tris.capacity());
    const Tri* next = tris.data() + tris.size();
    for (size_t i = 0; i < n && i < kTriFetchAhead; ++i) PrefetchTriForWrite(next + i, numVary);
}

constexpr uint32_t kOpaqueBlack = 0xFF000000u;

// n EFB words with the bits set (the display has no alpha: opaque). Four
// at a time: the display copy is a large share of a frame.
void CopyOr(const uint32_t* src, uint32_t* dst, size_t n, uint32_t bits) {
    size_t i = 0;
#ifdef __SSE2__
    const __m128i set = _mm_set1_epi32(static_cast<int>(bits));
    for (; i + 4 <= n; i += 4) {
        const __m128i v = _mm_loadu_si128(reinterpret_cast<const __m128i*>(src + i));
        _mm_storeu_si128(reinterpret_cast<__m128i*>(dst + i), _mm_or_si128(v, set));
    }
#endif
    for (; i < n; ++i) dst[i] = src[i] | bits;
}

}  // namespace

int DefaultThreadCount() {
    // The processors this process may run on, not the machine's: under a
    // restricted affinity more threads than processors only take turns.
    cpu_set_t set;
    CPU_ZERO(&set);
    if (sched_getaffinity(0, sizeof set, &set) == 0) {
        const int n = CPU_COUNT(&set);
        if (n > 0) return n;
    }
    // More processors than a cpu_set_t holds: the machine's count.
    const unsigned hw = std::thread::hardware_concurrency();
    return hw == 0 ? 1 : static_cast<int>(hw);
}

SwBackend::SwBackend() {
    const size_t n = size_t(kEfbWidth) * kEfbHeight;
    color_ = platform::MakeHostArray<uint32_t>(n, 64);
    depth_ = platform::MakeHostArray<uint32_t>(n, 64);
    if (!color_ || !depth_) OS_PANIC("GPU: no memory for the embedded frame buffer");
    std::fill_n(color_.get(), n, 0u);
    std::fill_n(depth_.get(), n, 0xFFFFFFu);
    // One rasterizer thread per available processor (the pixels do not
    // depend on the count).
    SetThreads(DefaultThreadCount());
}

SwBackend::~SwBackend() { SetThreads(1); }  // draws the queue, then stops the workers

void SwBackend::Draw(const GXContext& ctx, uint32_t prim, const Vertex* v, uint32_t count) {
    if (count == 0) return;
    ++efbWrites_;
    Compile(ctx);
    if (xv_.size() < count) xv_.resize(count);
    const uint32_t prims = PrimitiveCount(prim, count);
    // Large batches are transformed in ranges on all threads.
    const int jobs = JobsFor(count);
    if (jobs == 1) {
        Transform(ctx, v, xv_.data(), count);
    } else {
        const auto xf = [&](int j) {
            const uint32_t a = uint32_t(uint64_t(count) * j / jobs), b = uint32_t(uint64_t(count) * (j + 1) / jobs);
            Transform(ctx, v + a, xv_.data() + a, b - a);
        };
        RunParallel(jobs, xf);
    }
    if (threads_ == 1) {
        Assemble(prim, 0, prims, xv_.data(), 0, tris_);
        CoPlanar(tris_, 0);
        RasterAll();
        return;
    }
    // Set up into the queue a slice at a time, so that a packet fills up to
    // its size and no further.
    constexpr uint32_t kSlicePrims = 64;
    for (uint32_t p = 0; p < prims; p += kSlicePrims) {
        TriPacket& pk = OpenPacket();
        const size_t first = pk.tris.size();
        Assemble(prim, p, prims - p < kSlicePrims ? prims : p + kSlicePrims, xv_.data(), 0, pk.tris);
        CoPlanar(pk.tris, first);
        Queued(pk, first);
    }
    Submit(kEagerTris);
}

void SwBackend::CoPlanar(TriVector& tris, size_t first) {
    if (first >= tris.size()) return;
    if (!ds_.coPlanar) {
        const Tri& t = tris[tris.size() - 1];
        coPlane_.dzdx = t.dzdx;
        coPlane_.dzdy = t.dzdy;
        coPlane_.z = t.z0 - t.dzdx * double(t.originX) - t.dzdy * double(t.originY);
        coPlane_.valid = true;
        return;
    }
    // Before any triangle was set up there is no plane to take: the
    // triangles keep their own.
    if (!coPlane_.valid) return;
    for (size_t i = first; i < tris.size(); ++i) {
        Tri& t = tris[i];
        t.dzdx = coPlane_.dzdx;
        t.dzdy = coPlane_.dzdy;
        t.z0 = coPlane_.z + coPlane_.dzdx * double(t.originX) + coPlane_.dzdy * double(t.originY);
    }
}

int SwBackend::JobsFor(uint32_t count) const { return threads_ > 1 && count >= kParallelVertices ? threads_ * 2 : 1; }

void SwBackend::DrawStream(const GXContext& ctx, uint32_t prim, uint32_t fmt, const uint8_t* data, uint32_t count,
                           uint32_t vsize, bool rewritten) {
    if (count == 0) return;
    ++efbWrites_;
    // Vertices used by one primitive each; strips and fans share theirs.
    uint32_t per = 0;
    switch (prim) {
        case GX_TRIANGLES: per = 3; break;
        case GX_QUADS:
        case 0x88: per = 4; break;
        case GX_LINES: per = 2; break;
        case GX_POINTS: per = 1; break;
        default: break;
    }
    if (per == 0) {
        const int jobs = JobsFor(count);
        if (streamVerts_.size() < count) streamVerts_.resize(count);
        Vertex* verts = streamVerts_.data();
        if (jobs == 1) {
            DecodeVertices(ctx.cp, fmt, data, count, verts);
        } else {
            const auto dec = [&](int j) {
                const uint32_t a = uint32_t(uint64_t(count) * j / jobs), b = uint32_t(uint64_t(count) * (j + 1) / jobs);
                DecodeVertices(ctx.cp, fmt, data + size_t(a) * vsize, b - a, verts + a);
                if (rewritten) FlushLines(data + size_t(a) * vsize, data + size_t(b) * vsize);
            };
            RunParallel(jobs, dec);
        }
        Draw(ctx, prim, verts, count);
        return;
    }
    // Independent primitives: decoded, transformed and set up a slice at a
    // time (the slice stays in the near caches). One thread rasterizes each
    // slice as soon as it is set up, while its triangles are still near;
    // more go into the queue (the same pixels either way: draw order).
    Compile(ctx);
    const uint32_t prims = count / per;
    constexpr uint32_t kSlicePrims = 64;
    // Many threads: a large batch is set up on all of them, each job into a
    // packet of its own (one after another in the queue: draw order); with
    // two, the drawing thread's set-up keeps up with the other's filling.
    // A co-planar draw takes the plane of the triangle set up before it, so
    // it is set up in order on this thread.
    const int jobs = threads_ > 2 && !ds_.coPlanar ? std::min(JobsFor(count), kPackets / 2) : 1;
    if (sliceVerts_.size() < size_t(jobs)) sliceVerts_.resize(size_t(jobs)), sliceXv_.resize(size_t(jobs));
    // Primitives [p, pe) decoded, transformed and set up into tris, with
    // job j's vertex room.
    auto slice = [&](int j, uint32_t p, uint32_t pe, TriVector& tris) {
        platform::HostVector<Vertex>& sv = sliceVerts_[size_t(j)];
        if (sv.size() < kSlicePrims * per) sv.resize(kSlicePrims * per);
        platform::HostVector<XVertex>& sx = sliceXv_[size_t(j)];
        if (sx.size() < kSlicePrims * per) sx.resize(kSlicePrims * per);
        const uint32_t a = p * per, b = pe * per;
        DecodeVertices(ctx.cp, fmt, data + size_t(a) * vsize, b - a, sv.data());
        if (rewritten && jobs > 1) FlushLines(data + size_t(a) * vsize, data + size_t(b) * vsize);
        Transform(ctx, sv.data(), sx.data(), b - a);
        Assemble(prim, p, pe, sx.data(), a, tris);
    };
    if (jobs > 1) {
        TriPacket* pk[kPackets];
        const uint64_t seq = ReservePackets(jobs, pk);
        const auto work = [&](int j) {
            TriPacket& p = *pk[j];
            const uint32_t p1 = uint32_t(uint64_t(prims) * (j + 1) / jobs);
            for (uint32_t q = uint32_t(uint64_t(prims) * j / jobs); q < p1; q += kSlicePrims) {
                const uint32_t qe = p1 - q < kSlicePrims ? p1 : q + kSlicePrims;
                const size_t first = p.tris.size();
                PrepareTris(p.tris, qe - q, ds_.numVary);
                slice(j, q, qe, p.tris);
                BinTris(p, first);
            }
        };
        RunParallel(jobs, work);
        for (int j = jobs - 1; j >= 0; --j) {
            if (pk[j]->tris.empty()) continue;
            CoPlanar(pk[j]->tris, pk[j]->tris.size() - 1);
            break;
        }
        SubmitReserved(seq, jobs);
        return;
    }
    for (uint32_t p = 0; p < prims; p += kSlicePrims) {
        const uint32_t pe = prims - p < kSlicePrims ? prims : p + kSlicePrims;
        if (threads_ == 1) {
            slice(0, p, pe, tris_);
            CoPlanar(tris_, 0);
            RasterAll();
            continue;
        }
        TriPacket& pk = OpenPacket();
        const size_t first = pk.tris.size();
        PrepareTris(pk.tris, pe - p, ds_.numVary);
        slice(0, p, pe, pk.tris);
        CoPlanar(pk.tris, first);
        Queued(pk, first);
    }
    if (threads_ > 1) Submit(kEagerTris);
}

SwBackend::ClearWords SwBackend::ClearValues(const GXContext& ctx) {
    const GXColor& c = ctx.pe.clearColor;
    const bool alpha = ctx.pe.pixelFmt == GX_PF_RGBA6_Z24;
    return {uint32_t(c.r) | (uint32_t(c.g) << 8) | (uint32_t(c.b) << 16) | (uint32_t(alpha ? c.a : 255) << 24),
            ctx.pe.clearZ & 0xFFFFFFu};
}

void SwBackend::ClearRows(const ClearWords& v, int x0, int x1, int y0, int y1) {
    if (x0 >= x1 || y0 >= y1) return;
    if (x0 == 0 && x1 == kEfbWidth) {
        // Whole rows lie end to end: one fill per plane.
        const size_t at = size_t(y0) * kEfbWidth, n = size_t(y1 - y0) * kEfbWidth;
        std::fill_n(color_.get() + at, n, v.color);
        std::fill_n(depth_.get() + at, n, v.z);
        return;
    }
    for (int y = y0; y < y1; ++y) {
        const size_t at = size_t(y) * kEfbWidth + size_t(x0);
        std::fill_n(color_.get() + at, x1 - x0, v.color);
        std::fill_n(depth_.get() + at, x1 - x0, v.z);
    }
}

void SwBackend::ClearRect(const GXContext& ctx, int x0, int y0, int w, int h) {
    ++efbWrites_;
    ClearRows(ClearValues(ctx), std::max(x0, 0), std::min(x0 + w, kEfbWidth), std::max(y0, 0),
              std::min(y0 + h, kEfbHeight));
}

void SwBackend::Clear(const GXContext& ctx) {
    Flush();
    cache_.Clear();
    ++texEpoch_;
    ClearRect(ctx, 0, 0, kEfbWidth, kEfbHeight);
}

void SwBackend::CopyDisp(const GXContext& ctx, uint32_t* dest, uint32_t w, uint32_t h, bool clear) {
    Flush();
    if (clear) ++efbWrites_;
    const int* src = ctx.pe.dispSrc;
    const int sw = src[2], sh = src[3];
    // The clear covers the source rectangle within the EFB. With one
    // thread, source rows are cleared as soon as no later destination row
    // reads them, while they are still in the cache; with more, the clear
    // is queued after the copy, for the bands to do in the background.
    const ClearWords fill = ClearValues(ctx);
    const int cx0 = std::max(src[0], 0), cx1 = std::min(src[0] + sw, kEfbWidth);
    const int cy1 = std::min(src[1] + sh, kEfbHeight);
    int clearedTo = std::max(src[1], 0);
    const bool clearAsRead = clear && threads_ == 1;
    if (sw > 0 && sh > 0 && w > 0 && h > 0) {
        // Destination columns [lo, hi) read the EFB; columns past the
        // source width or outside the EFB stay black.
        const int64_t lo = std::max<int64_t>(0, -int64_t(src[0]));
        const int64_t hi =
            std::max(lo, std::min<int64_t>(std::min<int64_t>(w, sw), int64_t(kEfbWidth) - int64_t(src[0])));
        // Destination rows [y0, y1).
        const auto copyRows = [&](uint32_t y0, uint32_t y1) {
            for (uint32_t y = y0; y < y1; ++y) {
                // Rows are scaled to the destination height (nearest row).
                const int sy = src[1] + static_cast<int>((uint64_t(y) * uint32_t(sh)) / h);
                if (clearAsRead && sy > clearedTo) {
                    const int to = std::min(sy, cy1);
                    ClearRows(fill, cx0, cx1, clearedTo, to);
                    clearedTo = std::max(clearedTo, to);
                }
                uint32_t* row = dest + size_t(y) * w;
                if (sy < 0 || sy >= kEfbHeight || lo == hi) {
                    std::fill_n(row, w, kOpaqueBlack);
                    continue;
                }
                std::fill_n(row, lo, kOpaqueBlack);
                CopyOr(color_.get() + size_t(sy) * kEfbWidth + size_t(src[0] + lo), row + lo, size_t(hi - lo),
                       kOpaqueBlack);
                std::fill_n(row + hi, w - hi, kOpaqueBlack);
            }
        };
        if (threads_ == 1) {
            copyRows(0, h);
        } else {
            // Every thread is free after the flush: the rows are shared out
            // (two parts each, so that one held up is caught up by another).
            const int jobs = 2 * threads_;
            const auto part = [&](int j) {
                copyRows(uint32_t(uint64_t(h) * uint32_t(j) / uint32_t(jobs)),
                         uint32_t(uint64_t(h) * uint32_t(j + 1) / uint32_t(jobs)));
            };
            RunParallel(jobs, part);
        }
    }
    if (clear) QueueClear(fill, cx0, cx1, clearedTo, cy1);
}

void SwBackend::DepthBlur(uint32_t width, uint32_t height, uint32_t farFrom, uint8_t alpha) {
    Flush();
    ++efbWrites_;
    const int w = int(std::min<uint32_t>(width, kEfbWidth)) & ~1, h = int(std::min<uint32_t>(height, kEfbHeight)) & ~1;
    if (w < 2 || h < 2 || alpha == 0) return;
    const int hw = w / 2, hh = h / 2;
    // Kept from frame to frame, like a copy's picture: fresh pages each
    // frame would be mapped and faulted in again.
    blurHalf_.resize(size_t(hw) * hh);
    blurHalfRow_.assign(size_t(hh), 0);
    blurFarRow_.assign(size_t(h), 0);
    uint32_t* const half = blurHalf_.data();
    uint8_t* const made = blurHalfRow_.data();
    uint8_t* const farRow = blurFarRow_.data();
    // Every thread is free after the flush: each step's rows are shared
    // out (two parts each), and each row is worked out as one thread
    // alone would, so the picture is the same for any thread count.
    const int jobs = threads_ == 1 ? 1 : 2 * threads_;
    const auto shareRows = [&](int rows, const auto& fn) {
        const auto part = [&](int j) {
            fn(int(int64_t(rows) * j / jobs), int(int64_t(rows) * (j + 1) / jobs));
        };
        if (jobs == 1)
            part(0);
        else
            RunParallel(jobs, part);
    };
    const bool fast = allowFast_;
    // The rows holding a far pixel.
    shareRows(h, [&](int y0, int y1) {
        for (int y = y0; y < y1; ++y)
            if (BlurRowIsFar(depth_.get() + size_t(y) * kEfbWidth, w, farFrom, fast)) farRow[size_t(y)] = 1;
    });
    // The halved picture, as the halving copy makes it (rounded 2 × 2
    // averages), only where a far pixel reads it: full rows [2k, 2k + 1]
    // read halved rows k - 1 .. k + 1. All are made before any pixel
    // changes.
    const auto halfAt = [&](int y) { return std::clamp(y, 0, hh - 1); };
    for (int y = 0; y < h; ++y)
        if (farRow[size_t(y)])
            for (int k = y / 2 - 1; k <= y / 2 + 1; ++k) made[size_t(halfAt(k))] = 1;
    shareRows(hh, [&](int k0, int k1) {
        for (int y = k0; y < k1; ++y) {
            if (!made[size_t(y)]) continue;
            const uint32_t* a = color_.get() + size_t(2 * y) * kEfbWidth;
            BlurHalveRow(a, a + kEfbWidth, half + size_t(y) * hw, hw, fast);
        }
    });
    shareRows(h, [&](int y0, int y1) {
        for (int y = y0; y < y1; ++y) {
            if (!farRow[size_t(y)]) continue;
            // Texel centres: full pixel y reads halved rows y/2 - 1 and y/2
            // (even y) or y/2 and y/2 + 1 (odd y), weighted 1 : 3 or 3 : 1.
            const int k = y / 2;
            const uint32_t* r0 = half + size_t(halfAt((y & 1) ? k : k - 1)) * hw;
            const uint32_t* r1 = half + size_t(halfAt((y & 1) ? k + 1 : k)) * hw;
            BlurBlendRow(color_.get() + size_t(y) * kEfbWidth, depth_.get() + size_t(y) * kEfbWidth, r0, r1,
                         (y & 1) ? 3 : 1, hw, farFrom, alpha, fast);
        }
    });
}

void SwBackend::CopyTex(const GXContext& ctx, void* dest, bool clear) {
    Flush();
    const PeState& pe = ctx.pe;
    const int* src = pe.texSrc;
    const uint32_t fmt = pe.texDstFmt;
    const bool depth = fmt == GX_TF_Z8 || fmt == GX_TF_Z16 || fmt == GX_TF_Z24X8;
    uint32_t w = pe.texDstWidth, h = pe.texDstHeight;
    if (w == 0 || h == 0 || w > 1024 || h > 1024) {
        if (clear) ClearRect(ctx, src[0], src[1], src[2], src[3]);
        return;
    }
    const bool alpha = pe.pixelFmt == GX_PF_RGBA6_Z24;
    const uint32_t span = pe.texHalve ? 2u : 1u;
    // A colour copy whose source lies wholly inside the frame buffer and its
    // rectangle reads whole rows, without the edge rules per pixel.
    const bool inside = !depth && src[0] >= 0 && src[1] >= 0 && uint32_t(src[2]) >= span * w &&
                        uint32_t(src[3]) >= span * h && src[0] + int(span * w) <= kEfbWidth &&
                        src[1] + int(span * h) <= kEfbHeight;
    const uint32_t opaque = alpha ? 0u : 0xFF000000u;
    // Full colour in whole tiles decodes to the very texels copied: a
    // decoded texture of that level (the screen copied for a haze each
    // frame) takes them in place rather than being dropped, decoded and
    // hashed again for its next draw.
    const bool inPlace = fmt == GX_TF_RGBA8 && w % 4 == 0 && h % 4 == 0;
    // The picture's buffer is kept: a game copying its shadows every frame
    // would otherwise map and fault in fresh pages for each.
    copyImg_.resize(size_t(w) * h);
    uint32_t* const img = copyImg_.data();
    if (inPlace && inside && !pe.texHalve) {
        // The haze's copy: rows of tiles shared out among the threads (free
        // after the flush), each copied into the decoded texels (or the
        // picture) and encoded from there, one row of tiles at a time.
        const TexCache::CopyTarget target = cache_.CopyInPlace(dest, w, h, GX_TF_RGBA8, true);
        ++texEpoch_;
        uint32_t* const texels = target.texels != nullptr ? target.texels : img;
        const uint32_t tileRows = h / 4;
        const int jobs = threads_ == 1 ? 1 : 2 * threads_;
        const auto part = [&](int j) {
            const uint32_t ta = uint32_t(uint64_t(tileRows) * uint32_t(j) / uint32_t(jobs));
            const uint32_t tb = uint32_t(uint64_t(tileRows) * uint32_t(j + 1) / uint32_t(jobs));
            for (uint32_t y = 4 * ta; y < 4 * tb; ++y)
                CopyOr(color_.get() + size_t(src[1] + int(y)) * kEfbWidth + src[0], texels + size_t(y) * w, w, opaque);
            if (tb > ta)
                EncodeLevel(texels + size_t(4 * ta) * w, w, 4 * (tb - ta), fmt,
                            static_cast<uint8_t*>(dest) + size_t(ta) * (w / 4) * 64);
        };
        if (jobs == 1)
            part(0);
        else
            RunParallel(jobs, part);
        if (clear) ClearRect(ctx, src[0], src[1], src[2], src[3]);
        return;
    }
    auto read = [&](int x, int y) -> uint32_t {
        if (x >= src[0] + src[2]) x = src[0] + src[2] - 1;
        if (y >= src[1] + src[3]) y = src[1] + src[3] - 1;
        if (x < 0 || y < 0 || x >= kEfbWidth || y >= kEfbHeight) return depth ? 0xFFFFFFu : 0xFF000000u;
        const size_t i = size_t(y) * kEfbWidth + x;
        return depth ? depth_[i] : (alpha ? color_[i] : color_[i] | 0xFF000000u);
    };
    for (uint32_t y = 0; inside && y < h; ++y) {
        const uint32_t* row = color_.get() + size_t(src[1] + int(span * y)) * kEfbWidth + src[0];
        uint32_t* out = img + size_t(y) * w;
        if (!pe.texHalve) {
            for (uint32_t x = 0; x < w; ++x) out[x] = row[x] | opaque;
            continue;
        }
        const uint32_t* next = row + kEfbWidth;
        for (uint32_t x = 0; x < w; ++x) {
            const uint32_t c[4] = {row[2 * x] | opaque, row[2 * x + 1] | opaque, next[2 * x] | opaque,
                                   next[2 * x + 1] | opaque};
            uint32_t v = 0;
            for (int sh = 0; sh < 32; sh += 8) {
                uint32_t sum = 2;
                for (int k = 0; k < 4; ++k) sum += (c[k] >> sh) & 255;
                v |= (sum >> 2) << sh;
            }
            out[x] = v;
        }
    }
    for (uint32_t y = 0; !inside && y < h; ++y) {
        for (uint32_t x = 0; x < w; ++x) {
            uint32_t v;
            if (pe.texHalve) {
                const int sx = src[0] + int(2 * x), sy = src[1] + int(2 * y);
                const uint32_t c[4] = {read(sx, sy), read(sx + 1, sy), read(sx, sy + 1), read(sx + 1, sy + 1)};
                if (depth) {
                    v = c[0];  // depth is not averaged
                } else {
                    v = 0;
                    for (int sh = 0; sh < 32; sh += 8) {
                        uint32_t sum = 2;
                        for (int k = 0; k < 4; ++k) sum += (c[k] >> sh) & 255;
                        v |= (sum >> 2) << sh;
                    }
                }
            } else {
                v = read(src[0] + int(x), src[1] + int(y));
            }
            img[size_t(y) * w + x] = v;
        }
    }
    if (inPlace) {
        const TexCache::CopyTarget target = cache_.CopyInPlace(dest, w, h, GX_TF_RGBA8, true);
        ++texEpoch_;
        if (target.texels != nullptr) std::memcpy(target.texels, img, size_t(w) * h * sizeof(uint32_t));
        EncodeLevel(img, w, h, fmt, static_cast<uint8_t*>(dest));
    } else if (EncodeLevel(img, w, h, fmt, static_cast<uint8_t*>(dest))) {
        const uint8_t* b = static_cast<const uint8_t*>(dest);
        TexMemoryWritten(b, b + TexLevelSize(w, h, fmt));
    }
    if (clear) ClearRect(ctx, src[0], src[1], src[2], src[3]);
}

void SwBackend::Poke(uint32_t x, uint32_t y, const uint32_t* rgba, const uint32_t* z) {
    Flush();
    ++efbWrites_;
    if (x >= uint32_t(kEfbWidth) || y >= uint32_t(kEfbHeight)) return;
    const size_t i = size_t(y) * kEfbWidth + x;
    if (rgba) color_[i] = *rgba;
    if (z) depth_[i] = *z & 0xFFFFFFu;
}

void SwBackend::Peek(uint32_t x, uint32_t y, uint32_t* rgba, uint32_t* z) {
    Flush();
    if (x >= uint32_t(kEfbWidth) || y >= uint32_t(kEfbHeight)) return;
    const size_t i = size_t(y) * kEfbWidth + x;
    if (rgba) *rgba = color_[i];
    if (z) *z = depth_[i];
}

}  // namespace gx
