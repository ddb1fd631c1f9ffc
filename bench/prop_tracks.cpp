// Sixty props on the town square through 600 frames at 30 a second, each
// playing a node of its own tree: fifteen doors and fifteen lockers opening
// (an animation named after the prop's model, once, and a flag written as
// it starts; played again when it ends), fifteen gates swinging (the swing
// held where the parameter puts it and the gate's tip sweeping a townsperson
// in its arc) and fifteen tags growing (a parametric animation and a flag).
// Beside it, a plain loop that plays and advances the same animations on
// the same render objects, writes the same flags and makes the same swept
// spheres from the tips through the world's own query. Both advance the
// render objects by the animation manager's step, so the difference is the
// tracks' own work; it is meant to stay within one and a half times the
// plain loop's time.
#include <benchmark/benchmark.h>

#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <memory>
#include <string>
#include <vector>

#include "base/Hash.h"
#include "base/Timer.h"
#include "engine/actiontree/ActionNode.h"
#include "engine/actiontree/CompressedActionTree.h"
#include "engine/actiontree/GlobalName.h"
#include "engine/actiontree/registry/TrackOrCondition.h"
#include "game/actiontree/Catalogues.h"
#include "game/actiontree/tracks/PropCollisionTracks.h"
#include "game/anim/AnimRenObj.h"
#include "game/anim/AnimResources.h"
#include "game/anim/AnimTrack.h"
#include "game/anim/AnimationManager.h"
#include "game/collision/ColModel.h"
#include "game/peds/Ped.h"
#include "game/peds/PedEnums.h"
#include "game/streaming/AnimatedPropModelInfo.h"
#include "game/streaming/ModelInfo.h"
#include "game/weapons/PropAnim.h"
#include "game/weapons/PropFlags.h"
#include "game/world/TempColModels.h"
#include "game/world/World.h"
#include "writers/actiontree/CatText.h"

#include "BoxModelBench.h"
#include "TownBuildingsBench.h"

namespace {

constexpr int kEachKind = 15;
constexpr int kKinds = 4;
constexpr int kFrames = 600;
constexpr float kStep = 1.0f / 30.0f;
constexpr float kClipLength = 2.0f;  // every animation's length, seconds
constexpr float kTipReach = 1.2f;    // the gate's tip from its hinge
constexpr float kTipRadius = 0.3f;   // the swept sphere
constexpr float kPi = 3.1415927f;
constexpr int kDoorPropModel = 12170, kLockerPropModel = 12171, kGatePropModel = 12172, kTagPropModel = 12173,
              kGateVictimModel = 12174;
const CVector kPropSquare(-90.5f, -387.5f, 1.0f);

// The animations every prop's hierarchy holds, named after the models.
const char* const kPropClipNames[] = {"benchpdoor/OPEN", "benchplocker/OPEN", "benchpgate/SWING", "benchptag/GROW"};
const char* const kPropModelNames[] = {"benchpdoor", "benchplocker", "benchpgate", "benchptag"};
const int kPropModels[] = {kDoorPropModel, kLockerPropModel, kGatePropModel, kTagPropModel};
// The flag each kind's node writes as it starts; the gate writes none.
const int kPropFlagOf[] = {PropFlag::kOpen, PropFlag::kOpen, -1, PropFlag::kScript11};

// Doors and lockers play their "OPEN" once and end; the gate's swing and
// the tag's growth follow the prop's parameter (0 to 1 over the whole
// animation) and live on; the gate's tip strikes what it passes through,
// its window never closing, harmlessly, again after half a second.
const char* const kPropTree = R"(track opening PropAnimation s32 8 1 text 92 "OPEN" s32 32 0 f32 44 -1.0 f32 48 1.0 f32 52 0.0 f32 56 -1.0
track openFlag PropFlags s32 24 1 s32 28 9
track swing PropAnimationParametric s32 8 1 text 100 "SWING" s32 32 1 f32 44 -1.0 f32 48 1.0 f32 52 0.0 f32 56 -1.0 f32 92 0.0 f32 96 1.0
track sweep PropCollision f32 24 0.0 f32 28 -1.0 f32 48 0.5 f32 52 0.0 f32 80 0.0 f32 96 0.3 name 600 Tip
track growing PropAnimationParametric s32 8 1 text 100 "GROW" s32 32 1 f32 44 -1.0 f32 48 1.0 f32 52 0.0 f32 56 -1.0 f32 92 0.0 f32 96 1.0
track tagFlag PropFlags s32 24 1 s32 28 11
bank Props {
  leaf DoorOpen play opening openFlag
  leaf LockerOpen play opening openFlag
  leaf GateSwing play swing sweep
  leaf TagGrow play growing tagFlag
}
)";

