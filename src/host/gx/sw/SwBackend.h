#pragma once
// The software backend: transforms and lights vertices, clips and
// rasterizes primitives into its own EFB and runs the texture environment
// and pixel engine per pixel. Everything a draw needs from the state
// records is compiled once per state change into a DrawState, so the pixel
// loop does no lookups in the records.
#include <atomic>
#include <condition_variable>
#include <cstdint>
#include <mutex>
#include <thread>

#include "host/HostMemory.h"
#include "host/gx/GXState.h"
#include "host/gx/sw/TexCache.h"

namespace gx {

constexpr int kMaxVary = 4 * 2 + 3 * 8 + 1;

// A vertex after transform and lighting.
struct XVertex {
    float clip[4];
    float vary[kMaxVary];
};

// A vertex after projection, ready for set-up.
struct SVertex {
    float x, y;      // pixels
    double z;        // 0 .. 2^24 - 1
    float invW;
    float vary[kMaxVary];  // pre-multiplied by invW when perspective-correct
};

struct TexUnit {
    const DecodedTex* tex = nullptr;
    int sOff = 0;          // varyings of s, t, q
    bool projective = false;
    uint8_t wrapS = 0, wrapT = 0;
    uint8_t minFilter = 0, magFilter = 0;
    bool mip = false;
    float lodBias = 0, minLod = 0, maxLod = 0;
};

struct CompiledStage {
    uint8_t cIn[4], aIn[4];
    uint8_t cOp, cBias, cScale, cOut, aOp, aBias, aScale, aOut;
    bool cClamp, aClamp;
    int8_t texUnit;   // -1: no texture (reads 0)
    int8_t rasChan;   // 0, 1, -1 zero
    uint8_t rasSwap[4], texSwap[4];
    int16_t kc[3], ka;
    // Where each input is read from in the combiner's flat source array
    // (TevSource in SwPixel.h), per colour component and for alpha.
    uint8_t cSrc[4][3], aSrc[4];
};

struct DrawState {
    uint32_t generation = 0;
    // Vertex stage.
    int numChans = 0, numTex = 0;
    int colOff = 0, texOff = 0, fogOff = -1, numVary = 0;
    bool perspective = true;
    // Texture environment.
    int numStages = 1;
    CompiledStage stage[16];
    int numUnits = 0;
    TexUnit unit[16];
    int16_t regInit[4][4];
    // Alpha compare.
    bool alphaTest = false;
    bool alphaPass[256];
    // Fog.
    uint8_t fogType = 0;
    float fogA = 0, fogB = 0;  // z' = (z - start) / (end - start) as z·A + B
    int fogColor[3] = {};
    // Pixel engine.
    bool zEnable, zUpdate, zEarly;
    bool coPlanar;
    uint8_t zFunc;
    uint8_t blendType, blendSrc, blendDst, logicOp;
    bool colorUpdate, alphaUpdate, hasAlpha, dstAlphaEnable;
    uint8_t dstAlpha;
    int scissor[4];  // x0, y0, x1, y1 inclusive-exclusive
    // Fast pixel loop for one-stage programs (0: use the general loop).
    int fastTev = 0;          // 1 pass colour, 2 modulate, 3 replace
    bool fastTexIsB = true;   // modulate: texture is the b input (else the c input)
    int fastAlpha = 0;        // 0 ras, 1 tex, 2 modulate
    bool fastAlphaTexIsB = true;
    int fastTex = 0;          // 0 none, 1 nearest, 2 bilinear, 3 with level of detail
    int fastBlend = 0;        // 0 replace, 1 source alpha / inverse, 2 general
    bool fastAdd = false;     // the general blend is one plus one (a saturating add)
    bool fastMaskWrap = false;     // power-of-two repeat-wrapped texture: index with masks
    bool fastClampWrap = false;    // clamped texture of a power-of-two width: vector loop too
    bool fastSimpleWrite = false;  // colour and alpha written as blended
    // Lane masks of the four-pixel loop choosing the combiner result per
    // component: ras, tex, tex·ras, ras·tex (two pixels of r, g, b, a).
    alignas(16) int16_t fastSel[4][8] = {};
    // Two-stage programs, the colour times a constant into a register and
    // the texture times that register, fogged or not: a loop of their own
    // where set (SwSpanChain.h).
    bool fastChain = false;
    bool chainRasIsB = true;  // first stage: the colour is the b input (else the constant)
    bool chainTexIsB = true;  // second stage: the texture is the b input (else the register)
    // One fogged stage run as the loop's second stage (the register is the
    // colour). The last stage's alpha: 0 the register's, 1 the texture's
    // (one stage only), 2 their product (the texture the b input when
    // chainAlphaTexIsB).
    bool chainOneStage = false;
    uint8_t chainAlpha = 0;
    bool chainAlphaTexIsB = true;
    uint8_t cullMode;
    float lineWidth, pointSize;
};

// A triangle ready for rasterization. What the band loop reads comes
// first and together (each varying's value and gradients side by side), so
// a small triangle is a few cache lines.
struct alignas(64) Tri {
    Tri() {}  // left uninitialized: set-up fills it in place
    int64_t A[3], B[3], C[3];  // edge functions, >= 0 inside (top-left rule folded in)
    int xmin, xmax, ymin, ymax;
    double z0, dzdx, dzdy;
    float originX, originY;
    struct Plane {
        float v0, dx, dy;  // value at the origin, per pixel across, per row down
    };
    Plane pl[kMaxVary + 1];  // varyings then invW
};

// Set-up triangles; like all the rasterizer's working memory, in host
// memory, never on the game's heaps.
using TriVector = platform::HostVector<Tri>;

// A job function for the worker threads, borrowed for one run: neither
// copied nor allocated.
class JobFn {
public:
    template <typename F>
    JobFn(const F& f) : obj_(&f), call_([](const void* o, int j) { (*static_cast<const F*>(o))(j); }) {}
    void operator()(int j) const { call_(obj_, j); }

private:
    const void* obj_;
    void (*call_)(const void*, int);
};

// The planes of t's nv varyings and 1/w from its vertices v (already in
// set-up order): (dx1, dy1) and (dx2, dy2) are vertices 1 and 2 less vertex
// 0 in pixels, inv the reciprocal of their cross product. paired computes
// two varyings at a time, with the same bits.
void SetUpPlanes(const SVertex* const v[3], int nv, double dx1, double dy1, double dx2, double dy2, double inv,
                 bool paired, Tri& t);

// Number of primitives (triangles, quads, lines, points) in a batch of
// count vertices.
uint32_t PrimitiveCount(uint32_t prim, uint32_t count);

class SwBackend;
struct ViewParams;
// The software backend's thread count unless set: the number of processors
// this process may run on (its affinity mask).
int DefaultThreadCount();
// The one software backend (ActiveBackend() is this one); its controls for
// tests and benchmarks are in SwControls.h.
SwBackend& SoftwareBackend();

// Batches of this many vertices or more are decoded and transformed on all
// threads.
constexpr uint32_t kParallelVertices = 768;
// Worker threads at most, and set-up jobs (two per thread) at most.
constexpr int kMaxThreads = 16;
constexpr int kMaxJobs = 2 * kMaxThreads;
constexpr int kMaxBands = 16;

// Draws queued for the workers: set-up triangles with the draw state each
// was set up under, binned by row band. Filled by the drawing thread alone
// until it is submitted; read by the band fillers alone until every band has
// filled it (see SwBackend's queue).
struct TriPacket {
    TriVector tris;
    platform::HostVector<uint16_t> triState;  // per triangle: its draw state in states
    platform::HostVector<DrawState> states;   // the first numStates are in use
    size_t numStates = 0;
    uint32_t stateGen = 0;           // the draw state last copied in (generation, texture epoch)
    uint64_t stateEpoch = 0;
    platform::HostVector<platform::HostVector<uint32_t>> bins;  // per band: triangles reaching it, in draw order
    // A packet may instead clear columns [x0, x1) of rows [y0, y1) of both
    // planes to these words (and hold no triangles).
    bool clear = false;
    int clearRect[4] = {};
    uint32_t clearColor = 0, clearZ = 0;
};

class SwBackend final : public Backend {
public:
    SwBackend();
    ~SwBackend() override;
    // Draws count decoded vertices.
    void Draw(const GXContext& ctx, uint32_t prim, const Vertex* v, uint32_t count);
    // Decoded, transformed and set up a slice at a time.
    void DrawStream(const GXContext& ctx, uint32_t prim, uint32_t fmt, const uint8_t* data, uint32_t count,
                    uint32_t vsize, bool rewritten) override;
    void CopyDisp(const GXContext& ctx, uint32_t* dest, uint32_t w, uint32_t h, bool clear) override;
    void CopyTex(const GXContext& ctx, void* dest, bool clear) override;
    void CopyTexKept(const GXContext& ctx, void* dest, bool clear, uint16_t* box) override;
    void Poke(uint32_t x, uint32_t y, const uint32_t* rgba, const uint32_t* z) override;
    void Peek(uint32_t x, uint32_t y, uint32_t* rgba, uint32_t* z) override;
    void Clear(const GXContext& ctx) override;
    void InvalidateTextures() override;
    // Texture memory in [b, e) was written (a copy out of the EFB).
    void TexMemoryWritten(const void* b, const void* e) {
        Flush();
        cache_.MemoryWritten(b, e);
        ++texEpoch_;
    }
    // Worker threads (1: draws run on the caller's thread alone).
    void SetThreads(int count);
    // Nothing to get ready: the workers sleep until work is handed to them
    // (woken early, they would only go back to sleep).
    void Expect(uint32_t) override {}
    int Threads() const { return threads_; }
    uint64_t TextureRehashes() const { return cache_.Rehashes(); }
    size_t TextureBytes() const { return cache_.Bytes(); }
    // The planes once every queued draw is in them.
    const uint32_t* Color() override {
        Flush();
        return color_.get();
    }
    const uint32_t* Depth() override {
        Flush();
        return depth_.get();
    }
    // Waits until every queued triangle is in the EFB (helping to fill).
    void Flush();
    // See GXHostDepthBlur.
    void DepthBlur(uint32_t width, uint32_t height, uint32_t farFrom, uint8_t alpha);
    // Tests: queued draws are filled only by a thread waiting for them.
    void HoldQueue(bool on) {
        Flush();
        hold_.store(on, std::memory_order_seq_cst);
        WakeSleepers(true);
    }

private:
    void Compile(const GXContext& ctx);
    // Decode and transform jobs for a batch of count vertices.
    int JobsFor(uint32_t count) const;
    // count vertices from in to out.
    void Transform(const GXContext& ctx, const Vertex* in, XVertex* out, uint32_t count);
    // Primitives [first, last) of the batch, appended to tris; v holds the
    // transformed vertices from vertex vbase on.
    void Assemble(uint32_t prim, uint32_t first, uint32_t last, const XVertex* v, uint32_t vbase,
                  TriVector& tris) const;
    // Co-planar mode: the triangles from first on take the kept depth
    // plane; otherwise the last of them becomes the kept plane.
    void CoPlanar(TriVector& tris, size_t first);
    void AddTriangle(const XVertex& a, const XVertex& b, const XVertex& c, TriVector& tris) const;
    void AddScreenTriangle(const SVertex& a, const SVertex& b, const SVertex& c, bool cull, TriVector& tris) const;
    void AddLine(const XVertex& a, const XVertex& b, TriVector& tris) const;
    // A line within the guard planes.
    void AddLineInside(const XVertex& a, const XVertex& b, TriVector& tris) const;
    void AddPoint(const XVertex& a, TriVector& tris) const;
    bool Project(const XVertex& in, SVertex& out) const;
    // The viewport and depth mapping projection uses, for the draw.
    ViewParams View() const;
    // One thread: fills tris_ (all rows) and empties it.
    void RasterAll();
    int BandCount() const;
    // Lays out bands bands of rows for the queue (while it is empty).
    void SetBands(int bands);
    void ChooseFastPath();
    struct ClearWords {
        uint32_t color, z;
    };
    static ClearWords ClearValues(const GXContext& ctx);
    // Rows [y0, y1), columns [x0, x1) of both planes (within the EFB).
    void ClearRows(const ClearWords& v, int x0, int x1, int y0, int y1);
    // The same, after the draws before it: with more than one thread, in
    // the queue, each band clearing its own rows in the background.
    void QueueClear(const ClearWords& v, int x0, int x1, int y0, int y1);
    // A rectangle, clipped to the EFB.
    void ClearRect(const GXContext& ctx, int x0, int y0, int w, int h);
    void RunParallel(int jobs, const JobFn& fn);

