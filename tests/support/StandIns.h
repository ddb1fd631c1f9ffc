#pragma once
// The one place where tests reach the stand-ins' own state: the answers a
// test gives a stand-in and what a stand-in recorded of the calls it took.
// When a stand-in's owner lands, this file changes and the tests do not.
#include <initializer_list>
#include <map>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "base/Hash.h"
#include "base/Vector.h"
#include "support/WalkableMeshes.h"
#include "writers/formats/SampleCollision.h"
#include "engine/render/scenegraph/AnimHierarchy.h"
#include "game/anim/AnimRenObj.h"
#include "game/anim/AnimationManager.h"
#include "game/anim/CutsceneMgr.h"
#include "game/ai/POI.h"
#include "game/ai/PathManager.h"
#include "game/ai/PedGroup.h"
#include "game/ai/PedSocial.h"
#include "game/audio/CutsceneAudio.h"
#include "game/audio/SfxAudioManager.h"
#include "game/audio/SfxBankManager.h"
#include "game/camera/CameraController.h"
#include "game/camera/CameraManager.h"
#include "game/camera/controllers/OffsetCameraController.h"
#include "game/core/CameraService.h"
#include "game/frontend/FrontEnd.h"
#include "game/hud/Hud.h"
#include "game/hud/HUDBigScriptText.h"
#include "game/minigames/Minigame.h"
#include "game/hud/HUDText.h"
#include "game/hud/radar/HUDRadar.h"
#include "game/missions/MissionMgr.h"
#include "support/MissionTestSupport.h"
#include "game/peds/Ped.h"
#include "game/peds/Population.h"
#include "game/progress/Pickups.h"
#include "game/streaming/ModelInfo.h"
#include "game/progress/PlayerInfo.h"
#include "game/progress/Stats.h"
#include "game/vehicles/Garages.h"
#include "game/progress/ProgressImpl.h"
#include "game/progress/SeasonManager.h"
#include "game/progress/Shop.h"
#include "game/vehicles/PathFind.h"
#include "game/vehicles/Vehicle.h"
#include "game/visuals/DecalManager.h"
#include "game/visuals/PointLights.h"
#include "game/visuals/Shadows.h"
#include "game/effects/FireManager.h"
#include "game/effects/ScriptEffectManager.h"
#include "game/visuals/ChannelFilter.h"
#include "game/visuals/Weather.h"
#include "game/weapons/Explosion.h"
#include "game/weapons/PropAnim.h"
#include "game/weapons/TargetingSystem.h"

