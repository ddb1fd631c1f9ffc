// 24 peds of the sample humanoid on the sample town's street, each playing
// the sample tree's locomotion node (idle, walk and run bands, footsteps)
// with its motion intention set directly, as a controller would: a slowly
// turning direction and a stick that steps between standing, walking and
// running. Beside them 24 more peds play the same motion tracks with the
// same three bands, given the same speed values directly. Both run in the
// same process, alternately; the counter gives the locomotion node's frame
// (its tracks and the animation) as a multiple of the motion tracks' alone.
#include <benchmark/benchmark.h>

#include <cmath>
#include <fstream>
#include <memory>
#include <sstream>
#include <string>

#include "SampleTownBench.h"
#include "engine/actiontree/ActionController.h"
#include "engine/actiontree/ActionNode.h"
#include "engine/actiontree/ActionTreeName.h"
#include "engine/actiontree/CompressedActionTree.h"
#include "engine/actiontree/registry/TrackOrCondition.h"
#include "game/actiontree/Catalogues.h"
#include "game/actiontree/tracks/LocomotionBandTracks.h"
#include "game/actiontree/tracks/LocomotionTrack.h"
#include "game/anim/motion/MotionTrack.h"
#include "game/peds/PedActionTree.h"
#include "writers/actiontree/CatText.h"

namespace {

std::unique_ptr<ActionNodeBankWithCompressedData> LoadSampleLocomotion() {
    InstallActionTreeCatalogues();
    ActionTreeNamePath::InitStatic();
    Track::Init();
    Condition::Init();
    std::ifstream in(std::string(MARROWFEN_SOURCE_DIR) + "/data/act/SimpleLoco.txt");
    std::stringstream text;
    text << in.rdbuf();
    std::vector<uint8_t> image;
    std::string error;
    if (!actc::CompileCatText(text.str(), &image, &error)) Fail(error.c_str());
    std::unique_ptr<ActionNodeBankWithCompressedData> tree(
        CompressedActionTree::decompress(image.data(), image.size(), "SimpleLoco.cat", &error));
    if (!tree) Fail(error.c_str());
    return tree;
}

CPed* MakePed(const Town& town, int i) {
    CPed* ped = new CPed(town.pedModel);
    if (ped == nullptr || ped->m_pAnimInstance == nullptr || ped->m_pPedActionTree == nullptr)
        Fail("a ped has no model instance or action tree");
    ped->SetPosition(kStreet + CVector(-1.5f * static_cast<float>(i % 6), -1.2f * static_cast<float>(i / 6), 0.0f));
    ped->SetPedHeading(0.0f);
    return ped;
}

// The stick of ped i at frame f: standing, walking, running in turn, each
// for two seconds, started at a different point per ped.
float StickOf(int i, int f) {
    static const float kSticks[3] = {0.0f, 0.5f, 1.0f};
    return kSticks[((f + 13 * i) / 60) % 3];
}

void BM_LocomotionNodeVersusMotionTracks(benchmark::State& state) {
    Town& town = TheTown();
    const auto tree = LoadSampleLocomotion();
    ActionNode* node = ActionNode::Find("./Locomotion", tree.get());
    if (node == nullptr) Fail("the sample tree has no locomotion node");
    CTimer::ms_fTimeStep = 50.0f / 30.0f;
    const float dt = CTimer::ms_fTimeStep / 50.0f;

    std::vector<CPed*> walkers, plain;
    for (int i = 0; i < kPeds; ++i) {
        CPed* ped = MakePed(town, i);
        ped->GetActionController()->Play(node);
        walkers.push_back(ped);
    }
    // The plain peds: the node's own bands and curve, on motion tracks
    // played directly.
    const LocomotionTrack* loco = nullptr;
    std::vector<const LocomotionAnimationNewTrack*> bands;
    for (int i = 0; Track* t = walkers[0]->GetActionController()->GetRunningTrack(i); ++i) {
        if (auto* l = dynamic_cast<LocomotionTrack*>(t)) loco = l;
        if (auto* b = dynamic_cast<LocomotionAnimationNewTrack*>(t)) bands.push_back(b);
    }
    if (loco == nullptr || bands.size() != 3) Fail("the locomotion node does not hold its track and three bands");
    for (int i = 0; i < kPeds; ++i) {
        CPed* ped = MakePed(town, i);
        AM_MotionTrack* motion = AM_MotionTrack::Create();
        motion->SetOwner(ped);
        motion->SetLocomotion(loco->CloneLocomotion());
        for (const LocomotionAnimationNewTrack* b : bands) motion->AddGaitEntry(b->MakeBand());
        RV_AnimationManager::PlayTrack(ped->m_pAnimInstance, motion, 0);
        plain.push_back(ped);
    }

    int frames = 0;
    std::vector<double> node_t, plain_t;
    for (auto _ : state) {
        const float angle = 0.01f * static_cast<float>(frames);
        const CVector direction(-std::sin(angle), std::cos(angle), 0.0f);
        auto t0 = Clock::now();
        for (int i = 0; i < kPeds; ++i) {
            CPed* ped = walkers[size_t(i)];
            ped->m_pPedActionTree->m_vecMotionIntentionDirection = direction;
            ped->m_pPedActionTree->m_fMotionSpeed = StickOf(i, frames);
            ped->GetActionController()->Update(dt);
            RV_AnimationManager::Update(ped->m_pAnimInstance, dt, 1, nullptr);
        }
        RV_AnimationManager::EndOfFrameUpdate();
        auto t1 = Clock::now();
        for (int i = 0; i < kPeds; ++i) {
            CPed* ped = plain[size_t(i)];
            ped->m_pPedActionTree->m_vecMotionIntentionDirection = direction;
            ped->m_pPedActionTree->m_CycleInfo.m_fCycleValue4 = loco->SpeedValue(StickOf(i, frames));
            RV_AnimationManager::Update(ped->m_pAnimInstance, dt, 1, nullptr);
        }
        RV_AnimationManager::EndOfFrameUpdate();
        auto t2 = Clock::now();
        node_t.push_back(std::chrono::duration<double>(t1 - t0).count());
        plain_t.push_back(std::chrono::duration<double>(t2 - t1).count());
        ++frames;
    }
    const double n = Median(node_t), p = Median(plain_t);
    state.counters["node_ms"] = n * 1e3;
    state.counters["plain_ms"] = p * 1e3;
    state.counters["node_x_plain"] = p > 0.0 ? n / p : 0.0;
    // Whether the node turned the peds: the heading the first one reached.
    state.counters["walker_heading"] = walkers[0]->GetHeading();
    state.counters["frames"] = frames;

    for (CPed* ped : walkers) {
        ped->GetActionController()->Kill();
        delete ped;
    }
    for (CPed* ped : plain) delete ped;
}

}  // namespace

BENCHMARK(BM_LocomotionNodeVersusMotionTracks)->Iterations(300)->Unit(benchmark::kMillisecond);