    platform::HostArray<uint32_t> color_, depth_;
    platform::HostVector<uint32_t> copyImg_;  // a texture copy's picture, kept for the next
    // The depth blur's halved picture, which of its rows are made, and
    // which full rows hold a far pixel, kept for the next frame's.
    platform::HostVector<uint32_t> blurHalf_;
    platform::HostVector<uint8_t> blurHalfRow_, blurFarRow_;
    // Counts the calls that may change the planes (draws, clears, pokes,
    // the blur), so a kept copy can tell that the source it searched last
    // is unchanged.
    uint64_t efbWrites_ = 0;
    // A kept copy's search: where, after which write, what it found (the
    // pixels that differ from the clear colour, inclusive; x1 < 0: none).
    struct KeptScan {
        uint64_t writes = ~uint64_t(0);
        const uint32_t* base = nullptr;
        int rw = 0, rh = 0;
        uint32_t clearColor = 0;
        int x0 = 0, x1 = -1, y0 = 0, y1 = -1;
    } keptScan_;
    TexCache cache_;
    uint64_t texEpoch_ = 1, compiledEpoch_ = 0;
    DrawState ds_;
    platform::HostVector<XVertex> xv_;
    // Per job: one slice's decoded and transformed vertices.
    platform::HostVector<platform::HostVector<Vertex>> sliceVerts_;
    platform::HostVector<platform::HostVector<XVertex>> sliceXv_;
    platform::HostVector<Vertex> streamVerts_;  // batches decoded whole
    // One thread: the set-up triangles of the current draw (or slice).
    TriVector tris_;
    // The depth plane co-planar mode gives its triangles: depth at pixel
    // (0, 0) and per pixel across and down.
    struct DepthPlane {
        double z = 0.0, dzdx = 0.0, dzdy = 0.0;
        bool valid = false;
    } coPlane_;
    int bandStart_[kMaxBands + 1] = {};  // first row of each band, then kEfbHeight
    uint8_t rowBand_[kEfbHeight] = {};  // band of each row
    float viewport_[6] = {};
    bool allowFast_ = true;

public:
    // Host switch for tests: the fast loops must match the general one.
    void SetFastPaths(bool on) {
        Flush();  // the queued draws' bands read it
        allowFast_ = on;
        ds_.generation = 0;
    }

private:
    float zScale_ = 1, zOffset_ = 0;