void Fail(const char* what) {
    std::fprintf(stderr, "bench_prop_tracks: %s\n", what);
    std::exit(1);
}

// One prop: its own model record (a gate's tip socket is its own) and
// render object over the shared hierarchy.
struct BenchProp {
    int kind = 0;
    CPropAnim* prop = nullptr;
    CVector hinge;
    AM_SocketOffSet tip;
    AM_Model model;
    AM_RenObj object;
    CPed* victim = nullptr;  // a gate's, standing in its arc
    CVector victimSpot;
    CVector prevTip;  // the plain loop's last tip
};

struct PropSquare {
    std::unique_ptr<ActionNodeBankWithCompressedData> tree;
    ActionNode* nodes[kKinds] = {};
    AM_Hierarchy hierarchy;
    std::unique_ptr<CColModel> propCol, pedCol;
    std::vector<std::unique_ptr<BenchProp>> props;

    PropSquare() {
        InstallActionTreeCatalogues();
        ActionTreeNamePath::InitStatic();
        Track::Init();
        Condition::Init();
        GlobalNameInit();
        StartWorldWithTownBuildings();
        CTempColModels::Initialise();
        AM_AnimTrack::Init();
        std::vector<uint8_t> image;
        std::string error;
        if (!actc::CompileCatText(kPropTree, &image, &error)) Fail(error.c_str());
        tree.reset(CompressedActionTree::decompress(image.data(), image.size(), "Props.cat", &error));
        if (!tree) Fail(error.c_str());
        const char* const paths[] = {"./DoorOpen", "./LockerOpen", "./GateSwing", "./TagGrow"};
        for (int k = 0; k < kKinds; ++k)
            if ((nodes[k] = ActionNode::Find(paths[k], tree.get())) == nullptr) Fail("a node is missing");

        hierarchy.m_bOwnsArrays = true;
        hierarchy.m_pAnimations = new AM_Animation[kKinds];
        hierarchy.m_numAnimations = kKinds;
        hierarchy.m_pGroups = new AM_AnimGroup[1];
        hierarchy.m_numGroups = 1;
        hierarchy.m_pGroups[0].m_nFlags = AM_AnimGroup::kResident;
        for (int i = 0; i < kKinds; ++i) {
            AM_Animation& clip = hierarchy.m_pAnimations[i];
            clip.m_fLength = kClipLength;
            clip.m_pHierarchy = &hierarchy;
            clip.m_nIndex = static_cast<int16_t>(i);
            clip.m_nNameHash = HashUCstring(kPropClipNames[i]);
        }

        propCol.reset(BoxModel(CVector(-0.1f, -0.1f, -1.0f), CVector(0.1f, 0.1f, 1.0f)));
        pedCol.reset(BoxModel(CVector(-0.3f, -0.3f, -1.0f), CVector(0.3f, 0.3f, 0.8f)));
        for (int k = 0; k < kKinds; ++k)
            CModelInfo::AddPAnimModel(kPropModels[k], kPropModelNames[k])->SetColModel(*propCol, false);
        CModelInfo::AddPedModel(kGateVictimModel, "benchpgatevictim", false)->SetColModel(*pedCol, false);

        // Four rows of fifteen, a kind a row, three metres apart: a gate's
        // tip swings half a circle in front of its hinge, through the
        // townsperson standing there.
        for (int k = 0; k < kKinds; ++k) {
            for (int i = 0; i < kEachKind; ++i) {
                auto p = std::make_unique<BenchProp>();
                p->kind = k;
                p->hinge = kPropSquare + CVector(3.0f * float(i), 4.0f * float(k), 0.0f);
                auto* prop = new CPropAnim;
                prop->SetModelIndexNoCreate(kPropModels[k]);
                prop->SetPosition(p->hinge);
                prop->m_nHashID = 0xB1700000u + static_cast<uint32_t>(k * kEachKind + i);
                CWorld::Add(prop);
                p->tip.m_hash = HashUCstring("Tip");
                p->tip.m_offset = TipAt(*p, 0.0f);
                p->model.m_pHierarchy = &hierarchy;
                p->model.m_pSockets = &p->tip;
                p->model.m_numSockets = 1;
                p->object.m_pModel = &p->model;
                prop->m_pAnimInstance = &p->object;
                p->prop = prop;
                if (k == 2) {
                    auto* ped = new CPed;
                    ped->SetModelIndexNoCreate(kGateVictimModel);
                    ped->m_nPedType = PedTypeEnum::TOWNPERSON;
                    p->victimSpot = p->hinge + CVector(0.0f, kTipReach, 0.0f);
                    ped->SetPosition(p->victimSpot);
                    ped->SetFlag(EF_USES_COLLISION, true);
                    ped->GetContext()->m_Ped = ped;
                    CWorld::Add(ped);
                    p->victim = ped;
                }
                props.push_back(std::move(p));
            }
        }
        CTimer::m_snTimeInMilliseconds = 1000;
        CTimer::ms_fTimeStep = 50.0f / 30.0f;
    }

