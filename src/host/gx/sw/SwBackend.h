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
    // colour); its alpha: 0 the colour's, 1 the texture's, 2 their product
    // (the texture the b input when chainAlphaTexIsB).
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

// Batches of this many vertices or more are transformed and set up on all
// threads.
constexpr uint32_t kParallelVertices = 768;
// Worker threads at most, and set-up jobs (two per thread) at most.
constexpr int kMaxThreads = 16;
constexpr int kMaxJobs = 2 * kMaxThreads;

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
    void Poke(uint32_t x, uint32_t y, const uint32_t* rgba, const uint32_t* z) override;
    void Peek(uint32_t x, uint32_t y, uint32_t* rgba, uint32_t* z) override;
    void Clear(const GXContext& ctx) override;
    void InvalidateTextures() override {
        cache_.InvalidateAll();
        ++texEpoch_;
    }
    // Texture memory in [b, e) was written (a copy out of the EFB).
    void TexMemoryWritten(const void* b, const void* e) {
        cache_.MemoryWritten(b, e);
        ++texEpoch_;
    }
    // Worker threads (1: draws run on the caller's thread alone).
    void SetThreads(int count);
    // Sleeping workers are woken now, while the batch's vertices are sent,
    // if it will use them.
    void Expect(uint32_t count) override;
    int Threads() const { return threads_; }
    const uint32_t* Color() const override { return color_.get(); }
    const uint32_t* Depth() const override { return depth_.get(); }

private:
    void Compile(const GXContext& ctx);
    // Set-up jobs (chunks) for a batch of count vertices, and room for them.
    int JobsFor(uint32_t count) const;
    void SetChunks(int jobs);
    // count vertices from in to out.
    void Transform(const GXContext& ctx, const Vertex* in, XVertex* out, uint32_t count);
    // Primitives [first, last) of the batch, appended to tris; v holds the
    // transformed vertices from vertex vbase on.
    void Assemble(uint32_t prim, uint32_t first, uint32_t last, const XVertex* v, uint32_t vbase,
                  TriVector& tris) const;
    void AddTriangle(const XVertex& a, const XVertex& b, const XVertex& c, TriVector& tris) const;
    void AddScreenTriangle(const SVertex& a, const SVertex& b, const SVertex& c, bool cull, TriVector& tris) const;
    void AddLine(const XVertex& a, const XVertex& b, TriVector& tris) const;
    // A line within the guard planes.
    void AddLineInside(const XVertex& a, const XVertex& b, TriVector& tris) const;
    void AddPoint(const XVertex& a, TriVector& tris) const;
    bool Project(const XVertex& in, SVertex& out) const;
    // The viewport and depth mapping projection uses, for the draw.
    ViewParams View() const;
    // binned: the set-up jobs have binned their chunks (BinChunk) for
    // BandCount() bands.
    void Rasterize(bool binned);
    int BandCount() const;
    // Lays out bands bands of rows for the current draw (before binning).
    void SetBands(int bands);
    void BinChunk(int chunk, int bands);
    void RasterBand(int band, int bands);
    void ChooseFastPath();
    struct ClearWords {
        uint32_t color, z;
    };
    static ClearWords ClearValues(const GXContext& ctx);
    // Rows [y0, y1), columns [x0, x1) of both planes (within the EFB).
    void ClearRows(const ClearWords& v, int x0, int x1, int y0, int y1);
    // A rectangle, clipped to the EFB.
    void ClearRect(const GXContext& ctx, int x0, int y0, int w, int h);
    void RunParallel(int jobs, const JobFn& fn);

    platform::HostArray<uint32_t> color_, depth_;
    TexCache cache_;
    uint64_t texEpoch_ = 1, compiledEpoch_ = 0;
    DrawState ds_;
    platform::HostVector<XVertex> xv_;
    // Per job: one slice's decoded and transformed vertices.
    platform::HostVector<platform::HostVector<Vertex>> sliceVerts_;
    platform::HostVector<platform::HostVector<XVertex>> sliceXv_;
    platform::HostVector<Vertex> streamVerts_;  // batches decoded whole
    // Set-up triangles of the current draw, in draw order chunk by chunk
    // (one chunk per set-up job).
    platform::HostVector<TriVector> tris_;
    int numChunks_ = 0;
    // Per chunk, its triangles by row band when the draw is split; binned
    // by the set-up jobs themselves, so no thread walks all the triangles.
    platform::HostVector<platform::HostVector<platform::HostVector<const Tri*>>> bins_;
    platform::HostVector<int64_t> chunkArea_;  // bounding-box pixels per chunk
    // Set-up and rasterization of a stream run as one: a band waits for
    // each chunk's set-up (chunkReady_[c] == drawSerial_) before its rows.
    std::atomic<uint32_t> chunkReady_[kMaxJobs] = {};
    uint32_t drawSerial_ = 0;
    bool waitChunks_ = false;
    void WaitChunk(int chunk) const;
    platform::HostVector<int> bandStart_;        // first row of each band, then kEfbHeight
    uint8_t rowBand_[kEfbHeight] = {};  // band of each row
    float viewport_[6] = {};
    bool allowFast_ = true;

public:
    // Host switch for tests: the fast loops must match the general one.
    void SetFastPaths(bool on) {
        allowFast_ = on;
        ds_.generation = 0;
    }

private:
    float zScale_ = 1, zOffset_ = 0;

    // Worker threads for rasterization in bands of rows, and for
    // the set-up of large batches. Jobs are claimed without the mutex: one
    // word holds the run's serial (high half) and the next job (low half),
    // so a thread still holding an old run's serial can claim nothing of a
    // new one. The mutex and condition variables serve only sleeping.
    int threads_ = 1;
    platform::HostVector<std::thread> workers_;
    std::mutex mutex_;
    std::condition_variable wake_, done_;
    std::atomic<const JobFn*> job_{nullptr};
    std::atomic<int> jobCount_{0};
    std::atomic<uint64_t> claim_{0};
    uint32_t serial_ = 0;  // the last run's (caller's thread only)
    std::atomic<int> pending_{0};
    std::atomic<int> sleepers_{0};
    std::atomic<uint32_t> warm_{0};  // bumped (under mutex_) to wake sleepers without a run
    std::atomic<bool> quit_{false};
    // Runs the jobs of run serial that are still unclaimed.
    void RunJobs(uint32_t serial);
    void WorkerLoop();
};

}  // namespace gx
