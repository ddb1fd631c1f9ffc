// Software backend: the EFB, draws, copies and the worker threads.
#include "host/gx/sw/SwBackend.h"

#include <sched.h>

#include <algorithm>
#include <chrono>
#include <cstddef>
#include <cstring>
#include <new>

#ifdef __SSE2__
#include <emmintrin.h>
#endif

#include "host/Panic.h"
#include "host/gx/sw/SwControls.h"
#include "host/gx/sw/SwDecode.h"
#include "host/gx/sw/SwPrefetch.h"
#include "host/gx/TexCodec.h"

namespace gx {

SwBackend& SoftwareBackend() {
    static SwBackend backend;
    return backend;
}

Backend& ActiveBackend() { return SoftwareBackend(); }

}  // namespace gx

void GXHostSetThreads(int count) { gx::SoftwareBackend().SetThreads(count); }
int GXHostThreads() { return gx::SoftwareBackend().Threads(); }
void GXHostSetFastPaths(bool on) { gx::SoftwareBackend().SetFastPaths(on); }

namespace gx {

namespace {

inline void Relax() {
#if defined(__x86_64__) || defined(__i386__)
    __builtin_ia32_pause();
#endif
}

// Room for n more triangles in tris, and the first ones' lines fetched
// for writing (set-up fetches each later one a few triangles ahead): in a
// batch split across threads each chunk's triangles were read by other
// threads' bands last time, and every store would otherwise wait for its
// line to be taken back.
void PrepareTris(TriVector& tris, size_t n, int numVary) {
    const size_t need = tris.size() + n;
    if (tris.capacity() < need) tris.reserve(need > 2 * tris.capacity() ? need : 2 * tris.capacity());
    const Tri* next = tris.data() + tris.size();
    for (size_t i = 0; i < n && i < kTriFetchAhead; ++i) PrefetchTriForWrite(next + i, numVary);
}

constexpr uint32_t kOpaqueBlack = 0xFF000000u;

// n EFB words made opaque (the display has no alpha). Four at a time: the
// display copy is a large share of a frame.
void CopyOpaque(const uint32_t* src, uint32_t* dst, size_t n) {
    size_t i = 0;
#ifdef __SSE2__
    const __m128i alpha = _mm_set1_epi32(static_cast<int>(kOpaqueBlack));
    for (; i + 4 <= n; i += 4) {
        const __m128i v = _mm_loadu_si128(reinterpret_cast<const __m128i*>(src + i));
        _mm_storeu_si128(reinterpret_cast<__m128i*>(dst + i), _mm_or_si128(v, alpha));
    }
#endif
    for (; i < n; ++i) dst[i] = src[i] | kOpaqueBlack;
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

SwBackend::~SwBackend() { SetThreads(1); }

void SwBackend::Draw(const GXContext& ctx, uint32_t prim, const Vertex* v, uint32_t count) {
    if (count == 0) return;
    Compile(ctx);
    if (xv_.size() < count) xv_.resize(count);
    const uint32_t prims = PrimitiveCount(prim, count);
    // Large batches are transformed and set up in ranges on all threads;
    // the chunks keep draw order, so the pixels are the same.
    const int jobs = JobsFor(count);
    SetChunks(jobs);
    if (jobs == 1) {
        Transform(ctx, v, xv_.data(), count);
        Assemble(prim, 0, prims, xv_.data(), 0, tris_[0]);
        Rasterize(false);
    } else {
        const auto xf = [&](int j) {
            const uint32_t a = uint32_t(uint64_t(count) * j / jobs), b = uint32_t(uint64_t(count) * (j + 1) / jobs);
            Transform(ctx, v + a, xv_.data() + a, b - a);
        };
        RunParallel(jobs, xf);
        const int bands = BandCount();
        SetBands(bands);
        const auto setup = [&](int j) {
            TriVector tris;  // grown apart from the other chunks' vectors (see DrawStream)
            tris.swap(tris_[size_t(j)]);
            Assemble(prim, uint32_t(uint64_t(prims) * j / jobs), uint32_t(uint64_t(prims) * (j + 1) / jobs),
                     xv_.data(), 0, tris);
            tris.swap(tris_[size_t(j)]);
            BinChunk(j, bands);
        };
        RunParallel(jobs, setup);
        Rasterize(true);
    }
}

int SwBackend::JobsFor(uint32_t count) const { return threads_ > 1 && count >= kParallelVertices ? threads_ * 2 : 1; }

void SwBackend::SetChunks(int jobs) {
    const size_t n = size_t(jobs);
    if (tris_.size() < n) tris_.resize(n);
    if (bins_.size() < n) bins_.resize(n);
    if (chunkArea_.size() < n) chunkArea_.resize(n);
    if (sliceVerts_.size() < n) sliceVerts_.resize(n);
    if (sliceXv_.size() < n) sliceXv_.resize(n);
    numChunks_ = jobs;
}

void SwBackend::DrawStream(const GXContext& ctx, uint32_t prim, uint32_t fmt, const uint8_t* data, uint32_t count,
                           uint32_t vsize, bool rewritten) {
    if (count == 0) return;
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
    const int jobs = JobsFor(count);
    if (per == 0) {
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
    // Independent primitives: each job decodes, transforms and sets up its
    // own range a slice at a time (the slice stays in the near caches), then
    // bins it; the ranges keep draw order, so the pixels are the same.
    Compile(ctx);
    const uint32_t prims = count / per;
    SetChunks(jobs);
    constexpr uint32_t kSlicePrims = 64;
    const int bands = jobs > 1 ? BandCount() : 1;
    if (jobs > 1) SetBands(bands);
    // Primitives [p, pe) of job j's slice, decoded, transformed and set up into tris.
    auto slice = [&](int j, uint32_t p, uint32_t pe, TriVector& tris) {
        platform::HostVector<Vertex>& sv = sliceVerts_[size_t(j)];
        if (sv.size() < kSlicePrims * per) sv.resize(kSlicePrims * per);
        platform::HostVector<XVertex>& sx = sliceXv_[size_t(j)];
        if (sx.size() < kSlicePrims * per) sx.resize(kSlicePrims * per);
        const uint32_t a = p * per, b = pe * per;
        if (jobs > 1) PrepareTris(tris, pe - p, ds_.numVary);
        DecodeVertices(ctx.cp, fmt, data + size_t(a) * vsize, b - a, sv.data());
        if (rewritten && jobs > 1) FlushLines(data + size_t(a) * vsize, data + size_t(b) * vsize);
        Transform(ctx, sv.data(), sx.data(), b - a);
        Assemble(prim, p, pe, sx.data(), a, tris);
    };
    if (threads_ == 1) {
        // One thread: each slice is rasterized as soon as it is set up,
        // while its triangles are still in the near caches (one band, in
        // draw order: the same pixels).
        for (uint32_t p = 0; p < prims; p += kSlicePrims) {
            slice(0, p, prims - p < kSlicePrims ? prims : p + kSlicePrims, tris_[0]);
            if (!tris_[0].empty()) RasterBand(0, 1);
            tris_[0].clear();
        }
        return;
    }
    const auto work = [&](int j) {
        // Built in a vector of this thread's own: the chunks' vectors sit
        // side by side, and growing them in place would share their lines.
        TriVector tris;
        tris.swap(tris_[size_t(j)]);
        const uint32_t p1 = uint32_t(uint64_t(prims) * (j + 1) / jobs);
        for (uint32_t p = uint32_t(uint64_t(prims) * j / jobs); p < p1; p += kSlicePrims)
            slice(j, p, p1 - p < kSlicePrims ? p1 : p + kSlicePrims, tris);
        tris.swap(tris_[size_t(j)]);
        if (jobs > 1) BinChunk(j, bands);
    };
    if (jobs == 1) {
        work(0);
        Rasterize(false);
        return;
    }
    // One run: the set-up jobs come first, so every one of them has been
    // taken by a running thread before any band starts waiting for it; a
    // band rasterizes each chunk as soon as it is ready, in draw order.
    if (++drawSerial_ == 0) drawSerial_ = 1;  // 0: never ready
    waitChunks_ = true;
    const auto fused = [&](int j) {
        if (j < jobs) {
            work(j);
            chunkReady_[size_t(j)].store(drawSerial_, std::memory_order_release);
        } else {
            RasterBand(j - jobs, bands);
        }
    };
    RunParallel(jobs + bands, fused);
    waitChunks_ = false;
    for (int c = 0; c < numChunks_; ++c) tris_[size_t(c)].clear();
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
    ClearRows(ClearValues(ctx), std::max(x0, 0), std::min(x0 + w, kEfbWidth), std::max(y0, 0),
              std::min(y0 + h, kEfbHeight));
}

void SwBackend::Clear(const GXContext& ctx) {
    cache_.Clear();
    ++texEpoch_;
    ClearRect(ctx, 0, 0, kEfbWidth, kEfbHeight);
}

void SwBackend::CopyDisp(const GXContext& ctx, uint32_t* dest, uint32_t w, uint32_t h, bool clear) {
    const int* src = ctx.pe.dispSrc;
    const int sw = src[2], sh = src[3];
    // The clear covers the source rectangle within the EFB. Source rows are
    // cleared as soon as no later destination row reads them, while they
    // are still in the cache.
    const ClearWords fill = ClearValues(ctx);
    const int cx0 = std::max(src[0], 0), cx1 = std::min(src[0] + sw, kEfbWidth);
    const int cy1 = std::min(src[1] + sh, kEfbHeight);
    int clearedTo = std::max(src[1], 0);
    if (sw > 0 && sh > 0 && w > 0 && h > 0) {
        // Destination columns [lo, hi) read the EFB; columns past the
        // source width or outside the EFB stay black.
        const int64_t lo = std::max<int64_t>(0, -int64_t(src[0]));
        const int64_t hi =
            std::max(lo, std::min<int64_t>(std::min<int64_t>(w, sw), int64_t(kEfbWidth) - int64_t(src[0])));
        for (uint32_t y = 0; y < h; ++y) {
            // Rows are scaled to the destination height (nearest row).
            const int sy = src[1] + static_cast<int>((uint64_t(y) * uint32_t(sh)) / h);
            if (clear && sy > clearedTo) {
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
            CopyOpaque(color_.get() + size_t(sy) * kEfbWidth + size_t(src[0] + lo), row + lo, size_t(hi - lo));
            std::fill_n(row + hi, w - hi, kOpaqueBlack);
        }
    }
    if (clear) ClearRows(fill, cx0, cx1, clearedTo, cy1);
}

void SwBackend::CopyTex(const GXContext& ctx, void* dest, bool clear) {
    const PeState& pe = ctx.pe;
    const int* src = pe.texSrc;
    const uint32_t fmt = pe.texDstFmt;
    const bool depth = fmt == GX_TF_Z8 || fmt == GX_TF_Z16 || fmt == GX_TF_Z24X8;
    uint32_t w = pe.texDstWidth, h = pe.texDstHeight;
    if (w == 0 || h == 0 || w > 1024 || h > 1024) {
        if (clear) ClearRect(ctx, src[0], src[1], src[2], src[3]);
        return;
    }
    platform::HostArray<uint32_t> img = platform::MakeHostArray<uint32_t>(size_t(w) * h);
    if (!img) return;
    const bool alpha = pe.pixelFmt == GX_PF_RGBA6_Z24;
    auto read = [&](int x, int y) -> uint32_t {
        if (x >= src[0] + src[2]) x = src[0] + src[2] - 1;
        if (y >= src[1] + src[3]) y = src[1] + src[3] - 1;
        if (x < 0 || y < 0 || x >= kEfbWidth || y >= kEfbHeight) return depth ? 0xFFFFFFu : 0xFF000000u;
        const size_t i = size_t(y) * kEfbWidth + x;
        return depth ? depth_[i] : (alpha ? color_[i] : color_[i] | 0xFF000000u);
    };
    for (uint32_t y = 0; y < h; ++y) {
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
    if (EncodeLevel(img.get(), w, h, fmt, static_cast<uint8_t*>(dest))) {
        const uint8_t* b = static_cast<const uint8_t*>(dest);
        TexMemoryWritten(b, b + TexLevelSize(w, h, fmt));
    }
    if (clear) ClearRect(ctx, src[0], src[1], src[2], src[3]);
}

void SwBackend::Poke(uint32_t x, uint32_t y, const uint32_t* rgba, const uint32_t* z) {
    if (x >= uint32_t(kEfbWidth) || y >= uint32_t(kEfbHeight)) return;
    const size_t i = size_t(y) * kEfbWidth + x;
    if (rgba) color_[i] = *rgba;
    if (z) depth_[i] = *z & 0xFFFFFFu;
}

void SwBackend::Peek(uint32_t x, uint32_t y, uint32_t* rgba, uint32_t* z) {
    if (x >= uint32_t(kEfbWidth) || y >= uint32_t(kEfbHeight)) return;
    const size_t i = size_t(y) * kEfbWidth + x;
    if (rgba) *rgba = color_[i];
    if (z) *z = depth_[i];
}

// ---- Worker threads -----------------------------------------------------------

void SwBackend::SetThreads(int count) {
    if (count < 1) count = 1;
    if (count > kMaxThreads) count = kMaxThreads;
    if (count == threads_ && int(workers_.size()) == count - 1) return;
    {
        std::lock_guard<std::mutex> lock(mutex_);
        quit_ = true;
    }
    wake_.notify_all();
    for (auto& t : workers_) t.join();
    workers_.clear();
    quit_ = false;
    threads_ = count;
    for (int i = 0; i < count - 1; ++i) workers_.emplace_back([this] { WorkerLoop(); });
}

namespace {

// Draws come in bursts, and waking a sleeping thread costs more than a
// small draw (tens of microseconds, more on virtual machines): threads poll
// this long before they sleep, enough to span the vertex submission between
// two large draws (a large batch also wakes them at GXBegin, see Expect).
constexpr auto kSpinTime = std::chrono::microseconds(200);

// Polls while busy() holds, for kSpinTime at most (or until it stops
// holding, when forever).
template <typename F>
void SpinWhile(F busy, bool forever = false) {
    for (int i = 0; i < 256; ++i) {
        if (!busy()) return;
        Relax();
    }
    // Then yielding: on a loaded machine a polling thread would take the
    // processor from the threads doing the work.
    const auto end = std::chrono::steady_clock::now() + kSpinTime;
    while (busy() && (forever || std::chrono::steady_clock::now() < end)) std::this_thread::yield();
}

}  // namespace

void SwBackend::WaitChunk(int chunk) const {
    // Its set-up job is running (claimed before any band); its thread may
    // have been preempted, hence the yielding.
    const std::atomic<uint32_t>& r = chunkReady_[size_t(chunk)];
    SpinWhile([&] { return r.load(std::memory_order_acquire) != drawSerial_; }, true);
}

void SwBackend::RunJobs(uint32_t serial) {
    for (;;) {
        uint64_t w = claim_.load(std::memory_order_acquire);
        if (uint32_t(w >> 32) != serial) return;
        const uint32_t j = uint32_t(w);
        if (j >= uint32_t(jobCount_.load(std::memory_order_acquire))) return;
        if (!claim_.compare_exchange_weak(w, w + 1, std::memory_order_acq_rel)) continue;
        // Claimed: the run cannot end before this job does, so its job stays.
        (*job_.load(std::memory_order_relaxed))(int(j));
        if (pending_.fetch_sub(1, std::memory_order_acq_rel) == 1) {
            { std::lock_guard<std::mutex> lock(mutex_); }
            done_.notify_all();
        }
    }
}

void SwBackend::WorkerLoop() {
    uint32_t seen = 0;
    for (;;) {
        auto fresh = [&] { return uint32_t(claim_.load(std::memory_order_seq_cst) >> 32) != seen; };
        SpinWhile([&] { return !fresh() && !quit_.load(std::memory_order_relaxed); });
        if (!fresh() && !quit_.load()) {
            std::unique_lock<std::mutex> lock(mutex_);
            const uint32_t warm = warm_.load();
            sleepers_.fetch_add(1, std::memory_order_seq_cst);
            wake_.wait(lock, [&] { return quit_.load() || fresh() || warm_.load() != warm; });
            sleepers_.fetch_sub(1, std::memory_order_seq_cst);
            if (!quit_.load() && !fresh()) continue;  // woken ahead of a run: poll for it
        }
        if (quit_.load()) return;
        seen = uint32_t(claim_.load(std::memory_order_acquire) >> 32);
        RunJobs(seen);
    }
}

void SwBackend::Expect(uint32_t count) {
    if (threads_ <= 1 || count < kParallelVertices || sleepers_.load() == 0) return;
    {
        std::lock_guard<std::mutex> lock(mutex_);
        warm_.fetch_add(1);
    }
    wake_.notify_all();
}

void SwBackend::RunParallel(int jobs, const JobFn& fn) {
    if (jobs <= 0) return;
    // Close the last run's claims first: a worker still in its RunJobs holds
    // that run's claim word, and with the new (larger) job count it would
    // claim a job past the last run's end, run the new function twice on one
    // index and leave pending_ below zero. Its compare-exchange now fails.
    claim_.store((uint64_t(serial_) << 32) | 0xFFFFFFFFu, std::memory_order_seq_cst);
    job_.store(&fn, std::memory_order_relaxed);
    jobCount_.store(jobs, std::memory_order_release);
    pending_.store(jobs, std::memory_order_relaxed);
    if (++serial_ == 0) serial_ = 1;  // 0 is the workers' initial "seen"
    claim_.store(uint64_t(serial_) << 32, std::memory_order_seq_cst);
    if (sleepers_.load(std::memory_order_seq_cst) > 0) {
        { std::lock_guard<std::mutex> lock(mutex_); }
        wake_.notify_all();
    }
    RunJobs(serial_);
    SpinWhile([&] { return pending_.load(std::memory_order_acquire) != 0; });
    if (pending_.load(std::memory_order_acquire) != 0) {
        std::unique_lock<std::mutex> lock(mutex_);
        done_.wait(lock, [&] { return pending_.load(std::memory_order_acquire) == 0; });
    }
    job_.store(nullptr, std::memory_order_relaxed);
}

}  // namespace gx
