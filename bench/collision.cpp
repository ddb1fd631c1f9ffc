// Line-of-sight and swept-sphere queries against a terrain mesh of 61,250
// triangles: through the quantised box tree, through a scan of every
// triangle, and the same queries through Bullet's triangle-mesh BVH, all in
// one run. A second pair runs the model-level tests on the largest mesh one
// collision model can carry.
#include <benchmark/benchmark.h>

#include <btBulletCollisionCommon.h>
#include <BulletCollision/NarrowPhaseCollision/btRaycastCallback.h>

#include <array>
#include <cmath>
#include <cstdlib>
#include <memory>
#include <random>
#include <vector>

#include "game/collision/AABBTree.h"
#include "game/collision/ColModel.h"
#include "game/collision/Collision.h"
#include "game/collision/CollisionGeometry.h"
#include "formats/ColTreeFile.h"

namespace {

// Compares ways of finding the first triangle that a line or a moving sphere meets on a generated
// terrain. BuildMesh makes the terrain and its tree, MakeQueries makes the lines, and the query
// functions return the fraction of the line travelled before the hit, where 1 means nothing was
// met. RunOurs and RunBullet time such a function over one list of queries and publish hit counts,
// which let the methods be checked against each other. The second half repeats the tree and scan
// comparison through CCollision on two models that share one mesh. Both scenes are built on first
// use, outside the timed loops.
constexpr int kGrid = 175;          // cells per side, two triangles each
constexpr float kCell = 2.0f;       // metres
constexpr int kQueries = 1000;
constexpr float kSweepRadius = 0.5f;
constexpr int kLeafSize = 2;  // triangles per leaf; full leaves keep the big mesh within 32,768 nodes

// The two waves have amplitudes 4 and 2, so the ground stays between -6 and 6. BuildMesh and
// MakeQueries both use this function, which is what keeps the queries close to the surface.
float Height(float x, float y) {
    return 4.0f * std::sin(x * 0.05f) * std::cos(y * 0.07f) + 2.0f * std::sin(x * 0.31f + y * 0.17f);
}

// Triangles hold indices into vertices, and the tree hands out indices into triangles, so the
// three must come from the same BuildMesh call.
struct Mesh {
    std::vector<CompressedVector> vertices;
    std::vector<CColTriangle> triangles;
    AABBTree tree;
    CVector min, max;
};

// A heightfield grid centred on the origin, vertices on the stored 1/128
// grid and shared between triangles, triangles in the order the tree
// writer chose.
void BuildMesh(Mesh& mesh, int grid) {
    const float half = grid * kCell * 0.5f;
    mesh.vertices.clear();
    for (int j = 0; j <= grid; ++j) {
        for (int i = 0; i <= grid; ++i) {
            const float x = i * kCell - half, y = j * kCell - half;
            mesh.vertices.push_back(CompressTranslationVector(CVector(x, y, Height(x, y))));
        }
    }
    // Row by row index of a grid corner, with grid + 1 corners to a row. For a grid of 175 the
    // last is 175 * 176 + 175 = 30975, which fits the 16-bit index.
    auto at = [&](int i, int j) { return static_cast<uint16_t>(j * (grid + 1) + i); };
    std::vector<std::array<uint16_t, 3>> faces;
    for (int j = 0; j < grid; ++j) {
        for (int i = 0; i < grid; ++i) {
            // Each cell is cut along the diagonal from (i, j + 1) to (i + 1, j), and both halves
            // wind the same way, so the normals SweepTriangle derives all point up.
            faces.push_back({at(i, j), at(i, j + 1), at(i + 1, j)});
            faces.push_back({at(i + 1, j), at(i, j + 1), at(i + 1, j + 1)});
        }
    }
    std::vector<formats::ColTreeTriangle> input(faces.size());
    for (size_t f = 0; f < faces.size(); ++f) {
        for (int k = 0; k < 3; ++k) {
            // The tree is built from the positions after compression and not from Height, so its
            // boxes enclose the rounded triangles that the queries really test.
            const CVector v = DecompressTranslationVector(mesh.vertices[faces[f][static_cast<size_t>(k)]]);
            input[f].v[k] = {v.x, v.y, v.z};
        }
    }
    formats::ColTree tree;
    if (!formats::BuildColTree(input, tree, kLeafSize)) std::abort();
    mesh.triangles.clear();
    for (size_t i = 0; i < faces.size(); ++i) {
        // order[i] names the face that belongs at place i. The tree refers to triangles by place,
        // so storing them in the original face order would make it return the wrong ones.
        const auto& f = faces[tree.order[i]];
        CColTriangle tri;
        tri.Set(f[0], f[1], f[2], 1);
        mesh.triangles.push_back(tri);
    }
    mesh.min = CVector(tree.min[0], tree.min[1], tree.min[2]);
    mesh.max = CVector(tree.max[0], tree.max[1], tree.max[2]);
    // The tree gets the same bounds the writer computed, since its quantised boxes only have
    // meaning relative to them. A refusal aborts, as there would be nothing valid to measure.
    if (!mesh.tree.Init(static_cast<int>(faces.size()), mesh.min, mesh.max, tree.numNodes, tree.nodes.data(),
                        tree.nodes.size())) {
        std::abort();
    }
}

CVector Corner(const Mesh& m, size_t tri, int k) {
    return DecompressTranslationVector(m.vertices[m.triangles[tri].Vertex(k)]);
}

struct Queries {
    std::vector<CColLine> sight;  // eye height to eye height, up to 80 m
    std::vector<CColLine> sweeps;  // from above the ground, down and across
};

Queries MakeQueries(float half) {
    Queries q;
    // The fixed seed gives the same sequence of queries in each run, so times and hit counts can
    // be compared between runs of one build.
    std::mt19937 rng(2024);
    std::uniform_real_distribution<float> pos(-half * 0.9f, half * 0.9f), off(-40.0f, 40.0f), step(-6.0f, 6.0f);
    for (int i = 0; i < kQueries; ++i) {
        const float x = pos(rng), y = pos(rng);
        // Far ends are clamped to the mesh edge: with half = 175, a start at x = 150 and an offset
        // of 40 give 175 and not 190.
        const float x2 = std::fmax(-half, std::fmin(half, x + off(rng))), y2 = std::fmax(-half, std::fmin(half, y + off(rng)));
        q.sight.emplace_back(CVector(x, y, Height(x, y) + 1.6f), CVector(x2, y2, Height(x2, y2) + 1.6f));
        const float x3 = x + step(rng), y3 = y + step(rng);
        // Starting 3 above the ground and ending 1 below it makes the path cross the surface. No
        // clamp is needed: starts reach 157.5 at most on the big mesh, and a step of 6 gives
        // 163.5, still inside 175.
        q.sweeps.emplace_back(CVector(x, y, Height(x, y) + 3.0f), CVector(x3, y3, Height(x3, y3) - 1.0f));
    }
    return q;
}

// --- ours, straight on the tree and the triangles (the body of the model
// tests, without the model around it)

bool LineTriangle(const Mesh& m, size_t t, const CColLine& line, CColPoint& p, float& best) {
    // best is both input and output: it holds the nearest fraction so far, and a true result means
    // this triangle lowered it.
    return CCollision::ProcessLineTriangle(line, m.vertices.data(), &m.triangles[t], p, best);
}

long g_candidates = 0;  // triangles handed to the exact test, for the counters

float SightTree(const Mesh& m, const CColLine& line) {
    CColPoint p;
    float best = 1.0f;
    AABBTreeQuery q;
    // The walk ends at kNoTriangle. After a hit the query line is cut to the new fraction, so
    // boxes that lie wholly beyond it can be skipped; a hit at 0.3 leaves only the first 30% of
    // the line to search.
    for (uint16_t t = m.tree.StartQueryWithLine(q, line); t != kNoTriangle; t = q.NextTriangle()) {
        ++g_candidates;
        if (LineTriangle(m, t, line, p, best)) q.LimitLine(best);  // as the model test does
    }
    return best;
}

float SightScan(const Mesh& m, const CColLine& line) {
    CColPoint p;
    float best = 1.0f;
    for (size_t t = 0; t < m.triangles.size(); ++t) LineTriangle(m, t, line, p, best);
    return best;
}

// Returns the smaller of best and this triangle's hit fraction. The exact test gives a distance
// along the motion, so it is divided by the length: a hit after 2 on a sweep of 5 gives 0.4.
float SweepTriangle(const Mesh& m, size_t t, const Sphere& s, const CVector& motion, float len, float best) {
    const CVector v0 = Corner(m, t, 0), v1 = Corner(m, t, 1), v2 = Corner(m, t, 2);
    const CVector face = [&] {
        // With edges in this order the normal of a flat cell's triangle has z = 2 * 2 = 4 before
        // scaling, hence upward. A triangle without area keeps its zero normal and avoids a
        // division by zero.
        CVector n = CrossProduct(v2 - v0, v1 - v0);
        const float l = n.Magnitude();
        return l > 0.0f ? n * (1.0f / l) : n;
    }();
    const CVector* const corners[3] = {&v0, &v1, &v2};
    float distance = 0.0f;
    CVector normal, point;
    bool flag = false;
    // The comparison with len comes before the division, so a hit beyond the end of the sweep is
    // dropped and never turned into a fraction of 1 or more.
    if (testIntersectionTriSphere(corners, face, s, motion, distance, normal, point, flag) && distance < len &&
        distance / len < best) {
        return distance / len;
    }
    return best;
}

float SweepTree(const Mesh& m, const CColLine& sweep) {
    const CVector motion = sweep.m_end - sweep.m_start;
    const float len = motion.Magnitude();
    const Sphere s{sweep.m_start, kSweepRadius};
    float best = 1.0f;
    // Box around both ends of the sweep, grown by the radius on each side so that it holds the
    // whole volume the sphere passes through.
    const CVector lo(std::fmin(sweep.m_start.x, sweep.m_end.x) - kSweepRadius,
                     std::fmin(sweep.m_start.y, sweep.m_end.y) - kSweepRadius,
                     std::fmin(sweep.m_start.z, sweep.m_end.z) - kSweepRadius);
    const CVector hi(std::fmax(sweep.m_start.x, sweep.m_end.x) + kSweepRadius,
                     std::fmax(sweep.m_start.y, sweep.m_end.y) + kSweepRadius,
                     std::fmax(sweep.m_start.z, sweep.m_end.z) + kSweepRadius);
    AABBTreeQuery q;
    // As the model test does: candidates round the middle of the sweep,
    // then the box the sweep passes through.
    for (uint16_t t = m.tree.StartQueryWithSphere(q, sweep.m_start + motion * 0.5f, kSweepRadius + len * 0.5f, false);
         t != kNoTriangle; t = q.NextTriangle()) {
        const CVector a = Corner(m, t, 0), b = Corner(m, t, 1), c = Corner(m, t, 2);
        if (std::fmax(a.x, std::fmax(b.x, c.x)) < lo.x || std::fmin(a.x, std::fmin(b.x, c.x)) > hi.x ||
            std::fmax(a.y, std::fmax(b.y, c.y)) < lo.y || std::fmin(a.y, std::fmin(b.y, c.y)) > hi.y ||
            std::fmax(a.z, std::fmax(b.z, c.z)) < lo.z || std::fmin(a.z, std::fmin(b.z, c.z)) > hi.z) {
            continue;
        }
        ++g_candidates;
        best = SweepTriangle(m, t, s, motion, len, best);
    }
    return best;
}

// Scans do not touch g_candidates, so their tested/query counter reads 0; the real number per
// query is the triangles counter.
float SweepScan(const Mesh& m, const CColLine& sweep) {
    const CVector motion = sweep.m_end - sweep.m_start;
    const float len = motion.Magnitude();
    const Sphere s{sweep.m_start, kSweepRadius};
    float best = 1.0f;
    for (size_t t = 0; t < m.triangles.size(); ++t) best = SweepTriangle(m, t, s, motion, len, best);
    return best;
}

// --- Bullet

struct BulletMesh {
    // The shape built below keeps a pointer to this data, so it is declared first and is destroyed
    // after the shape.
    btTriangleMesh data{true, false};
    std::unique_ptr<btBvhTriangleMeshShape> shape;
    btSphereShape sphere{kSweepRadius};