namespace standins {

// The story chapter, set without the lockers, ped models and textures a
// change of chapter swaps; the folders below read it through the progress
// the stages install, installed here too.
inline void SetChapter(int chapter) {
    SetProgress(&TheProgress());
    g_SeasonManager.m_nChapter = static_cast<uint8_t>(chapter);
}
inline int Chapter() { return g_SeasonManager.GetChapter(); }

// What stops the game clock besides its own requests: the HUD asking for
// it, a shop being browsed.
// The HUD stops the clock while a full-screen store is shown (marked shown
// here without opening the store).
inline void SetHudStopsTime(bool on) {
    if (CHud::m_HUDComponentPtrArray[HUDComponentEnum::CLOTHING] == nullptr) CHud::CreateComponents();
    CHud::m_HUDComponentPtrArray[HUDComponentEnum::CLOTHING]->m_bVisible = on;
}
inline void SetShopOpen(bool on) {
    cShop::getInstance().m_bActive = on;
    cShop::getInstance().m_eState = on ? cShop::kStateShopping : cShop::kStateNone;
}
// An open shop whose selected item is free and never runs out, and how many
// items the player has bought in a shop.
inline void OpenShopWithFreeItem() {
    cShop& shop = cShop::getInstance();
    shop.Reset();
    shop.AddItem(0, 1, CVector(), CVector(), -1, 0, 1);
    shop.m_bActive = true;
}
inline int ShopPurchases() { return CStats::GetAsInt(64); }
// The model the bike garage keeps (-1 none).
inline void SetStoredBike(int model) { CGarages::SetStoredVehicle(0, model); }

// Whether the sound banks a condition asks about read as loaded: a bank
// table that lists "audio/wii/never.sea" (never loaded), or none, where a
// bank the table lacks (-1) reads as loaded.
inline void SetSoundBanksLoaded(bool on) {
    cSfxBankManager::InitBankArrayFromText(on ? "" : "audio/wii/never.sea\tMANUAL\n", "test bank list");
}

// A camera service that answers as the one it covers (the installed one
// when made); doubles override what they change.
class CameraServiceForwarder : public ICameraService {
public:
    CameraMode Mode() const override { return m_inner->Mode(); }
    const CVector& Position() const override { return m_inner->Position(); }
    const CVector& Forward() const override { return m_inner->Forward(); }
    bool IsSphereVisible(const CVector& centre, float radius) const override {
        return m_inner->IsSphereVisible(centre, radius);
    }
    float AlphaForEntity(const void* entity) const override { return m_inner->AlphaForEntity(entity); }
    const CMatrix& Matrix() const override { return m_inner->Matrix(); }
    float NearClip() const override { return m_inner->NearClip(); }
    float FarClip() const override { return m_inner->FarClip(); }
    const CVector& SidePlaneNormal(int side) const override { return m_inner->SidePlaneNormal(side); }
    int ScreenFadeStatus() const override { return m_inner->ScreenFadeStatus(); }
    float FadeAlpha() const override { return m_inner->FadeAlpha(); }
    void SetScreenFade(float seconds, int status) override { m_inner->SetScreenFade(seconds, status); }
    void SetScreenFadeColour(uint8_t r, uint8_t g, uint8_t b, uint8_t a) override {
        m_inner->SetScreenFadeColour(r, g, b, a);
    }
    void SetControlMode(CameraMode mode) override { m_inner->SetControlMode(mode); }
    void ResetActiveCamera() override { m_inner->ResetActiveCamera(); }
    void ResetActiveCameraWithDirection(const CVector& d) override { m_inner->ResetActiveCameraWithDirection(d); }
    void Reset() override { m_inner->Reset(); }
    bool IsOffsetCameraActive() const override { return m_inner->IsOffsetCameraActive(); }
    float ZoomPercent() const override { return m_inner->ZoomPercent(); }
    bool LoadCutsceneCameraPath(const char* text, size_t size, const char* fileName) override {
        return m_inner->LoadCutsceneCameraPath(text, size, fileName);
    }
    void SetCutsceneCameraObject(AM_RenObj* object) override { m_inner->SetCutsceneCameraObject(object); }
    void UnloadCutsceneCamera() override { m_inner->UnloadCutsceneCamera(); }
    void SetWideScreenBorders(bool on, float from) override { m_inner->SetWideScreenBorders(on, from); }

    ICameraService* m_inner = &CameraService();
};

// The camera: a service double that sees only the spheres within a range of
// the camera (0: every sphere) and gives entities a chosen alpha (0 to 1),
// the service it covers answering everything else; and a follow camera that
// counts the resets it takes.
class CameraViewDouble : public CameraServiceForwarder {
public:
    bool IsSphereVisible(const CVector& centre, float radius) const override {
        if (m_range <= 0.0f) return true;
        return (centre - Position()).Magnitude() - radius < m_range;
    }
    float AlphaForEntity(const void*) const override { return m_alpha; }