    // ---- The draw queue (more than one thread) ----
    // The drawing thread sets triangles up into the packet it fills
    // (packets_[submitted_ % kPackets]) and bins them by band; a packet is
    // submitted (submitted_ counts them) when full, at the end of a draw
    // that leaves enough, and at Flush. Each band fills the submitted
    // packets in order, one thread at a time (whoever claims it: busy), and
    // counts them in done; a packet's slot is filled again only once every
    // band has filled it. The hand-offs: the packet's contents before the
    // release store of submitted_ / the fillers' acquire load; a band's
    // rows from one filler to the next by its busy flag (release on
    // unclaim, acquire on claim); pixels and the end of a packet's reads to
    // the drawing thread by done (release / acquire).
    static constexpr int kPackets = 16;
    static constexpr size_t kPacketTris = 256;
    // A draw that leaves this many in the packet submits it at once: the
    // workers need not wait for the next draws to fill it.
    static constexpr size_t kEagerTris = 32;
    static constexpr size_t kPacketStates = 64;  // draw states a packet holds at most
    struct alignas(64) BandSlot {
        std::atomic<uint64_t> done{0};
        std::atomic<bool> busy{false};
    };
    TriPacket packets_[kPackets];
    BandSlot bands_[kMaxBands];
    std::atomic<uint64_t> submitted_{0};
    std::atomic<int> numBands_{1};
    bool queueOpen_ = false;   // the bands are laid out for the queued draws
    bool drawsQueued_ = false;  // triangles were queued since the last Flush (not only clears)
    bool packetOpen_ = false;  // packets_[submitted_ % kPackets] is being filled
    // Lays the bands out if nothing is queued.
    void OpenQueue();
    // Packet seq's slot, emptied once every band has filled its last packet.
    TriPacket& ReadyPacket(uint64_t seq);
    // The packet being filled (made ready first if need be).
    TriPacket& OpenPacket();
    // ds_ as p's next draw state.
    void AddState(TriPacket& p);
    // The triangles of p from first on, under its last draw state, binned.
    void BinTris(TriPacket& p, size_t first) const;
    // The triangles of p from first on were set up under ds_: binned (p is
    // submitted when full).
    void Queued(TriPacket& p, size_t first);
    // The next n packets, ready for triangles set up under ds_ on several
    // threads at once (one packet each, in draw order); the first one's
    // number. SubmitReserved submits them.
    uint64_t ReservePackets(int n, TriPacket** out);
    void SubmitReserved(uint64_t seq, int n);
    // Submits the packet being filled if it holds at least min (> 0)
    // triangles.
    void Submit(size_t min);
    // Fills one band's share of packet p (the band claimed).
    void FillPacketBand(const TriPacket& p, int band);
    // Claims the band that is furthest behind and fills its submitted
    // packets (one when once); false if no band had any to fill (or the
    // queue is held and the caller does not wait for it).
    bool FillBand(bool once, bool waiting = false);
    bool BandWorkWaiting() const;
    // Every band has filled the packets before seq.
    bool BandsDone(uint64_t seq) const;
    // Fills (one packet a claim when once) until BandsDone(seq), sleeping
    // while the bands left are another thread's.
    void WaitBands(uint64_t seq, bool once);

    // Worker threads, for the bands of the queue and for the decode and
    // transform of large batches. Jobs are claimed without the mutex: one
    // word holds the run's serial (high half) and the next job (low half),
    // so a thread still holding an old run's serial can claim nothing of a
    // new one. The mutex and condition variables serve only sleeping.
    int threads_ = 1;
    platform::HostVector<std::thread> workers_;
    std::mutex mutex_;
    std::condition_variable wake_, done_;
    std::condition_variable released_;  // a band was let go (for WaitBands)
    std::atomic<int> waiters_{0};
    std::atomic<bool> hold_{false};  // HoldQueue
    std::atomic<const JobFn*> job_{nullptr};
    std::atomic<int> jobCount_{0};
    std::atomic<uint64_t> claim_{0};
    uint32_t serial_ = 0;  // the last run's (caller's thread only)
    std::atomic<int> pending_{0};
    std::atomic<int> sleepers_{0};
    std::atomic<bool> quit_{false};
    // Runs the jobs of run serial that are still unclaimed.
    void RunJobs(uint32_t serial);
    void WorkerLoop();
    // One sleeping worker (all of them when all).
    void WakeSleepers(bool all = false);
};

}  // namespace gx