    explicit BulletMesh(const Mesh& m) {
        for (size_t t = 0; t < m.triangles.size(); ++t) {
            const CVector a = Corner(m, t, 0), b = Corner(m, t, 1), c = Corner(m, t, 2);
            // Corners are the same decompressed positions our own tests use, so both sides measure
            // identical triangles. The last argument turns off the search for duplicate vertices.
            data.addTriangle(btVector3(a.x, a.y, a.z), btVector3(b.x, b.y, b.z), btVector3(c.x, c.y, c.z), false);
        }
        shape = std::make_unique<btBvhTriangleMeshShape>(&data, true, true);
    }
};

struct RayClosest : btTriangleRaycastCallback {
    using btTriangleRaycastCallback::btTriangleRaycastCallback;
    void processTriangle(btVector3* triangle, int partId, int triangleIndex) override {
        ++g_candidates;
        btTriangleRaycastCallback::processTriangle(triangle, partId, triangleIndex);
    }
    btScalar reportHit(const btVector3&, btScalar fraction, int, int) override {
        m_hitFraction = fraction;  // lowering it makes later triangles cut short
        return fraction;
    }
};

struct SweepClosest : btTriangleConvexcastCallback {
    using btTriangleConvexcastCallback::btTriangleConvexcastCallback;
    void processTriangle(btVector3* triangle, int partId, int triangleIndex) override {
        ++g_candidates;
        btTriangleConvexcastCallback::processTriangle(triangle, partId, triangleIndex);
    }
    btScalar reportHit(const btVector3&, const btVector3&, btScalar fraction, int, int) override {
        // The base class ignores the value returned for a convex cast, so the nearest fraction has
        // to be stored here or the result would stay at 1.
        if (fraction < m_hitFraction) m_hitFraction = fraction;
        return fraction;
    }
};

float SightBullet(const BulletMesh& b, const CColLine& line) {
    const btVector3 from(line.m_start.x, line.m_start.y, line.m_start.z), to(line.m_end.x, line.m_end.y, line.m_end.z);
    // No flags means back faces are not filtered out, so a ray that meets the terrain from below
    // also counts.
    RayClosest cb(from, to, btTriangleRaycastCallback::kF_None);
    b.shape->performRaycast(&cb, from, to);
    return cb.m_hitFraction;
}

float SweepBullet(const BulletMesh& b, const CColLine& sweep) {
    const btVector3 from(sweep.m_start.x, sweep.m_start.y, sweep.m_start.z);
    const btVector3 to(sweep.m_end.x, sweep.m_end.y, sweep.m_end.z);
    btTransform tFrom, tTo, identity;
    tFrom.setIdentity();
    tFrom.setOrigin(from);
    tTo.setIdentity();
    tTo.setOrigin(to);
    identity.setIdentity();
    SweepClosest cb(&b.sphere, tFrom, tTo, identity, 0.0f);
    const btVector3 half(kSweepRadius, kSweepRadius, kSweepRadius);
    // The half extents widen the walk through the tree by the sphere's radius; with a bare line,
    // triangles the sphere only grazes would be missed.
    b.shape->performConvexcast(&cb, from, to, -half, half);
    return cb.m_hitFraction;
}

struct Scene {
    Mesh big;
    std::unique_ptr<BulletMesh> bullet;
    Queries queries;