    // Covers the installed service while a range or an alpha is set.
    void Apply() {
        const bool needed = m_range > 0.0f || m_alpha != 1.0f;
        const bool installed = &CameraService() == this;
        if (needed && !installed) {
            m_inner = &CameraService();
            SetCameraService(this);
        } else if (!needed && installed) {
            SetCameraService(m_inner);
        }
    }
    float m_range = 0.0f;
    float m_alpha = 1.0f;
};
inline CameraViewDouble& CameraView() {
    static CameraViewDouble s_view;
    return s_view;
}
inline void SetViewRange(float range) {
    CameraView().m_range = range;
    CameraView().Apply();
}
inline void SetEntityAlpha(float alpha) {
    CameraView().m_alpha = alpha;
    CameraView().Apply();
}
class ResetCountingCamera : public CameraController {
public:
    void Reset() override {
        ++m_resets;
        m_hasDirection = false;
    }
    void ResetWithDirection(CVector direction) override {
        ++m_resets;
        m_hasDirection = true;
        m_direction = direction;
    }
    int m_resets = 0;
    bool m_hasDirection = false;
    CVector m_direction;
};
// The current camera's slot holds the counting camera from the first call.
inline ResetCountingCamera& CountingCamera() {
    static ResetCountingCamera* s_camera = nullptr;
    const int type = g_CameraManager.m_CurrentCameraType;
    if (s_camera == nullptr || g_CameraManager.GetController(type) != s_camera) {
        s_camera = new ResetCountingCamera();
        g_CameraManager.SetCameraController(type, s_camera);
    }
    return *s_camera;
}
inline int CameraResets() { return CountingCamera().m_resets; }
inline bool LastCameraResetHasDirection() { return CountingCamera().m_hasDirection; }
inline CVector LastCameraResetDirection() { return CountingCamera().m_direction; }
// The camera type current or asked for and not yet applied.
inline int DesiredCameraType() {
    const int pending = g_CameraManager.m_DesiredChange.m_Type;
    return pending != 0 ? pending : g_CameraManager.m_CurrentCameraType;
}

// The mission manager, with one mission of each type ("Kind0" to "Kind5"),
// and the minigames.
inline void UseKindMissions() {
    static std::unique_ptr<ActionNodeBankWithCompressedData> tree;
    if (!tree) {
        std::vector<missiontest::MissionEntry> entries;
        for (int kind = 0; kind <= 5; ++kind)
            entries.push_back({"Kind" + std::to_string(kind), "m_nType " + std::to_string(kind), ""});
        std::string error;
        tree = missiontest::CompileTree(missiontest::MissionTreeText(entries), &error);
    }
    if (g_MissionMgr.GetMissionsNum() == 6 && g_MissionMgr.FindMission("Kind0") == 0) return;
    g_MissionMgr.Term();
    g_MissionMgr.InitFromTree(tree.get());
    g_MissionMgr.Reset();
}
inline void ClearMissions() {
    g_MissionMgr.PrimInst().Init();
    g_MissionMgr.SecInst().Init();
}
// A mission of that type runs on its instance (the secondary for minigames)
// in the running state; -1 runs none.
inline void SetTopMissionKind(int kind) {
    ClearMissions();
    if (kind < 0) return;
    UseKindMissions();
    CMissionRunInst& inst = kind == kMissionTypeMinigame ? g_MissionMgr.SecInst() : g_MissionMgr.PrimInst();
    inst.m_nMission = kind;
    inst.m_nState = CMissionRunInst::kRunning;
    inst.m_pActiveInst = &g_MissionMgr.ActiveInst(0);
}
inline void SetPrimaryOnMission(bool on) { SetTopMissionKind(on ? kMissionTypeNormal : -1); }
// A primary that is past its running state refuses a failure.
inline void SetPrimaryTakesFailure(bool takes) {
    g_MissionMgr.PrimInst().m_nState = takes ? CMissionRunInst::kRunning : CMissionRunInst::kFailedWaiting;
}
inline void SetSecondaryState(int state) { g_MissionMgr.SecInst().m_nState = state; }
inline void SetShowingCompletion(bool showing) { Minigame::ms_fShowCompletionTime = showing ? 2.0f : 0.0f; }
// What the triggers and special entities read of missions: which are
// passed or hidden from the radar, the one the primary instance runs (-1
// none) and the starts taken (only a mission on offer starts).
// The mission table by names, in index order, all of the ordinary type;
// none empties it.
inline void SetMissionNames(const std::vector<std::string>& names) {
    static std::map<std::string, std::unique_ptr<ActionNodeBankWithCompressedData>> trees;
    g_MissionMgr.Reset();
    g_MissionMgr.Term();
    if (names.empty()) return;
    std::string key;
    std::vector<missiontest::MissionEntry> specs;
    for (const std::string& name : names) {
        key += name + "/";
        specs.push_back({name, "m_nType 0", ""});
    }
    std::unique_ptr<ActionNodeBankWithCompressedData>& tree = trees[key];
    if (!tree) {
        std::string error;
        tree = missiontest::CompileTree(missiontest::MissionTreeText(specs), &error);
    }
    g_MissionMgr.InitFromTree(tree.get());
    g_MissionMgr.Reset();
}
inline void ClearMissionStates() {
    g_MissionMgr.Reset();
    for (int i = 0; i < g_MissionMgr.GetMissionsNum(); ++i) g_MissionMgr.State(i) = CMissionState{};
}
inline void OfferMission(int mission) {
    for (int slot = 0; slot < CMissionMgr::kMaxActiveInsts; ++slot) {
        if (g_MissionMgr.ActiveInst(slot).GetMission() != -1) continue;
        g_MissionMgr.ActiveInst(slot).Init(g_MissionMgr, mission);
        g_MissionMgr.State(mission).Set(CMissionState::kActive, true);
        return;
    }
}
inline void SetMissionPassed(int mission, bool passed) { g_MissionMgr.State(mission).m_nSuccesses = passed ? 1 : 0; }
inline void SetMissionHidden(int mission, bool hidden) {
    g_MissionMgr.State(mission).Set(CMissionState::kHiddenByPlayer, hidden);
}
inline void SetPrimaryMission(int mission) {
    ClearMissions();
    if (mission < 0) return;
    CMissionRunInst& inst = g_MissionMgr.PrimInst();
    inst.m_nMission = mission;
    inst.m_nState = CMissionRunInst::kRunning;
    inst.m_pActiveInst = &g_MissionMgr.ActiveInst(CMissionMgr::kMaxActiveInsts - 1);
}
// Every start taken counts an attempt.
inline int MissionStarts() {
    int attempts = 0;
    for (int i = 0; i < g_MissionMgr.GetMissionsNum(); ++i) attempts += g_MissionMgr.State(i).m_nAttempts;
    return attempts;
}
inline int LastStartedMission() { return g_MissionMgr.PrimInst().m_nMission; }

// The radar's record of a blip (null: the index names none).
inline const ::RadarBlip* RadarBlip(int blip) { return HUDRadar::Blip(blip); }
inline bool CanSee(const ::RadarBlip& blip) { return (blip.flags & ::RadarBlip::kCanSee) != 0; }
// The big script message's key, and its first number (0 without one).
inline std::string BigMessage() { return HUDBigScriptText::Get().GetMessage(); }
inline float BigMessageNumber() {
    const HUDBigScriptText& big = HUDBigScriptText::Get();
    for (int i = 0; i < big.GetParameterCount(); ++i)
        if (big.GetParameter(i).kind == HUDBigScriptText::kFloat) return big.GetParameter(i).number;
    return 0.0f;
}
inline void ClearRadarBlips() { HUDRadar::InitBlips(); }

// Animation: a body's joints, as a model instance's skeleton holds them
// once posed (pre-rendered); the matrices stay the caller's (changes show
// at once). A null array takes the skeleton away.
struct SkeletonDouble {
    CAnimHierarchy hierarchy;
    std::vector<CAnimNodeInfo> nodes;
    std::vector<CAnimKeyFrame> keys;
    ~SkeletonDouble() {
        // The arrays are not the hierarchy's own.
        hierarchy.m_pNodeInfo = nullptr;
        hierarchy.m_pKeyFrames = nullptr;
        hierarchy.m_pMatrices = nullptr;
        hierarchy.m_nNodes = 0;
    }
};
inline std::map<const AM_RenObj*, std::unique_ptr<SkeletonDouble>>& SkeletonDoubles() {
    static std::map<const AM_RenObj*, std::unique_ptr<SkeletonDouble>> skeletons;
    return skeletons;
}
inline void SetJoints(AM_RenObj& body, const CMatrix* joints, int count) {
    std::unique_ptr<SkeletonDouble>& s = SkeletonDoubles()[&body];
    if (s != nullptr && body.m_pAnimHierarchy == &s->hierarchy) {
        body.m_pAnimHierarchy = nullptr;
        body.m_nFlags &= ~AM_RenObj::kPreRendered;
    }
    s.reset();
    if (joints == nullptr || count <= 0) {
        SkeletonDoubles().erase(&body);
        return;
    }
    s = std::make_unique<SkeletonDouble>();
    s->nodes.resize(static_cast<size_t>(count));
    s->keys.resize(static_cast<size_t>(count));
    s->hierarchy.m_pNodeInfo = s->nodes.data();
    s->hierarchy.m_pKeyFrames = s->keys.data();
    s->hierarchy.m_pMatrices = const_cast<CMatrix*>(joints);
    s->hierarchy.m_nNodes = static_cast<int16_t>(count);
    body.m_pAnimHierarchy = &s->hierarchy;
    body.m_nFlags |= AM_RenObj::kPreRendered;
}

// Peds: their ids, attack spheres, targets and hit reactions.
inline void SetUniqueId(CPed& ped, uint32_t id) { ped.m_nUniqueId = id; }
// A ped's attack spheres come from its skeleton: the first call gives the
// ped a stand-in skeleton of six joints (bones 0 to 5), all at its position,
// kept until the ped is given another body.
struct PedSkeletonStandIn {
    AM_RenObj body;
    CMatrix joints[CPed::kNumAttackSpheres];
};
inline std::map<const CPed*, std::unique_ptr<PedSkeletonStandIn>>& PedSkeletons() {
    static std::map<const CPed*, std::unique_ptr<PedSkeletonStandIn>> skeletons;
    return skeletons;
}
inline PedSkeletonStandIn& PedSkeleton(CPed& ped) {
    std::unique_ptr<PedSkeletonStandIn>& s = PedSkeletons()[&ped];
    if (s == nullptr || ped.m_pAnimInstance != &s->body) {
        s = std::make_unique<PedSkeletonStandIn>();
        for (int i = 0; i < CPed::kNumAttackSpheres; ++i) {
            s->joints[i].SetPos(ped.GetPosition());
            ped.m_aCollisionBones[i] = i;
        }
        SetJoints(s->body, s->joints, CPed::kNumAttackSpheres);
        ped.m_pAnimInstance = &s->body;
    }
    return *s;
}
inline void SetAttackSphereOffset(CPed& ped, int sphere, const CVector& offset) {
    PedSkeleton(ped).joints[sphere].SetPos(ped.GetPosition() + offset);
}
inline void SetAllAttackSphereOffsets(CPed& ped, const CVector& offset) {
    for (int i = 0; i < CPed::kNumAttackSpheres; ++i) SetAttackSphereOffset(ped, i, offset);
}
inline void SetTarget(CPed& ped, CEntity* target) { ped.m_PedTarget.SetTarget(target); }
// A ped that records the hits it is given instead of reacting, and takes
// them or not as the test says.
class HitRecordingPed : public CPed {
public:
    using CPed::CPed;
    struct Hit {
        float damage = 0.0f;
        CPed* by = nullptr;
        int weapon = 0;
        CVector position, vector;
        ActionNode* node = nullptr;
        const char* name = nullptr;
        float paramA = 0.0f, paramB = 0.0f;
        bool flags[4] = {};  // A, B, C, D
        int piece = 0;
        CollisionType type = COLLISION_TYPE_NONE;
    };
    // Kept beside the ped, not in it: the ped pool's slots fit no more than
    // the player ped.
    struct Record {
        bool takes = false;
        Hit last;
        int hits = 0;
    };
    HitRecordingPed() { Records()[this] = Record{}; }
    ~HitRecordingPed() override { Records().erase(this); }
    bool PlayHitReaction(float damage, float, CPed* by, int weapon, CVector* at, CVector* vector, ActionNode* node,
                         bool flagC, const char* name, bool, float paramA, float paramB, bool flagA, bool flagB,
                         bool flagD, int piece, float, CollisionType type) override {
        Record& r = Records()[this];
        Hit& last = r.last;
        last = Hit{};
        last.damage = damage;
        last.by = by;
        last.weapon = weapon;
        if (at != nullptr) last.position = *at;
        if (vector != nullptr) last.vector = *vector;
        last.node = node;
        last.name = name;
        last.paramA = paramA;
        last.paramB = paramB;
        last.flags[0] = flagA;
        last.flags[1] = flagB;
        last.flags[2] = flagC;
        last.flags[3] = flagD;
        last.piece = piece;
        last.type = type;
        ++r.hits;
        return r.takes;
    }
    static std::map<const CPed*, Record>& Records() {
        static std::map<const CPed*, Record> records;
        return records;
    }
};
inline void SetTakesHits(CPed& ped, bool takes) {
    if (dynamic_cast<HitRecordingPed*>(&ped) != nullptr) HitRecordingPed::Records()[&ped].takes = takes;
}
inline int HitsTaken(const CPed& ped) {
    if (dynamic_cast<const HitRecordingPed*>(&ped) == nullptr) return 0;
    return HitRecordingPed::Records()[&ped].hits;
}
// A prop's hit record: whether it took a hit, its strength and weapon.
inline int HitsTaken(const CPropAnim& prop) { return prop.m_HitRecord.m_bHit ? 1 : 0; }
inline float LastHitDamage(const CPropAnim& prop) { return prop.m_HitRecord.m_fDamagePending; }
inline int LastHitWeapon(const CPropAnim& prop) { return prop.m_HitRecord.m_DamageType; }
inline const HitRecordingPed::Hit& LastHit(const CPed& ped) { return HitRecordingPed::Records()[&ped].last; }
// A vehicle's car mission, whether it pursues and its siren.
inline void SetCarMission(CVehicle& vehicle, int mission) { vehicle.m_autoPilot.m_nMission = mission; }
inline int Siren(const CVehicle& vehicle) { return vehicle.m_sirenOn; }

// Animation: the cutscene's props.
inline void SetCutscenePropAnims(CPropAnim* const* props, int count) {
    CCutsceneMgr::ms_numPropAnimsToUpdate = 0;
    for (int i = 0; i < count; ++i) CCutsceneMgr::AddPAnimToNextCutscene(props[i]);
}


// What other owners were handed.
inline int PathPoints(const Path& path) { return path.Size(); }
// The pickups in use that were placed from the world's points, or made
// free (not placed, not collectibles); the newest of either kind (the
// highest slot, as slots fill in order) and where it was asked for, before
// its model's height above the ground raised it.
inline int CountPickups(bool placed) {
    int n = 0;
    for (const CPickup& p : CPickups::aPickUps) {
        if (p.Has(CPickup::kInUse) && p.Has(CPickup::kPlaced) == placed && !p.Has(CPickup::kCollectible)) ++n;
    }
    return n;
}
inline const CPickup* NewestPickup(bool placed) {
    for (int i = CPickups::kNumPickups - 1; i >= 0; --i) {
        const CPickup& p = CPickups::aPickUps[i];
        if (p.Has(CPickup::kInUse) && p.Has(CPickup::kPlaced) == placed && !p.Has(CPickup::kCollectible)) return &p;
    }
    return nullptr;
}
inline int PlacedPickups() { return CountPickups(true); }
inline int GeneratedPickups() { return CountPickups(false); }
inline int LastGeneratedPickupModel() { return NewestPickup(false) != nullptr ? NewestPickup(false)->m_nModel : 0; }
inline CVector LastGeneratedPickupPosition() {
    const CPickup* p = NewestPickup(false);
    if (p == nullptr) return CVector();
    const ObjectButes* butes = CModelInfo::Butes(p->m_nModel);
    return p->m_vecPos - CVector(0.0f, 0.0f, butes != nullptr ? butes->m_fHeightAboveGround : 0.1f);
}
inline int LightBreakSounds() { return cSfxAudioManager::ms_nInterimLightBreaks; }
inline CVector LastLightBreakSound() { return cSfxAudioManager::ms_vecInterimLastLightBreak; }
inline int LastPlacedPickupModel() { return NewestPickup(true) != nullptr ? NewestPickup(true)->m_nModel : 0; }

// Every script and area effect and every fire gone.
inline void ForgetEffectsAndFires() {
    ScriptEffectManager::Clear();
    CFireManager::RemoveAllFires();
}
// The gym's fire glow.
inline float GymnFireStrength() { return CChannelFilter::m_rGymnFireEffectStrength; }

// Points of interest and paths: a point of a kind at a place, and whether
// any navigable path is found.
inline void SetPOI(CStaticPOI& poi, int type, const CVector& at) {
    poi.m_nType = type;
    poi.SetPosition(at);
}
// Whether paths are found round the origin: a flat walkable floor of 80 m
// a side at height 0 is laid there, or taken away.
inline void SetPathsFound(bool found) {
    static std::unique_ptr<navtest::WalkableMesh> s_floor;
    s_floor.reset();
    if (found) s_floor = navtest::MakeWalkable(formats::GroundPatch("pathfloor", 8, 10.0f, true), CVector());
}
// A door prop whose open-door collision model is in use.
inline void SetDoorOpenCollision(CPropAnim& door, bool open) { door.SetUseSecondaryColModel(open); }
}  // namespace standins