    // The gate's tip at parameter u: from one side of its hinge round to
    // the other.
    static CVector TipAt(const BenchProp& p, float u) {
        const float a = kPi * u;
        return p.hinge + CVector(kTipReach * std::cos(a), kTipReach * std::sin(a), 0.0f);
    }

    // The gates swing to and fro every two seconds; the tags grow once over
    // the whole run.
    static float Parameter(int kind, int frame) {
        if (kind == 3) return float(frame) / float(kFrames);
        const float phase = float(frame % 120) / 60.0f;
        return phase < 1.0f ? phase : 2.0f - phase;
    }

    // Every prop back where a run starts: parameter 0, no animation, flags
    // down, the townspeople on their spots.
    void Restart() {
        for (auto& p : props) {
            CPropAnim* prop = p->prop;
            prop->PreActionTreeUsage();
            prop->m_ActionController.Stop();
            for (unsigned l = 0; l < AM_RenObj::kLayers; ++l) {
                p->object.ClearBlendStack(l);
                if (p->object.m_apAnimTracks[l] != nullptr) p->object.m_apAnimTracks[l]->Free();
                p->object.m_apAnimTracks[l] = nullptr;
            }
            prop->m_fParametricTime = 0.0f;
            p->tip.m_offset = TipAt(*p, 0.0f);
            p->prevTip = p->tip.m_offset;
            if (kPropFlagOf[p->kind] >= 0) prop->SetPropFlag(kPropFlagOf[p->kind], false);
        }
    }

    // The frame's parameter and tip, and the townsperson back on his spot
    // (a hit pushes him).
    void Pose(BenchProp& p, int frame) {
        if (p.kind < 2) return;
        const float u = Parameter(p.kind, frame);
        p.prop->m_fParametricTime = u;
        if (p.kind == 2) {
            p.tip.m_offset = TipAt(p, u);
            p.victim->SetPosition(p.victimSpot);
        }
    }
};

// The animation manager's step of the prop's render object, as the frame
// gives it (its end-of-frame mark cleared: the bench's objects are not the
// manager's own).
void AnimateProp(AM_RenObj& object) {
    object.m_nFlags &= ~AM_RenObj::kAnimatedThisFrame;
    RV_AnimationManager::gAnimationManager.UpdateAnim(&object, kStep, 1, nullptr);
}

// What the gate's sweep struck this frame: its hit records a frame old.
int GateStruck(CPropAnim* gate) {
    int n = 0;
    for (int i = 0; Track* t = gate->m_ActionController.GetRunningTrack(i); ++i) {
        const auto* sweep = dynamic_cast<const PropCollisionTrack*>(t);
        if (sweep == nullptr) continue;
        for (const CollisionHitRecord& hit : sweep->m_Hits)
            n += hit.m_Entity.Get() != nullptr && hit.m_fTime <= kStep * 1.01f ? 1 : 0;
    }
    return n;
}