    Scene() {
        BuildMesh(big, kGrid);
        bullet = std::make_unique<BulletMesh>(big);
        queries = MakeQueries(kGrid * kCell * 0.5f);
    }
};

Scene& TheScene() {
    static Scene s;
    return s;
}

// The query function is a template argument, so the compiler knows the target of the call and may
// inline it, and no indirect call is added to the timing.
template <float (*Fn)(const Mesh&, const CColLine&)>
void RunOurs(benchmark::State& state, const std::vector<CColLine>& lines) {
    const Scene& s = TheScene();
    int hits = 0;
    for (auto _ : state) {
        // Both counts restart in each iteration, so the counters describe one pass over the
        // queries and not a sum that grows with the iteration count. With 1000 queries, 4500
        // candidates would show as 4.5.
        hits = 0;
        g_candidates = 0;
        for (const CColLine& l : lines) hits += Fn(s.big, l) < 1.0f;
        benchmark::ClobberMemory();
    }
    state.counters["hits"] = hits;
    state.counters["tested/query"] = static_cast<double>(g_candidates) / static_cast<double>(lines.size());
    state.counters["triangles"] = static_cast<double>(s.big.triangles.size());
    state.SetItemsProcessed(state.iterations() * static_cast<int64_t>(lines.size()));
}

template <float (*Fn)(const BulletMesh&, const CColLine&)>
void RunBullet(benchmark::State& state, const std::vector<CColLine>& lines) {
    const Scene& s = TheScene();
    int hits = 0;
    for (auto _ : state) {
        hits = 0;
        g_candidates = 0;
        for (const CColLine& l : lines) hits += Fn(*s.bullet, l) < 1.0f;
        benchmark::ClobberMemory();
    }
    state.counters["hits"] = hits;
    state.counters["tested/query"] = static_cast<double>(g_candidates) / static_cast<double>(lines.size());
    state.counters["triangles"] = static_cast<double>(s.big.triangles.size());
    state.SetItemsProcessed(state.iterations() * static_cast<int64_t>(lines.size()));
}

void BM_LineOfSight_Tree(benchmark::State& st) { RunOurs<SightTree>(st, TheScene().queries.sight); }
void BM_LineOfSight_Bullet(benchmark::State& st) { RunBullet<SightBullet>(st, TheScene().queries.sight); }
void BM_LineOfSight_Scan(benchmark::State& st) { RunOurs<SightScan>(st, TheScene().queries.sight); }
void BM_SweptSphere_Tree(benchmark::State& st) { RunOurs<SweepTree>(st, TheScene().queries.sweeps); }
void BM_SweptSphere_Bullet(benchmark::State& st) { RunBullet<SweepBullet>(st, TheScene().queries.sweeps); }
void BM_SweptSphere_Scan(benchmark::State& st) { RunOurs<SweepScan>(st, TheScene().queries.sweeps); }

BENCHMARK(BM_LineOfSight_Tree)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_LineOfSight_Bullet)->Unit(benchmark::kMicrosecond);
// One pass of the scan makes 1000 * 61,250 = 61.25 million triangle tests, so the iteration count
// is fixed at two.
BENCHMARK(BM_LineOfSight_Scan)->Unit(benchmark::kMillisecond)->Iterations(2);
BENCHMARK(BM_SweptSphere_Tree)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_SweptSphere_Bullet)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_SweptSphere_Scan)->Unit(benchmark::kMillisecond)->Iterations(2);

