// Physical objects falling, sliding and colliding on a terrain mesh of
// 32,258 triangles (the collision benchmark's heightfield, as large as one
// collision model may be) through the world's frame step, beside the same
// number of plain position updates in the same run. The world step reports
// the share of its time spent in the collision step (the shift) and in the
// control step (forces, ground probes, the rest test).
#include <benchmark/benchmark.h>

#include <array>
#include <chrono>
#include <cmath>
#include <cstdlib>
#include <random>
#include <vector>

#include "base/Timer.h"
#include "game/core/Pools.h"
#include "game/streaming/ModelInfo.h"
#include "game/collision/AABBTree.h"
#include "game/world/Building.h"
#include "game/collision/ColModel.h"
#include "game/physics/Object.h"
#include "game/world/World.h"
#include "formats/ColTreeFile.h"

namespace {

constexpr int kGrid = 127;     // cells per side, two triangles each: 32,258
constexpr float kCell = 2.0f;  // metres
constexpr int kLeafSize = 2;
constexpr int kBodies = 250;
constexpr int kStepsPerRound = 100;
constexpr float kBallRadius = 0.5f;
constexpr float kSpread = 20.0f;  // bodies start within this of the centre, close enough to meet
constexpr int kTerrainModel = 9601, kBallModel = 9602;

float Height(float x, float y) {
    return 4.0f * std::sin(x * 0.05f) * std::cos(y * 0.07f) + 2.0f * std::sin(x * 0.31f + y * 0.17f);
}

// Time spent in the steps of the bodies, summed over a round.
struct StepClock {
    double shift = 0.0, control = 0.0;
};
StepClock g_clock;

using Clock = std::chrono::steady_clock;

// A ball that times its own control and shift; it adds no fields, so it
// fits the object pool's slots.
class TimedBall : public CObject {
public:
    void ProcessControl() override {
        const Clock::time_point t0 = Clock::now();
        CObject::ProcessControl();
        g_clock.control += std::chrono::duration<double>(Clock::now() - t0).count();
    }
    void ProcessShift(bool b) override {
        const Clock::time_point t0 = Clock::now();
        CObject::ProcessShift(b);
        g_clock.shift += std::chrono::duration<double>(Clock::now() - t0).count();
    }
};
static_assert(sizeof(TimedBall) == sizeof(CObject));

struct Start {
    CVector position, speed;
};

struct Scene {
    std::vector<CompressedVector> vertices;
    std::vector<CColTriangle> triangles;
    AABBTree tree;
    CColData terrainData;
    CColModel terrain;
    CColData ballData;
    CColModel ball;
    CBuilding* ground = nullptr;
    std::vector<TimedBall*> bodies;
    std::vector<Start> starts;

    Scene() {
        CPools::Initialise();
        CPlaceable::InitMatrixArray();
        CWorld::Initialise();
        BuildTerrain();
        ballData.m_pSpheres = static_cast<CColSphere*>(CColData::AllocArray(1, sizeof(CColSphere)));
        ballData.m_pSpheres[0].Set(kBallRadius, CVector(0, 0, 0), 12, 0);
        ballData.m_numSpheres = 1;
        ball.m_boundingBox.Set(CVector(-kBallRadius, -kBallRadius, -kBallRadius),
                               CVector(kBallRadius, kBallRadius, kBallRadius));
        ball.m_boundingSphere.Set(kBallRadius, CVector(0, 0, 0));
        ball.m_pColData = &ballData;
        ball.m_hasVolumes = 1;
        CModelInfo::Initialise();
        CModelInfo::AddSimpleModel(kTerrainModel, "bench_terrain")->SetColModel(terrain, false);
        CModelInfo::AddSimpleModel(kBallModel, "bench_ball")->SetColModel(ball, false);

        ground = new CBuilding();
        ground->SetModelIndexNoCreate(kTerrainModel);
        ground->SetFlag(EF_USES_COLLISION, true);
        CWorld::Add(ground);

        // Some drop from a height, some slide off at speed across the
        // slopes, all within reach of each other.
        std::mt19937 rng(4242);
        std::uniform_real_distribution<float> pos(-kSpread, kSpread), drop(1.0f, 6.0f), push(-0.3f, 0.3f);
        for (int i = 0; i < kBodies; ++i) {
            const float x = pos(rng), y = pos(rng);
            const bool sliding = i % 2 == 1;
            starts.push_back({CVector(x, y, Height(x, y) + kBallRadius + (sliding ? 0.05f : drop(rng))),
                              sliding ? CVector(push(rng), push(rng), 0.0f) : CVector(0, 0, -0.01f)});
            auto* body = new TimedBall();
            body->SetModelIndexNoCreate(kBallModel);
            body->SetFlag(EF_USES_COLLISION, true);
            body->m_fMass = 10.0f;
            body->m_fTurnMass = 4.0f;
            body->m_fAirResistance = 0.99f;
            body->m_fElasticity = 0.2f;
            bodies.push_back(body);
        }
    }