PropSquare& ThePropSquare() {
    static PropSquare* square = new PropSquare;
    return *square;
}

void BM_PropTracks(benchmark::State& state) {
    PropSquare& s = ThePropSquare();
    int replays = 0;
    int struck = 0;
    for (auto _ : state) {
        s.Restart();
        for (int f = 0; f < kFrames; ++f) {
            CTimer::m_snTimeInMilliseconds += 33;
            for (auto& p : s.props) {
                s.Pose(*p, f);
                CPropAnim* prop = p->prop;
                prop->PreActionTreeUsage();
                if (prop->m_ActionController.GetCurrentNode() == nullptr) {
                    prop->m_ActionController.Play(s.nodes[p->kind]);
                    ++replays;
                }
                prop->m_ActionController.Update(kStep);
                if (p->kind == 2) struck += GateStruck(prop);
                AnimateProp(p->object);
            }
        }
    }
    state.counters["plays"] = benchmark::Counter(replays, benchmark::Counter::kAvgIterations);
    state.counters["struck"] = benchmark::Counter(struck, benchmark::Counter::kAvgIterations);
    state.counters["props"] = kKinds * kEachKind;
}
BENCHMARK(BM_PropTracks)->Unit(benchmark::kMillisecond);

// The plain loop: each prop's animation played on its render object when
// none is (or it has run out) with the flag written, the parametric ones
// set where the parameter puts them, and a swept sphere from each tip's
// last place to its new one.
void BM_PlainPropAnimationsAndSweeps(benchmark::State& state) {
    PropSquare& s = ThePropSquare();
    RV_AnimationManager& animations = RV_AnimationManager::gAnimationManager;
    int replays = 0;
    int struck = 0;
    for (auto _ : state) {
        s.Restart();
        for (int f = 0; f < kFrames; ++f) {
            CTimer::m_snTimeInMilliseconds += 33;
            for (auto& p : s.props) {
                s.Pose(*p, f);
                AM_RenObj* object = &p->object;
                AM_AnimTrack* track = object->GetAnimTrack(0);
                float now = 0.0f;
                if (track != nullptr) animations.GetAnimTime(object, track, 0, &now);
                if (track == nullptr || (p->kind < 2 && now + kStep >= kClipLength)) {
                    AM_AnimTrack* fresh = object->GetAnimNewTrack(0);
                    animations.PlayAnimExclusive(object, p->kind, fresh, 1u, 1.0f, 0.0f);
                    animations.SetAnimTime(object, fresh, 0, 0.0f, 0, 0);
                    if (kPropFlagOf[p->kind] >= 0) p->prop->SetPropFlag(kPropFlagOf[p->kind], true);
                    track = fresh;
                    ++replays;
                }
                if (p->kind >= 2 && track != nullptr)
                    animations.SetAnimTime(object, track, 0, p->prop->m_fParametricTime * kClipLength, 0, 1);
                if (p->kind == 2) {
                    CColPoint point{};
                    CEntity* hit = nullptr;
                    CWorld::pIgnoreEntity = p->prop;
                    const bool swept = CWorld::ProcessSweptSphere(p->prevTip, p->tip.m_offset, kTipRadius, point, hit,
                                                                  CWorld::QUERY_PEDS | CWorld::QUERY_OBJECTS, 15, false);
                    if (swept && hit == p->victim) ++struck;
                    CWorld::pIgnoreEntity = nullptr;
                    p->prevTip = p->tip.m_offset;
                }
                AnimateProp(*object);
            }
        }
    }
    // The counters take the tallies, which keeps them live; handing a tally
    // to the library's DoNotOptimize as well (its read-write form) let the
    // optimised build report a stale tally (the same for any number of passes).
    state.counters["plays"] = benchmark::Counter(replays, benchmark::Counter::kAvgIterations);
    state.counters["struck"] = benchmark::Counter(struck, benchmark::Counter::kAvgIterations);
    state.counters["props"] = kKinds * kEachKind;
}
BENCHMARK(BM_PlainPropAnimationsAndSweeps)->Unit(benchmark::kMillisecond);

}  // namespace