// --- the model-level tests on a 32,258-triangle model (a model's count is a
// signed short), with and without its tree

struct ModelScene {
    Mesh mesh;
    CColModel withTree;
    CColModel plain;
    CColData treeData;
    CColData plainData;
    Queries queries;

    ModelScene() {
        // The largest grid that fits the signed 16-bit count: 127 * 127 * 2 = 32,258, while 128
        // would give 32,768, one more than 32,767.
        constexpr int grid = 127;  // 32,258 triangles
        BuildMesh(mesh, grid);
        // Both data blocks point at the same arrays, and only treeData receives the tree, so the
        // two models differ in nothing but the way candidates are found.
        for (CColData* d : {&treeData, &plainData}) {
            d->m_pVertices = mesh.vertices.data();
            d->m_pTriangles = mesh.triangles.data();
            d->m_numTriangles = static_cast<int16_t>(mesh.triangles.size());
            d->m_numVertices = static_cast<int32_t>(mesh.vertices.size());
        }
        treeData.m_pTree = &mesh.tree;
        for (auto [model, data] : {std::pair{&withTree, &treeData}, std::pair{&plain, &plainData}}) {
            model->m_boundingBox.Set(mesh.min, mesh.max);
            const CVector c = (mesh.min + mesh.max) * 0.5f;
            // Centred on the box and reaching its far corner, the sphere encloses the whole box,
            // so a test against it cannot reject a query that would hit the mesh.
            model->m_boundingSphere.Set((mesh.max - c).Magnitude(), c);
            model->m_pColData = data;
        }
        queries = MakeQueries(grid * kCell * 0.5f);
    }
    // The body runs before the members are destroyed, so the models and data blocks already hold
    // null when their own destructors start.
    ~ModelScene() {
        // The arrays and the tree belong to the mesh, not to the models.
        for (CColData* d : {&treeData, &plainData}) {
            d->m_pVertices = nullptr;
            d->m_pTriangles = nullptr;
            d->m_pTree = nullptr;
        }
        withTree.m_pColData = plain.m_pColData = nullptr;
    }
};