    void BuildTerrain() {
        const float half = kGrid * kCell * 0.5f;
        for (int j = 0; j <= kGrid; ++j) {
            for (int i = 0; i <= kGrid; ++i) {
                const float x = i * kCell - half, y = j * kCell - half;
                vertices.push_back(CompressTranslationVector(CVector(x, y, Height(x, y))));
            }
        }
        auto at = [](int i, int j) { return static_cast<uint16_t>(j * (kGrid + 1) + i); };
        std::vector<std::array<uint16_t, 3>> faces;
        for (int j = 0; j < kGrid; ++j) {
            for (int i = 0; i < kGrid; ++i) {
                faces.push_back({at(i, j), at(i + 1, j), at(i, j + 1)});
                faces.push_back({at(i + 1, j), at(i + 1, j + 1), at(i, j + 1)});
            }
        }
        std::vector<formats::ColTreeTriangle> input(faces.size());
        for (size_t f = 0; f < faces.size(); ++f) {
            for (int k = 0; k < 3; ++k) {
                const CVector v = DecompressTranslationVector(vertices[faces[f][static_cast<size_t>(k)]]);
                input[f].v[k] = {v.x, v.y, v.z};
            }
        }
        formats::ColTree built;
        if (!formats::BuildColTree(input, built, kLeafSize)) std::abort();
        for (size_t i = 0; i < faces.size(); ++i) {
            const auto& f = faces[built.order[i]];
            CColTriangle tri;
            tri.Set(f[0], f[1], f[2], 1);
            triangles.push_back(tri);
        }
        const CVector min(built.min[0], built.min[1], built.min[2]), max(built.max[0], built.max[1], built.max[2]);
        if (!tree.Init(static_cast<int>(faces.size()), min, max, built.numNodes, built.nodes.data(),
                       built.nodes.size())) {
            std::abort();
        }
        terrainData.m_pVertices = vertices.data();
        terrainData.m_pTriangles = triangles.data();
        terrainData.m_numTriangles = static_cast<int16_t>(triangles.size());
        terrainData.m_numVertices = static_cast<int32_t>(vertices.size());
        terrainData.m_pTree = &tree;
        terrain.m_boundingBox.Set(min, max);
        const CVector c = (min + max) * 0.5f;
        terrain.m_boundingSphere.Set((max - c).Magnitude(), c);
        terrain.m_pColData = &terrainData;
        terrain.m_hasVolumes = 1;
    }

    // Every body back at its start, awake and in the world.
    void Reset() {
        for (size_t i = 0; i < bodies.size(); ++i) {
            TimedBall* b = bodies[i];
            CWorld::Remove(b);
            b->SetIsStatic(false);
            b->m_nStaticFrames = 0;
            b->m_nNumCollisionRecords = 0;
            b->SetMatrix(CMatrix(), true);
            b->SetPosition(starts[i].position);
            b->m_vecMoveSpeed = starts[i].speed;
            b->m_vecTurnSpeed = CVector(0, 0, 0);
            CWorld::Add(b);
        }
        CTimer::ms_fTimeStep = 1.0f;
        CTimer::ms_fTimeStepNonClipped = 1.0f;
    }

    int Moving() const {
        int n = 0;
        for (const TimedBall* b : bodies) n += b->m_pMovingListNode != nullptr;
        return n;
    }
};

Scene& TheScene() {
    static Scene* scene = new Scene();  // kept to the end: the world holds its entities
    return *scene;
}

void Step() {
    CWorld::Process();
    ++CTimer::m_FrameCounter;
    CTimer::m_snTimeInMilliseconds += 20;
}

// One round: every body from its start through kStepsPerRound world steps.
void BM_WorldStep(benchmark::State& state) {
    Scene& s = TheScene();
    double total = 0.0, shift = 0.0, control = 0.0;
    int stillMoving = 0;
    for (auto _ : state) {
        state.PauseTiming();
        s.Reset();
        g_clock = StepClock();
        state.ResumeTiming();
        const Clock::time_point t0 = Clock::now();
        for (int i = 0; i < kStepsPerRound; ++i) Step();
        total += std::chrono::duration<double>(Clock::now() - t0).count();
        shift += g_clock.shift;
        control += g_clock.control;
        stillMoving = s.Moving();
    }
    // Seconds of processor time per step, and the shares of the steps' wall
    // time spent in the bodies' shifts and controls.
    state.counters["step"] = benchmark::Counter(kStepsPerRound, benchmark::Counter::kIsIterationInvariantRate |
                                                                    benchmark::Counter::kInvert);
    state.counters["collision share"] = shift / total;
    state.counters["control share"] = control / total;
    state.counters["moving at end"] = stillMoving;
    state.counters["bodies"] = kBodies;
    state.counters["triangles"] = static_cast<double>(s.triangles.size());
}

// The same number of bodies moved by plain position updates (gravity, air
// resistance, speed into position), with nothing to collide with.
void BM_PlainPositionUpdates(benchmark::State& state) {
    const Scene& s = TheScene();
    struct Body {
        CVector position, speed;
    };
    std::vector<Body> bodies(s.starts.size());
    for (auto _ : state) {
        for (size_t i = 0; i < bodies.size(); ++i) bodies[i] = {s.starts[i].position, s.starts[i].speed};
        for (int step = 0; step < kStepsPerRound; ++step) {
            for (Body& b : bodies) {
                b.speed.z -= CPhysical::kGravity;
                b.speed = b.speed * 0.99f;
                b.position += b.speed;
            }
            benchmark::ClobberMemory();
        }
        benchmark::DoNotOptimize(bodies.data());
    }
    state.counters["step"] = benchmark::Counter(kStepsPerRound, benchmark::Counter::kIsIterationInvariantRate |
                                                                    benchmark::Counter::kInvert);
    state.counters["bodies"] = kBodies;
}

BENCHMARK(BM_WorldStep)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_PlainPositionUpdates)->Unit(benchmark::kMicrosecond);

}  // namespace
