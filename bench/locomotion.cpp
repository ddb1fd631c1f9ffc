// 24 peds of the sample humanoid on the sample town's street, each playing
// the sample tree's locomotion node (idle, walk and run bands, footsteps)
// with its motion intention set directly, as a controller would: a slowly
// turning direction and a stick that steps between standing, walking and
// running. Beside them 24 figures play the same motion tracks with the
// same three bands on plain figures, given the same speed values directly. Both run in the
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
#include "engine/actiontree/AnimationCycleInfo.h"
#include "game/anim/MotionPed.h"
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

// A plain figure as its motion track sees it: a render object, a place, a
// cycle record whose speed is set directly, and the intention.
class PlainFigure : public MotionPed {
public:
    AM_RenObj m_Body;
    CMatrix m_Place;
    AnimationCycleInfo m_Cycle;
    CVector m_Direction{0.0f, 1.0f, 0.0f};
    float m_fSpeed = 0.0f;

    AM_RenObj* GetMotionObject() override { return &m_Body; }
    bool IsMotionFlagSet(int) const override { return false; }
    CMatrix GetPlacementMatrix() const override { return m_Place; }
    CMatrix GetSceneGraphMatrix() override { return m_Place; }
    CVector GetMotionVelocity() const override { return {}; }
    MotionPed* GetAllyLeader() const override { return nullptr; }
    MotionPed* GetAllyFollower() const override { return nullptr; }
    AM_IKEffector* GetArmEffector(int) const override { return nullptr; }
    ReachDriver* GetReachDriver(int) const override { return nullptr; }
    bool GetAnchorVehicle(CMatrix*, CVector*) const override { return false; }
    bool IsAnchorVehicleUnderfoot() const override { return false; }
    bool HasStandingEntity() const override { return false; }
    CVector GetWalkableGroundNormal() const override { return {0.0f, 0.0f, 1.0f}; }
    bool GetFootProbeContact(int, CVector*) const override { return false; }
    void SetMotionControllerAdjusting(bool) override {}
    void ApplyMotionFixUp(const CMatrix&, float, const CVector&) override {}
    AnimationCycleInfo* GetAnimationCycleInfo() override { return &m_Cycle; }
    float GetMotionStat(int) const override { return 100.0f; }
    CVector GetMotionIntentionDirection() const override { return m_Direction; }
    float GetMotionIntentionSpeed() const override { return m_fSpeed; }
};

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

    std::vector<CPed*> walkers;
    for (int i = 0; i < kPeds; ++i) {
        CPed* ped = MakePed(town, i);
        ped->GetActionController()->Play(node);
        // The node's tracks begin at its first update.
        ped->GetActionController()->Update(0.0f);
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
    std::vector<std::unique_ptr<PlainFigure>> figures;
    for (int i = 0; i < kPeds; ++i) {
        auto figure = std::make_unique<PlainFigure>();
        if (RV_AnimationManager::gAnimationManager.CreateModelInstance(&figure->m_Body, formats::kHumanoidWalk,
                                                                       town.animModel, false, true) != 0) {
            Fail("a plain figure has no model instance");
        }
        figure->m_Place.SetTranslate(walkers[size_t(i)]->GetPosition());
        AM_MotionTrack* motion = AM_MotionTrack::Create();
        motion->SetOwner(figure.get());
        motion->SetLocomotion(loco->CloneLocomotion());
        motion->SetSpeedBands(true);
        for (const LocomotionAnimationNewTrack* b : bands) motion->AddGaitEntry(b->MakeBand());
        RV_AnimationManager::gAnimationManager.PlayTrack(&figure->m_Body, motion, 0);
        figures.push_back(std::move(figure));
    }

    int frames = 0;
    std::vector<double> node_t, plain_t;
    for (auto _ : state) {
        const float angle = 0.01f * static_cast<float>(frames);
        const CVector direction(-std::sin(angle), std::cos(angle), 0.0f);
        auto t0 = Clock::now();
        for (int i = 0; i < kPeds; ++i) {
            CPed* ped = walkers[size_t(i)];
            ped->GetActionIntention()->m_IntentionVectors[0] = direction;
            ped->GetActionIntention()->m_fThrottle = StickOf(i, frames);
            ped->GetActionController()->Update(dt);
            RV_AnimationManager::gAnimationManager.Update(ped->m_pAnimInstance, dt, 1, nullptr);
        }
        RV_AnimationManager::gAnimationManager.EndOfFrameUpdate();
        auto t1 = Clock::now();
        for (int i = 0; i < kPeds; ++i) {
            PlainFigure& figure = *figures[size_t(i)];
            figure.m_Direction = direction;
            figure.m_fSpeed = StickOf(i, frames);
            figure.m_Cycle.m_fCycleValue4 = loco->SpeedValue(figure.m_fSpeed);
            RV_AnimationManager::gAnimationManager.Update(&figure.m_Body, dt, 1, nullptr);
        }
        RV_AnimationManager::gAnimationManager.EndOfFrameUpdate();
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
    // Whether both sides animate: the band each first figure plays.
    const AM_MotionTrack* walking = AM_MotionTrack::GetMasterLoco(walkers[0]->m_pAnimInstance, 0);
    const AM_MotionTrack* plainWalking = AM_MotionTrack::GetMasterLoco(&figures[0]->m_Body, 0);
    state.counters["walker_band"] = walking != nullptr ? walking->GetCurrentEntry() : -2;
    state.counters["plain_band"] = plainWalking != nullptr ? plainWalking->GetCurrentEntry() : -2;

    for (CPed* ped : walkers) {
        ped->GetActionController()->Kill();
        delete ped;
    }
    for (auto& figure : figures) RV_AnimationManager::gAnimationManager.DestroyModelInstance(&figure->m_Body, false);
}

}  // namespace

BENCHMARK(BM_LocomotionNodeVersusMotionTracks)->Iterations(300)->Unit(benchmark::kMillisecond);