ModelScene& TheModelScene() {
    static ModelScene s;
    return s;
}

void ModelSight(benchmark::State& state, const CColModel& model) {
    const ModelScene& s = TheModelScene();
    const CMatrix m;
    int hits = 0;
    for (auto _ : state) {
        hits = 0;
        for (const CColLine& l : s.queries.sight) {
            CColPoint p;
            // The fraction starts at 1 again for each query; carried over, a near hit on one line
            // would hide farther hits on the next.
            float f = 1.0f;
            hits += CCollision::ProcessLineOfSight(l, m, model, p, f, 0, false);
        }
    }
    state.counters["hits"] = hits;
    state.SetItemsProcessed(state.iterations() * kQueries);
}

// Same loop as ModelSight for the moving sphere, with the radius the tree and Bullet sweeps use.
// MakeQueries fills each list with kQueries entries, so that constant is the item count.
void ModelSweep(benchmark::State& state, const CColModel& model) {
    const ModelScene& s = TheModelScene();
    const CMatrix m;
    int hits = 0;
    for (auto _ : state) {
        hits = 0;
        for (const CColLine& l : s.queries.sweeps) {
            CColPoint p;
            float f = 1.0f;
            hits += CCollision::ProcessSweptSphere(l.m_start, l.m_end, kSweepRadius, m, model, p, f, 0, 0xF, true);
        }
    }
    state.counters["hits"] = hits;
    state.SetItemsProcessed(state.iterations() * kQueries);
}

// Evaluating the argument builds the model scene before ModelSight enters its timed loop.
void BM_ModelLineOfSight_Tree(benchmark::State& st) { ModelSight(st, TheModelScene().withTree); }
void BM_ModelLineOfSight_Scan(benchmark::State& st) { ModelSight(st, TheModelScene().plain); }
void BM_ModelSweptSphere_Tree(benchmark::State& st) { ModelSweep(st, TheModelScene().withTree); }
void BM_ModelSweptSphere_Scan(benchmark::State& st) { ModelSweep(st, TheModelScene().plain); }

BENCHMARK(BM_ModelLineOfSight_Tree)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_ModelLineOfSight_Scan)->Unit(benchmark::kMillisecond)->Iterations(2);
BENCHMARK(BM_ModelSweptSphere_Tree)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_ModelSweptSphere_Scan)->Unit(benchmark::kMillisecond)->Iterations(2);

}  // namespace
