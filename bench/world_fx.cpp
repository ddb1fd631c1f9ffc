// A frame of the world's shadows and occluders in the sample town: 40
// ground shadows projected onto the buildings' collision, ten projected
// shadows' receiver caches, and the occlusion test of 2,000 entities behind
// the town's outlines; beside plain loops clipping the same rectangles
// against the same triangles, testing the same triangles against the same
// boxes and the same spheres against the same outlines. The shadows and
// occluders are meant to cost at most 1.5 times the plain loops.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <memory>
#include <vector>

#include "TownBuildingsBench.h"
#include "base/Matrix.h"
#include "game/collision/ColModel.h"
#include "game/core/GameState.h"
#include "game/visuals/Occlusion.h"
#include "game/visuals/ProjectedShadows.h"
#include "game/visuals/Shadows.h"
#include "game/visuals/TimeCycle.h"
#include "game/world/Building.h"
#include "support/StandIns.h"

namespace {

// Two benchmarks run over one town scene, which Scene() builds on its first call and keeps until
// the program ends. The setup lists buildings and ground tiles, places shadows, casters, occluders
// and entities, and gathers in advance the world triangles under every shadow. BM_WorldFxFrame
// drives the game's shadow, projection and occlusion code in frame order, while
// BM_PlainWorldFxLoop does bare arithmetic on the gathered triangles. The plain loop still reads
// the light direction and active outlines from the game's own state, so it too depends on Scene()
// having run.
constexpr int kGroundShadows = 40;
// Must not exceed kGroundShadows: caster i takes its place from shadow centre i, and the plain
// loop reads shadowTris[i] for it.
constexpr int kCasters = 10;
constexpr int kOccludedEntities = 2000;
constexpr float kShadowHalf = 2.0f;
constexpr float kShadowReach = 4.5f;

// A camera over the town's middle, looking north along the street.
class WorldFxCamera : public standins::CameraServiceForwarder {
public:
    // The three axes are world axes, so no turn has to be worked out; the position is left to
    // Scene(), which knows the town's extent only after going through the buildings.
    WorldFxCamera() {
        m_matrix.right = CVector(1.0f, 0.0f, 0.0f);
        m_matrix.forward = CVector(0.0f, 1.0f, 0.0f);
        m_matrix.up = CVector(0.0f, 0.0f, 1.0f);
    }
    const CVector& Position() const override { return m_matrix.pos; }
    const CMatrix& Matrix() const override { return m_matrix; }
    // Every sphere counts as visible, so no work is dropped through this call and the load stays
    // the same whatever the camera sees.
    bool IsSphereVisible(const CVector&, float) const override { return true; }
    float AlphaForEntity(const void*) const override { return 1.0f; }
    float FieldOfView() const override { return 70.0f; }
    CMatrix m_matrix;
};

struct WorldTri {
    CVector a, b, c;
};

struct FxScene {
    std::vector<CBuilding*> buildings;
    std::vector<CBuilding*> receivers;  // the buildings and the ground's tiles
    std::vector<CVector> shadowCentres;
    // Per ground shadow and per caster: the world triangles of the
    // buildings whose rectangles meet its box.
    std::vector<std::vector<WorldTri>> shadowTris, casterTris;
    std::vector<CVector> casterCentres;
    std::vector<std::unique_ptr<CBuilding>> casters;
    std::vector<std::unique_ptr<CBuilding>> occludees;
    WorldFxCamera camera;
};

// Gathers, in world space, the collision triangles of each receiver whose bound rectangle touches
// the given one. The choice is made per receiver, not per triangle, so the result also holds
// triangles well outside the rectangle, and callers have to test each one themselves.
std::vector<WorldTri> TrianglesUnder(const FxScene& s, float minX, float minY, float maxX, float maxY) {
    std::vector<WorldTri> out;
    for (CBuilding* b : s.receivers) {
        const CRect r = b->GetBoundRect();
        // Here top is the larger y and bottom the smaller. Rectangles that merely touch are kept,
        // since the comparisons are strict.
        if (r.right < minX || r.left > maxX || r.top < minY || r.bottom > maxY) continue;
        const CColModel* col = b->GetColModel();
        if (col == nullptr || col->m_pColData == nullptr) continue;
        CMatrix m;
        // Collision points are in the model's own space, so each corner goes through the
        // building's transform before it can be compared with a shadow's place in the world.
        b->GetTransform(&m);
        for (int t = 0; t < col->m_pColData->m_numTriangles; ++t) {
            const CColTriangle& tri = col->m_pColData->m_pTriangles[t];
            CVector p[3];
            col->GetTrianglePoint(p[0], tri.m_a);
            col->GetTrianglePoint(p[1], tri.m_b);
            col->GetTrianglePoint(p[2], tri.m_c);
            out.push_back({Multiply4x3(m, p[0]), Multiply4x3(m, p[1]), Multiply4x3(m, p[2])});
        }
    }
    return out;
}

// The static is filled by a lambda on the first call, so both benchmarks share one town and pay
// for the setup before their timed loops. The scene is never deleted, which keeps the camera
// registered below valid for the rest of the run.
FxScene& Scene() {
    static FxScene* scene = [] {
        auto* s = new FxScene();
        StartTownWorld();
        s->receivers = StandSampleTownInstances(SampleTownStage::Tiles);
        s->buildings = StandSampleTownInstances(SampleTownStage::Buildings);
        // Tiles and buildings together form the receivers. This has to be complete before
        // TrianglesUnder is called, as that reads nothing else.
        s->receivers.insert(s->receivers.end(), s->buildings.begin(), s->buildings.end());
        if (s->buildings.empty()) std::fprintf(stderr, "bench_world_fx: the town has no buildings\n");
        CGameState::currArea = 0;
        // The service in place is stored as the inner one before this camera takes over; fetched
        // afterwards, it would be this camera itself, forwarding to itself.
        s->camera.m_inner = &CameraService();
        SetCameraService(&s->camera);
        Shadows::Init();
        COcclusion::Init();
        CProjectedShadows::init();
        CTimeCycle::m_VectorToSun = CVector(0.4f, 0.3f, 0.8f);
        CTimeCycle::m_currentCycle.shadowStrength = 90;
        // Shadows and casters beside the buildings, at their feet.
        for (int i = 0; i < kGroundShadows; ++i) {
            const CBuilding* b = s->buildings[size_t(i) % s->buildings.size()];
            const float a = 0.7f * float(i);
            // Each shadow sits 3 units from its building's position, turned 0.7 radians further
            // than the one before, and 1 unit up. Shadow 0 is offset by (3, 0, 1).
            s->shadowCentres.push_back(b->GetPosition() + CVector(3.0f * std::cos(a), 3.0f * std::sin(a), 1.0f));
        }
        for (const CVector& c : s->shadowCentres) {
            s->shadowTris.push_back(TrianglesUnder(*s, c.x - kShadowHalf, c.y - kShadowHalf, c.x + kShadowHalf,
                                                   c.y + kShadowHalf));
        }
        for (int i = 0; i < kCasters; ++i) {
            s->casters.push_back(std::make_unique<CBuilding>());
            // One unit above the shadow centre; the plain loop takes the same unit off again to
            // get its box centre.
            const CVector at = s->shadowCentres[size_t(i)] + CVector(0.0f, 0.0f, 1.0f);
            s->casters.back()->SetPosition(at);
            s->casterCentres.push_back(at);
        }
        // The town's blocks as occluders; the camera south of the middle.
        CVector lo(1e9f, 1e9f, 0.0f), hi(-1e9f, -1e9f, 0.0f);
        for (CBuilding* b : s->buildings) {
            const CColModel* col = b->GetColModel();
            if (col == nullptr) continue;
            const CVector size = col->m_boundingBox.m_max - col->m_boundingBox.m_min;
            // The box need not be centred on the model's origin: with x from -4 to 6 the size is
            // 10 and the centre lies 1 unit from the building's position.
            const CVector centre = b->GetPosition() + (col->m_boundingBox.m_max + col->m_boundingBox.m_min) * 0.5f;
            COcclusion::AddOne(centre.x, centre.y, centre.z, size.x, size.y, size.z, 0.0f, 0, 0);
            lo = CVector(std::min(lo.x, centre.x), std::min(lo.y, centre.y), 0.0f);
            hi = CVector(std::max(hi.x, centre.x), std::max(hi.y, centre.y), 0.0f);
        }
        // Halfway across the town in x and 20 units south of the southernmost box centre, so the
        // view north takes in the blocks. It relies on lo and hi being finished.
        s->camera.m_matrix.pos = CVector(0.5f * (lo.x + hi.x), lo.y - 20.0f, 3.0f);
        // Run during setup, after the occluders are added and the camera is placed. The timed
        // loops do not call it, so both work on the outlines left here.
        for (int i = 0; i < 40; ++i) COcclusion::ProcessBeforeRendering();
        // Entities of the buildings' models spread over the town.
        for (int i = 0; i < kOccludedEntities; ++i) {
            const CBuilding* like = s->buildings[size_t(i) % s->buildings.size()];
            s->occludees.push_back(std::make_unique<CBuilding>());
            CBuilding* e = s->occludees.back().get();
            e->SetModelIndexNoCreate(static_cast<unsigned>(like->m_nModelIndex));
            // A repeatable scatter with both shares from 0 to 1: entity 3 gets 111 % 101 = 10, so
            // fx is 0.10. As 101 and 97 are different primes, a pair of shares recurs only after
            // 9,797 entities, so no two of the 2,000 get the same pair.
            const float fx = float((i * 37) % 101) / 100.0f, fy = float((i * 53) % 97) / 96.0f;
            e->SetPosition(CVector(lo.x + fx * (hi.x - lo.x), lo.y + fy * (hi.y - lo.y + 60.0f), 0.0f));
        }
        std::fprintf(stderr, "bench_world_fx: %zu buildings, %d active outlines\n", s->buildings.size(),
                     COcclusion::NumActiveOccluders);
        return s;
    }();
    return *scene;
}

// The plain clip of a rectangle against one triangle in x, y.
struct PlainPoint {
    float x, y;
};
// Keeps the part of a convex polygon to the right of the line through v along e, seen from above,
// and returns its point count. Points on the line count as outside. The arrays must differ, since
// out is written while in is still being read. An empty polygon gives 0 without reaching the
// remainder by n.
int PlainClip(const PlainPoint* in, int n, PlainPoint* out, const CVector& v, const CVector& e) {
    int m = 0;
    for (int i = 0; i < n; ++i) {
        const PlainPoint& a = in[i];
        const PlainPoint& b = in[(i + 1) % n];
        const float da = e.y * (a.x - v.x) - e.x * (a.y - v.y);
        const float db = e.y * (b.x - v.x) - e.x * (b.y - v.y);
        if (da > 0.0f && m < 10) out[m++] = a;
        if ((da > 0.0f) != (db > 0.0f) && m < 10) {
            // The crossing divides the side by the two distances. For an edge from (0, 0) along
            // (0, 1), a = (1, 0) and b = (-3, 0) give da = 1 and db = -3, so t is 0.25 and the new
            // point has x = 0. The sum cannot be zero, as one of the two is positive.
            const float t = std::fabs(da) / (std::fabs(da) + std::fabs(db));
            out[m++] = PlainPoint{a.x + (b.x - a.x) * t, a.y + (b.y - a.y) * t};
        }
    }
    return m;
}

void BM_WorldFxFrame(benchmark::State& state) {
    FxScene& s = Scene();
    uint32_t frame = 0;
    for (auto _ : state) {
        ++frame;
        // Ground shadows: each moves a little, so each is projected anew.
        for (int i = 0; i < kGroundShadows; ++i) {
            // Odd frames shift the centre by half a unit in x and even frames put it back, so the
            // position differs from the frame before without drifting away from the gathered
            // triangles.
            const CVector at = s.shadowCentres[size_t(i)] + CVector((frame & 1) ? 0.5f : 0.0f, 0.0f, 0.0f);
            Shadows::AddStaticShadow(100u + uint32_t(i % Shadows::kMaxStaticShadows), 1, nullptr, &at, kShadowHalf,
                                     0.0f, 0.0f, kShadowHalf, 120, 90, 90, 90, kShadowReach, 1.0f, 0.0f, false, 0.1f);
        }
        Shadows::UpdateStaticShadows();
        // Projected shadows' receivers.
        CProjectedShadows::initFrame();
        // Casters are registered anew after initFrame, then put in order, and only then are their
        // caches filled; the loop below goes by casterCount(), not kCasters, because the manager
        // decides how many it holds.
        for (int i = 0; i < kCasters; ++i) {
            ShadowCaster c;
            c.position = s.casterCentres[size_t(i)];
            c.radius = 2.0f;
            CProjectedShadows::addEntity(s.casters[size_t(i)].get(), c);
        }
        CProjectedShadows& shadows = CProjectedShadows::getInstance();
        shadows.prioritiseShadowCasters();
        int cached = 0;
        for (int i = 0; i < shadows.casterCount(); ++i) {
            cached += shadows.updateTriangleCache(i);
            shadows.updateTextureCoords(i);
        }
        // Occlusion.
        int hidden = 0;
        for (const auto& e : s.occludees) hidden += COcclusion::IsEntityOccluded(e.get()) ? 1 : 0;
        benchmark::DoNotOptimize(cached);
        benchmark::DoNotOptimize(hidden);
    }
}

void BM_PlainWorldFxLoop(benchmark::State& state) {
    FxScene& s = Scene();
    const CVector light = CProjectedShadows::getInstance().lightDirection();
    std::vector<CVector> cache(600);
    for (auto _ : state) {
        int made = 0;
        for (int i = 0; i < kGroundShadows; ++i) {
            const CVector& c = s.shadowCentres[size_t(i)];
            // The reach is centred on the shadow: for c.z = 10 the slab runs from 7.75 to 12.25.
            const float top = c.z + 0.5f * kShadowReach, bottom = top - kShadowReach;
            for (const WorldTri& t : s.shadowTris[size_t(i)]) {
                const CVector n = CrossProduct(t.b - t.a, t.c - t.a);
                // Skips triangles within about six degrees of vertical. Scaling the limit by the
                // length avoids normalising, and a triangle without area also drops out here,
                // since 0 <= 0.
                if (std::fabs(n.z) <= 0.1f * n.Magnitude()) continue;
                if (std::max({t.a.z, t.b.z, t.c.z}) <= bottom || std::min({t.a.z, t.b.z, t.c.z}) >= top) continue;
                PlainPoint p[10] = {{c.x - kShadowHalf, c.y - kShadowHalf}, {c.x + kShadowHalf, c.y - kShadowHalf},
                                    {c.x + kShadowHalf, c.y + kShadowHalf}, {c.x - kShadowHalf, c.y + kShadowHalf}};
                PlainPoint q[10];
                // The rectangle is cut by the three edges in turn, the arrays swapping roles each
                // time. Both hold ten points, enough for the seven that four corners can grow to,
                // as each cut of a convex shape adds at most one.
                int k = PlainClip(p, 4, q, t.a, t.b - t.a);
                k = PlainClip(q, k, p, t.b, t.c - t.b);
                k = PlainClip(p, k, q, t.c, t.a - t.c);
                made += k >= 3 ? 1 : 0;
            }
        }
        int cached = 0;
        for (int i = 0; i < kCasters; ++i) {
            const CVector c = s.casterCentres[size_t(i)] - CVector(0.0f, 0.0f, 1.0f);
            const CVector half(2.0f, 2.0f, 1.4f);
            size_t verts = 0;
            // The shadow's triangles serve the caster too: both share the same x and y, and the
            // box's half width of 2 equals kShadowHalf.
            for (const WorldTri& t : s.shadowTris[size_t(i)]) {
                // The factors are swapped compared with the shadow loop, which turns the normal
                // round. There only its size mattered; here its sign decides whether the face is
                // turned against the light.
                CVector n = CrossProduct(t.c - t.a, t.b - t.a);
                n.Normalize();
                if (std::fabs(n.z) <= 0.1f || DotProduct(n, light) >= 0.0f) continue;
                if (!triangleAABBIntersect(c, half, t.a, t.b, t.c) || verts + 3 >= cache.size()) continue;
                cache[verts++] = t.a;
                cache[verts++] = t.b;
                cache[verts++] = t.c;
            }
            cached += int(verts);
        }
        int hidden = 0;
        for (const auto& e : s.occludees) {
            CVector screen;
            float sx = 0.0f, sy = 0.0f;
            const CVector centre = e->GetBoundCentre();
            if (!COcclusion::CalcScreenCoors(centre, &screen, &sx, &sy)) continue;
            // The radius on screen uses the larger of the two scales: a bound radius of 10 with
            // scales 8 and 6 gives 72.
            const float r = 0.9f * e->GetBoundRadius() * std::max(sx, sy);
            for (int i = 0; i < COcclusion::NumActiveOccluders; ++i) {
                // The first outline that covers the point ends the search, so an entity counts
                // once however many outlines hide it.
                if (COcclusion::aActiveOccluders[i].IsPointWithinOcclusionArea(screen.x, screen.y, r)) {
                    ++hidden;
                    break;
                }
            }
        }
        benchmark::DoNotOptimize(made);
        benchmark::DoNotOptimize(cached);
        benchmark::DoNotOptimize(hidden);
    }
}

}  // namespace

BENCHMARK(BM_WorldFxFrame)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_PlainWorldFxLoop)->Unit(benchmark::kMicrosecond);
