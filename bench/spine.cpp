// Spine control for 24 peds (eased look angles, five spine joints with
// their limits, the arms counter-rotated) beside a plain loop that turns the
// same five joints of each skeleton by fixed angles and rebuilds their
// matrices. Spine control is meant to cost at most twice the plain loop.
#include <benchmark/benchmark.h>

#include <cmath>
#include <vector>

#include "base/General.h"
#include "base/Matrix.h"
#include "game/peds/PedSpineControl.h"

namespace {

constexpr int kBenchPeds = 24;
constexpr int kBenchJoints = 35;

// Each ped's rest pose: an upright chain with the arms hanging off the
// third spine joint, turned by the ped's own heading.
struct SpineCrowd {
    SpineCrowd() {
        rest.resize(kBenchPeds);
        pose.resize(kBenchPeds);
        parents.resize(kBenchJoints);
        for (int j = 0; j < kBenchJoints; ++j) parents[size_t(j)] = static_cast<int8_t>(j - 1);
        for (const auto& chain : PedSpineControl::ms_aArmJoints) {
            parents[size_t(chain[0])] = 12;
            for (int k = 1; k < 4; ++k) parents[size_t(chain[k])] = static_cast<int8_t>(chain[k - 1]);
        }
        for (int p = 0; p < kBenchPeds; ++p) {
            rest[size_t(p)].resize(kBenchJoints);
            for (int j = 0; j < kBenchJoints; ++j) {
                CMatrix& m = rest[size_t(p)][size_t(j)];
                m.SetRotateZ(0.26f * static_cast<float>(p));
                m.pos = CVector(static_cast<float>(p), 0.0f, 0.05f * static_cast<float>(j));
            }
            pose[size_t(p)] = rest[size_t(p)];
            controls.emplace_back(nullptr);
            controls.back().m_nFlags |= PedSpineControl::kFlagCounterRotateArms;
        }
    }
    std::vector<std::vector<CMatrix>> rest, pose;
    std::vector<int8_t> parents;
    std::vector<PedSpineControl> controls;
};

void BM_SpineControl(benchmark::State& state) {
    SpineCrowd crowd;
    int frame = 0;
    for (auto _ : state) {
        ++frame;
        for (int p = 0; p < kBenchPeds; ++p) {
            PedSpineControl& c = crowd.controls[size_t(p)];
            crowd.pose[size_t(p)] = crowd.rest[size_t(p)];
            const float wantYaw = 70.0f * std::sin(0.05f * static_cast<float>(frame + p));
            const float wantPitch = 20.0f * std::cos(0.07f * static_cast<float>(frame + p));
            CGeneral::AccelerateValueToTarget(c.m_fYaw, c.m_fYawSpeed, wantYaw, 500.0f, 0.01f);
            CGeneral::AccelerateValueToTarget(c.m_fPitch, c.m_fPitchSpeed, wantPitch, 200.0f, 0.01f);
            c.UpdateJoints(crowd.pose[size_t(p)].data(), crowd.parents.data(), kBenchJoints);
            c.m_fYaw = wantYaw;
            c.m_fPitch = wantPitch;
        }
        benchmark::DoNotOptimize(crowd.pose[0][14]);
    }
    state.SetItemsProcessed(state.iterations() * kBenchPeds);
}
BENCHMARK(BM_SpineControl);

// The same five joints turned by fixed angles, each joint's matrix rebuilt
// from the turns of the joints below it.
void BM_PlainSpineTurn(benchmark::State& state) {
    SpineCrowd crowd;
    const CVector up(0.0f, 0.0f, 1.0f);
    for (auto _ : state) {
        for (int p = 0; p < kBenchPeds; ++p) {
            std::vector<CMatrix>& joints = crowd.pose[size_t(p)];
            joints = crowd.rest[size_t(p)];
            CVector side = joints[9].right;
            side.z = 0.0f;
            side.Normalize();
            CMatrix m;
            m.SetUnity();
            for (int joint : PedSpineControl::ms_aSpineJoints) {
                const CVector at = joints[size_t(joint)].pos;
                CMatrix yaw, pitch;
                yaw.SetRotation(up, 0.15f);
                pitch.SetRotation(side, 0.05f);
                CMatrix turn = yaw * pitch;
                turn.pos = at - Multiply3x3(turn, at);
                m = m * turn;
                joints[size_t(joint)] = m * joints[size_t(joint)];
            }
        }
        benchmark::DoNotOptimize(crowd.pose[0][14]);
    }
    state.SetItemsProcessed(state.iterations() * kBenchPeds);
}
BENCHMARK(BM_PlainSpineTurn);

}  // namespace
