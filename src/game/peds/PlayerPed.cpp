/*
 * Sets up the player's ped and extends the ordinary ped's control pass with vehicle-back riding,
 * targeting, doors, mini-objectives, an accuracy bonus and the rubber-band ball. SetupPlayerPed
 * stores the ped in CWorld::Player, which the activation functions and the destructor consult.
 * ProcessControl runs the recurring updates, some of them throttled by CheckInterval, and leaves
 * early when a second pass is requested or the ped is dead. Photographs, gift checks, weapon
 * removal and first-person weapon placement are separate entry points that the control pass does
 * not call. The constructor fills the shared girlfriend hash table if its first entry is still
 * zero.
 */
#include "game/peds/PlayerPed.h"

#include <algorithm>
#include <cmath>
#include <cstdio>

#include "base/General.h"
#include "base/Hash.h"
#include "base/Timer.h"
#include "base/Trace.h"
#include "engine/input/Pads.h"
#include "engine/render/Sprite2d.h"
#include "game/anim/AnimRenObj.h"
#include "game/anim/AnimResources.h"
#include "game/ai/PlayerAwarenessMeter.h"
#include "game/collision/ColModel.h"
#include "game/core/CameraService.h"
#include "game/core/MissionLookups.h"
#include "game/core/Yearbook.h"
#include "game/core/HudService.h"
#include "game/core/ModelIndices.h"
#include "game/core/GiftRequirementTable.h"
#include "game/core/MissionProgress.h"
#include "game/core/PlayerProgress.h"
#include "game/peds/PedActionTree.h"
#include "game/peds/PedFlags.h"
#include "game/peds/Population.h"
#include "game/streaming/AnimatedPropModelInfo.h"
#include "game/streaming/BaseModelInfo.h"
#include "game/streaming/ClumpModelInfo.h"
#include "game/streaming/ModelInfo.h"
#include "game/streaming/Streaming.h"
#include "game/tuning/PedButes.h"
#include "game/vehicles/Vehicle.h"
#include "game/weapons/Doors.h"
#include "game/weapons/PropAnim.h"
#include "game/weapons/TargetingSystem.h"
#include "game/weapons/Weapon.h"
#include "game/weapons/WeaponInventory.h"
#include "game/world/World.h"

namespace {
// The player tuning, or its defaults when none is loaded.
const PlayerButes& PlayerTuning() {
    if (PlayerButes::s_pPlayerButes != nullptr) return *PlayerButes::s_pPlayerButes;
    // Built on the first call that finds no loaded tuning and then kept, so the returned reference
    // stays valid. Loaded tuning is looked for on each call and takes over as soon as it exists.
    static const PlayerButes defaults = [] {
        PlayerButes b;
        b.Reset();
        return b;
    }();
    return defaults;
}
// The animated prop that keeps the player on its rail.
constexpr int kRailPropModel = 10082;
// The answer of the item store for a gift always had.
constexpr int kAlwaysHeldGiftItem = 80;
// A yearbook subject must look at the camera this squarely, and be nearer
// than this (metres, over the zoom).
constexpr float kPhotoFacing = 0.9f;
constexpr float kPhotoMaxRadius = 4.0f;
constexpr const char* kPhotographyMission = "C_Photography_1";
constexpr int kMiniObjectiveAllClasses = 10;
constexpr int kMiniObjectiveStats = 11;

// Whether nothing but the player and the subject stands between the points.
bool LineClearIgnoring(const CVector& from, const CVector& to, CPed* player, CPed* subject) {
    CColPoint point;
    CEntity* hit = nullptr;
    // The ignored entity is a global shared by the world's line tests, so the previous value is
    // saved and put back right after this one.
    CEntity* const saved = CWorld::pIgnoreEntity;
    CWorld::pIgnoreEntity = player;
    const bool blocked = CWorld::ProcessLineOfSight(from, to, point, hit, 15);
    CWorld::pIgnoreEntity = saved;
    // The line ends at the subject's head and may well hit the subject itself; that hit counts as
    // a clear view.
    return !blocked || hit == subject;
}
// The models of the characters the player can date.
constexpr const char* kGirlfriendModels[CPlayerPed::kNumGirlfriends] = {
    "DTAlder", "DTBriar", "DTCalla", "DTDaphne", "DTElowen", "DTFennel", "DTGarnet",
    "DTHazel", "DTIris", "DTJuniper", "DTKestrel", "DTLinden", "DTMarram", "DTNettle",
};
}  // namespace

void FillGirlfriends() {
    for (int i = 0; i < CPlayerPed::kNumGirlfriends; ++i) g_Girlfriends[i] = HashUCstring(kGirlfriendModels[i]);
}

void CPlayerPed::GetGirlfriendMaskForModelID(int model, int& mask) const {
    const CBaseModelInfo* info = CModelInfo::GetModelInfo(model);
    if (info == nullptr) return;
    // Cleared only once a model info is found, so a caller who passes an unknown model keeps the
    // value it had.
    mask = 0;
    for (int i = 0; i < kNumGirlfriends; ++i) {
        // The zero test keeps unfilled table entries from matching a model whose name hash happens
        // to be 0.
        if (g_Girlfriends[i] != 0 && g_Girlfriends[i] == info->m_nameHash) {
            mask = m_aGirlfriendMasks[i];
            return;
        }
    }
}

CPlayerPed::CPlayerPed() {
    m_nPedType = 13;
    CTimer::ms_fTimeScale = 1.0f;
    m_bInStealthProp = false;
    g_Controller0Ped = this;
    SetFacialAnimControl(true);
    ResetRailCollisions();
    // Each character gets its own bit by table position: index 0 is 1, index 3 is 8, and the last,
    // index 13, is 8192.
    for (int i = 0; i < kNumGirlfriends; ++i) m_aGirlfriendMasks[i] = 1 << i;
    // The first entry stands for the whole table, which FillGirlfriends writes in one go; later
    // players reuse it.
    if (g_Girlfriends[0] == 0) FillGirlfriends();
    g_FPOffset = CVector(0.0f, 0.0f, 0.0f);
    g_FPSocketID = 0;
    g_FPScale = 1.0f;
    const PlayerButes& tuning = PlayerTuning();
    const ActionTreeName names[3] = {tuning.m_nAccuracyMission0, tuning.m_nAccuracyMission1,
                                     tuning.m_nAccuracyMission2};
    // The names are resolved to mission ids once here; UpdateAccuracyBonus skips an id of -1.
    for (int i = 0; i < 3; ++i) m_aAccuracyMissions[i] = MissionLookups().FindMissionByKey(names[i].GetValue());
}

// Each global is cleared only if it still points at this ped, so destroying an old player cannot
// wipe out the record of a newer one.
CPlayerPed::~CPlayerPed() {
    if (g_Controller0Ped == this) g_Controller0Ped = nullptr;
    if (CWorld::Player.m_pPed == this) CWorld::Player.m_pPed = nullptr;
}

CPlayerPed* SetupPlayerPed() {
    if (CPools::ms_pPedPool == nullptr) return nullptr;
    auto* player = new CPlayerPed;
    if (player == nullptr) return nullptr;
    // His model, when the level has one: streamed in, kept, and bound.
    const CBaseModelInfo* info = CModelInfo::GetModelInfo(CPlayerPed::kPlayerModel);
    // The type test has to come before the cast to CClumpModelInfo further down, which is valid
    // for a ped's model info but not for every kind.
    if (info != nullptr && info->m_type == MODELINFO_PED &&
        CStreaming::GetStreamingInfoOrNull(CPlayerPed::kPlayerModel) != nullptr) {
        CStreaming::RequestModel(CPlayerPed::kPlayerModel, STREAMFLAGS_DONT_DELETE | STREAMFLAGS_REQUIRED);
        // Loads what was just requested, so that the clump test below sees the outcome. Without a
        // clump the player is still created and added to the world, but has no model bound.
        CStreaming::LoadAllRequestedModels(false);
        if (static_cast<const CClumpModelInfo*>(info)->m_pClump != nullptr) {
            player->SetModelIndex(CPlayerPed::kPlayerModel, true);
            // Set again after the model is bound, so the type is 13 whatever the binding did to
            // it.
            player->m_nPedType = 13;
        } else {
            std::fprintf(stderr, "marrowfen: the player's model (%d) could not be loaded; he is not drawn\n",
                         CPlayerPed::kPlayerModel);
        }
    }
    CWorld::Player.m_pPed = player;
    player->SetOrientation(0.0f, 0.0f, 0.0f);
    // The player never comes to rest: a resting ped leaves the moving list,
    // and then neither his controls nor his idle cycle would run again.
    player->SetFlag(CPhysical::kEfRestSuspendPed, true);
    CWorld::Add(player);
    return player;
}

void ReactivatePlayerPed() {
    if (CWorld::Player.m_pPed != nullptr) CWorld::Add(CWorld::Player.m_pPed);
}

void DeactivatePlayerPed() {
    if (CWorld::Player.m_pPed != nullptr) CWorld::Remove(CWorld::Player.m_pPed);
}

// Riding and manual targeting come before the base ped's pass, so that pass already sees the
// cleared speeds or the new target direction. The player's own updates come after it.
void CPlayerPed::ProcessControl() {
    // Where he stands on the walkable mesh, for whoever asks of him.
    m_PathFollower.FindPositionNode();
    if (m_pFixedToBackOfVehicle != nullptr) {
        const CameraMode mode = CameraService().Mode();
        // First-person is forced on a rider unless the camera is already there or in one of the
        // three other modes named here, which keep control.
        if (mode != kCameraModeFirstPerson && mode != kCameraModeCutscene && mode != kCameraModeScript &&
            mode != kCameraModeFree5) {
            CameraService().SetControlMode(kCameraModeFirstPerson);
        }
        // The rider goes where the vehicle takes him: no speed of his own,
        // and no velocity the movement would carry into the next frame.
        m_vecMoveSpeed = CVector(0.0f, 0.0f, 0.0f);
        m_vecNewVelocity = CVector(0.0f, 0.0f, 0.0f);
        // He is the first-person camera's eye: not drawn while it looks,
        // unless the debug camera looks in its place.
        const bool eye = CameraService().Mode() == kCameraModeFirstPerson && CameraService().DebugMode() == 0;
        SetAlpha(eye ? 0 : 255, true);
    } else if (m_pTargetingSystem != nullptr && m_pTargetingSystem->UpdateManualLockTargetingActive()) {
        CVector dir;
        // The push must exceed 0.3 before it steers the lock: axes of 0.2 and 0.2 give about 0.28
        // and are ignored. A stick at rest returns 0 without writing dir, so the unset vector is
        // not used.
        if (G_GetPadRelDir(dir) > 0.3f) m_pTargetingSystem->SetTargetDirOverride(dir, true);
    }
    CPed::ProcessControl();
    m_PedTarget.UpdatePropTarget(0.0f, false, 0.0f, false);
    m_PedTarget.UpdateHUDHelpText();
    // Asked for the world's second pass: the rest runs there.
    if (GetFlag(kEfControlled9)) return;
    // References are pruned even for a dead player; the updates after the next test are for a
    // living one.
    PruneReferences();
    if (m_bIsDead) return;
    PlayerAwarenessMeter::Update(this);
    UpdateClassMiniObjectives();
    UpdateDoorUse();
    // The bonus changes only when a mission is completed, so an occasional check is enough.
    if (CheckInterval(256)) UpdateAccuracyBonus();
    UpdateRubberBandBall();
}

// Narrows the target prop step by step: the entity type must be checked before the cast to
// CPropAnim, and the model must be a door. Usage is recorded with the population only when Doors
// accepts the pair.
void CPlayerPed::UpdateDoorUse() {
    CEntity* prop = m_pTargetProp;
    if (prop == nullptr || prop->GetType() != ENTITY_TYPE_PROPANIM) return;
    const CBaseModelInfo* info = CModelInfo::GetModelInfo(prop->m_nModelIndex);
    if (info == nullptr || !CPAnimModelInfo::IsDoor(*info)) return;
    if (!Doors::GetInstance().AddParaDoor(this, static_cast<CPropAnim*>(prop))) return;
    CPopulation::RecordPedDoorUsage(this, static_cast<CPropAnim*>(prop));
}

void CPlayerPed::Render() {
    if (m_pMyVehicle != nullptr && m_pMyVehicle->GetVehicleClass() == 10) return;
    if (CameraService().Mode() == kCameraModeCoaster) return;
    CPed::Render();
}

void CPlayerPed::UpdateAccuracyBonus() {
    const PlayerButes& tuning = PlayerTuning();
    const float bonus[3] = {tuning.m_fAccuracyBonus0, tuning.m_fAccuracyBonus1, tuning.m_fAccuracyBonus2};
    // Starts from zero on every call; adding to the old total would count the same completed
    // missions again at each check.
    m_fAccuracyBonus = 0.0f;
    for (int i = 0; i < 3; ++i) {
        if (m_aAccuracyMissions[i] != -1 && MissionProgress().MissionCompleted(m_aAccuracyMissions[i])) {
            m_fAccuracyBonus += bonus[i];
        }
    }
}

// count matters only for the normal gift types. A weapon gift looks at the weapon in hand, not at
// the inventory, and a cash gift asks for a fixed sum.
bool CPlayerPed::PlayerHasRequiredGift(int giftType, int count) const {
    if (NGiftClassification::IsNormal(giftType)) {
        // The answer has three meanings: 80 passes without counting, a negative value means no
        // such item, and anything else is an item whose count is compared.
        const int item = HudService().HasItemOfGiftType(giftType);
        if (item == kAlwaysHeldGiftItem) return true;
        if (item < 0) return false;
        return HudService().ItemCount(item) >= count;
    }
    if (NGiftClassification::IsWeapon(giftType)) {
        const int held = m_pWeapon != nullptr ? m_pWeapon->GetModelIndex() : -1;
        // An empty hand reads as -1 and is turned away here, so it cannot match a weapon constant
        // that is itself negative.
        if (held < 0) return false;
        switch (giftType) {
        case 17: return held == MI_WEAPON_BOTTLE;
        case 19: return held == MI_WEAPON_DIARY || held == MI_WEAPON_BOLTCUTTERS;
        case 20: return held == MI_WEAPON_BOLTCUTTERS;
        case 21: return held == MI_WEAPON_TEDDYBEAR;
        default: return false;
        }
    }
    if (NGiftClassification::IsCash(giftType)) {
        static constexpr uint32_t kCents[3] = {100, 500, 1000};
        // The index relies on IsCash accepting just 22, 23 and 24; type 23, for example, asks for
        // 500 cents. Another cash type would read outside the table.
        return HasMoneyCarriedInCents(kCents[giftType - 22]);
    }
    return false;
}

// The tests run from cheap to costly, with the line of sight last. score is written once the
// facing, framing and distance tests pass, even if the view then proves blocked, so it means
// something only when the result is true.
bool CPlayerPed::IsValidPhotoShot(CPed* subject, float& score) const {
    CVector from, view;
    if (CameraService().Mode() == kCameraModeFirstPerson) {
        from = CameraService().Position();
        view = CameraService().Forward();
    } else {
        from = m_PedSense.GetHeadPosition();
        view = m_PedSense.GetHeadFacingDirection();
    }
    // Height is dropped from the view, and from the direction to the viewer below, so a camera
    // held above or below the subject's head is not penalised for its angle.
    view.z = 0.0f;
    view.Normalize();
    if (subject == nullptr) return false;
    const CVector head = subject->m_PedSense.GetHeadPosition();
    CVector toViewer = from - head;
    toViewer.z = 0.0f;
    toViewer.Normalize();
    const CVector subjectForward = subject->GetForwardVector();
    // The dot product is the cosine of the angle between the two directions, so 0.9 lets a
    // level-facing subject look about 26 degrees away from the viewer.
    if (DotProduct(toViewer, subjectForward) < kPhotoFacing) return false;
    const float w = static_cast<float>(PHYSICAL_SCREEN_WIDTH), h = static_cast<float>(PHYSICAL_SCREEN_HEIGHT);
    float x = 0.0f, y = 0.0f;
    if (!CameraService().ProjectToScreen(head, w, h, &x, &y)) return false;
    // The head must fall inside the middle 60 percent of the screen both ways; at a width of 640,
    // x has to lie between 128 and 512.
    if (!(x > 0.2f * w && x < 0.8f * w && y > 0.2f * h && y < 0.8f * h)) return false;
    const float zoom = CameraService().ZoomPercent();
    // Zoom brings the subject closer for the limit: 7 metres at zoom 2 counts as 3.5 and passes. A
    // zoom of zero or less is treated as 1, which avoids the division.
    const float distance = (head - from).Magnitude() / (zoom > 0.0f ? zoom : 1.0f);
    if (!(distance < kPhotoMaxRadius)) return false;
    const bool clear = LineClearIgnoring(from, head, const_cast<CPlayerPed*>(this), subject);
    const float g = DotProduct(subjectForward, view);
    // A subject facing straight along the view line, towards the camera or away, adds 0, and
    // distance adds up to 1. With g at -0.95 and a distance of 2 the score is 0.05 + 0.5 = 0.55.
    score = (1.0f - std::fabs(g)) + std::fabs(distance) / kPhotoMaxRadius;
    return clear;
}

// Does nothing until the photography mission is completed. It then scans the whole ped pool, keeps
// the valid shot with the lowest score and unlocks that one subject.
void CPlayerPed::OnPhotograph() {
    const int photography = MissionLookups().FindMission(kPhotographyMission);
    if (photography == -1 || !MissionProgress().MissionCompleted(photography)) return;
    if (CPools::ms_pPedPool == nullptr) return;
    CPed* best = nullptr;
    float bestScore = 0.0f;
    for (int slot = 0; slot < CPools::ms_pPedPool->GetSize(); ++slot) {
        CPed* ped = CPools::ms_pPedPool->GetSlot(slot);
        if (ped == nullptr || ped == this || !Yearbook().IsPedValidForYearBookPhoto(ped->m_nModelIndex)) continue;
        float score = 0.0f;
        if (!IsValidPhotoShot(ped, score)) continue;
        // The first valid shot is taken whatever its score, since the initial 0 would otherwise
        // beat every real one. On a tie the earlier slot stays.
        if (best == nullptr || score < bestScore) {
            best = ped;
            bestScore = score;
        }
    }
    if (best == nullptr) return;
    int a = 0, b = 0, c = 0;
    Yearbook().GetYearBookPhotoMask(best->m_nModelIndex, a, b, c);
    const CPlayerInfo& player = CWorld::Player;
    // Upgrades 20, 21 and 22 pair with the masks a, b and c; one shared bit in any pair ends the
    // function before a second unlock.
    if ((player.GetUnlockPlayerUpgrade(20) & a) != 0 || (player.GetUnlockPlayerUpgrade(21) & b) != 0 ||
        (player.GetUnlockPlayerUpgrade(22) & c) != 0) {
        return;  // already in the book
    }
    // The unlock is tried first, so the page is gained even when no callback is set.
    if (!PlayerProgress().UnlockYearBookUpgrade(a, b, c) || m_YearbookCallback.Get() == nullptr) return;
    if (!m_YearbookCallback.IsValid()) {
        m_YearbookCallback.Release();
        return;
    }
    // The callback receives the address of this local, so id has to stay alive until Call returns.
    const int id = static_cast<int>(best->GetUniqueId());
    m_YearbookCallback.Call(&id, 1, true);
}

void CPlayerPed::UpdateClassMiniObjectives() {
    if (!CheckInterval(256)) return;
    CPlayerInfo& player = CWorld::Player;
    if (!player.GetIsMiniObjectiveComplete(kMiniObjectiveAllClasses)) {
        bool all = true;
        // Every grade must reach 5; a single lower one leaves the objective open until a later
        // check.
        for (int counter : player.m_aClassGrades) all = all && counter >= 5;
        if (all) player.SetIsMiniObjectiveComplete(kMiniObjectiveAllClasses, true);
    }
    if (!player.GetIsMiniObjectiveComplete(kMiniObjectiveStats)) {
        int sum = 0;
        for (int stat : {323, 317, 314, 320, 308, 311}) sum += PlayerProgress().StatAsInt(stat);
        // Here the total counts, not each stat: 2, 0, 1, 0, 1 and 1 add up to 5 and complete it.
        if (sum >= 5) player.SetIsMiniObjectiveComplete(kMiniObjectiveStats, true);
    }
}

void CPlayerPed::SetGrappleHookAnchorToLastPosition() {
    GetTransform(&m_GrappleHookAnchor);
    UpdateQvlMatrix();
}

void CPlayerPed::ClearPlayerWeaponsOnBusted() {
    MARROWFEN_TRACE("CPlayerPed::ClearPlayerWeaponsOnBusted");
    // Stops when the weapon range is unset or reversed, since a negative first id would start the
    // loop on models that do not exist.
    if (MI_FIRSTWEAPON < 0 || MI_LASTWEAPON < MI_FIRSTWEAPON) return;
    for (int model = MI_FIRSTWEAPON; model <= MI_LASTWEAPON; ++model) {
        // Skipping the whole step keeps these five in the inventory, in the hand and on the HUD
        // alike.
        if (model == MI_WEAPON_CAMERA || model == MI_WEAPON_DIGICAM || model == MI_WEAPON_SLINGSHOT ||
            model == MI_SUPERSLINGSHOT || model == MI_WEAPON_SKATEBOARD) {
            continue;
        }
        if (m_pWeaponInventory != nullptr && m_pWeaponInventory->FindGetCount(model) > 0) {
            m_pWeaponInventory->Remove(model, 1000);
        }
        // The weapon in hand is handled apart from the inventory, so one held without an inventory
        // entry is put away too.
        if (m_pWeapon != nullptr && m_pWeapon->GetModelIndex() == model) {
            // Shutting down leaves the weapon empty (model -1).
            ShutDownCurrentWeapon();
            // The weapon's tree stood in for the ped's own: give it back.
            if (m_pPedActionTree != nullptr && m_pPedActionTree->m_ActionContext.m_bRootOverridden) {
                m_pPedActionTree->m_ActionContext.SetOpeningBranchRoot(m_pPedActionTree->GetActionTreeRoot());
                m_pPedActionTree->m_ActionContext.m_bRootOverridden = false;
            }
        }
        if (HudService().CurrentHudWeapon() == model) HudService().ClearHudWeapon();
    }
}

// The scale shrinks or grows the weapon but not its distance: with scale 0.5 and offset (0, 1, 0),
// it is half size and still one full unit ahead of the camera.
CMatrix FPWeaponMatrix(const CMatrix& camera, const CVector& offset, float scale) {
    CMatrix m;
    m.SetUnity();
    m.right = camera.right * scale;
    m.forward = camera.forward * scale;
    m.up = camera.up * scale;
    m.pos = camera.pos + camera.right * offset.x + camera.forward * offset.y + camera.up * offset.z;
    return m;
}

// Combines the frame with the inverse of the socket's transform, so that applying the socket to
// the result lands on the frame again. The socket's axes must be perpendicular and of unit length,
// because dot products stand in for a true inverse.
CMatrix FPWeaponMatrixAtSocket(const CMatrix& frame, const CVector& socketOffset, const CQuaternion& socketRotation) {
    CMatrix socket;
    socket.SetUnity();
    socket.SetRotate(socketRotation);
    // A model-space vector in the socket's own axes, then along the frame's.
    const auto alongFrame = [&](const CVector& v) {
        // If the socket's right is (0, 1, 0) and its forward is (-1, 0, 0), the model's x axis
        // comes out as minus the frame's forward. Any scale in the frame's axes carries through.
        return frame.right * DotProduct(v, socket.right) + frame.forward * DotProduct(v, socket.forward) +
               frame.up * DotProduct(v, socket.up);
    };
    CMatrix m;
    m.SetUnity();
    m.right = alongFrame(CVector(1.0f, 0.0f, 0.0f));
    m.forward = alongFrame(CVector(0.0f, 1.0f, 0.0f));
    m.up = alongFrame(CVector(0.0f, 0.0f, 1.0f));
    // The offset goes through the same turn and scale as the axes before it is subtracted; taken
    // off raw, it would miss the frame whenever the socket or camera is turned.
    m.pos = frame.pos - alongFrame(socketOffset);
    return m;
}

void CPlayerPed::FPWeaponUpdate() {
    if (g_FPSocketID == -2 || m_pWeapon == nullptr || m_pQvlObject == nullptr) return;
    CEntity* weapon = m_pWeapon->GetObject();
    if (weapon == nullptr || weapon->m_pQvlObject == nullptr) return;
    CMatrix m = FPWeaponMatrix(CameraService().Matrix(), g_FPOffset, g_FPScale);
    const AM_RenObj* instance = weapon->m_pAnimInstance;
    const AM_Socket* socket =
        instance != nullptr && instance->m_pModel != nullptr ? instance->m_pModel->GetSocketAt(g_FPSocketID) : nullptr;
    // Without a model instance or a socket under this id, the weapon's own origin stays at the
    // camera offset.
    if (socket != nullptr) m = FPWeaponMatrixAtSocket(m, socket->GetTranslation(), socket->GetRotation());
    weapon->SetMatrix(m, true);
    weapon->UpdateQvlMatrix();
}

bool CPlayerPed::ShouldUpdateAnim() {
    return CPed::ShouldUpdateAnim() || CameraService().Mode() == kCameraModeFirstPerson;
}

void CPlayerPed::SetInitialState() {
    MARROWFEN_TRACE("CPlayerPed::SetInitialState");
    CTimer::ms_fTimeScale = 1.0f;
    m_bPlayerControlled = true;
}

void CPlayerPed::ResetRailCollisions() {
    // While the rail prop is held, the flags and the rail pointers are still in use, so nothing is
    // reset.
    if (m_pHeldAnimProp != nullptr && m_pHeldAnimProp->m_nModelIndex == kRailPropModel) return;
    m_PedFlags.Set(kPedFlagOnRails, false);
    m_PedFlags.Set(kPedFlagOnBalanceBeam, false);
    m_PedFlags.Set(121, false);
    m_pRailProp = nullptr;
    m_pRailPoint = nullptr;
}

float CPlayerPed::GetPctTimeBeforeRespawn() const {
    // Both times are widened to signed 64 bits first, because the unsigned difference would wrap
    // to a huge value once the time has passed. With 1250 ms left the result is 0.25; 200 ms late
    // gives -0.04, clamped to 0.
    const float left = static_cast<float>(static_cast<int64_t>(m_nRubberBallRespawnTime) -
                                          static_cast<int64_t>(CTimer::m_snTimeInMilliseconds));
    return std::clamp(left / static_cast<float>(ms_iRubberBandBallRespawnTime), 0.0f, 1.0f);
}

void CPlayerPed::SetRubberBandBallToRespawn() {
    // A wait already running keeps its original end time; another throw does not push it back.
    if (m_bRubberBallPending) return;
    if (m_pWeaponInventory != nullptr && m_pWeaponInventory->FindGetCount(MI_WEAPON_RUBBERBALL) > 0) return;
    m_nRubberBallRespawnTime = CTimer::m_snTimeInMilliseconds + ms_iRubberBandBallRespawnTime;
    m_bRubberBallPending = true;
}

void CPlayerPed::UpdateRubberBandBall() {
    if (!m_bRubberBallPending) return;
    if (m_pWeaponInventory != nullptr && m_pWeaponInventory->FindGetCount(MI_WEAPON_RUBBERBALL) > 0) {
        m_bRubberBallPending = false;  // one was picked up meanwhile
        return;
    }
    // Still waiting; the pending flag stays set, so the next call tests again.
    if (CTimer::m_snTimeInMilliseconds < m_nRubberBallRespawnTime) return;
    // The wait ends even for a player without an inventory, who then simply receives no ball.
    m_bRubberBallPending = false;
    if (m_pWeaponInventory != nullptr) m_pWeaponInventory->Add(MI_WEAPON_RUBBERBALL, 1, true, true);
}

bool CPlayerPed::IsBeingAttacked() const {
    if (CPools::ms_pPedPool == nullptr) return false;
    for (int slot = 0; slot < CPools::ms_pPedPool->GetSize(); ++slot) {
        const CPed* ped = CPools::ms_pPedPool->GetSlot(slot);
        // Players are skipped as attackers, so the player's own fighting does not count, nor does
        // a ped that has a target but is not in combat.
        if (ped == nullptr || ped->IsPlayer() || !ped->IsInCombat()) continue;
        const CEntity* target = ped->GetTarget();
        // The entity type is checked before the cast, since a target may be something other than a
        // ped.
        if (target != nullptr && target->GetType() == ENTITY_TYPE_PED && static_cast<const CPed*>(target)->IsPlayer()) {
            return true;
        }
    }
    return false;
}

namespace {
float PlayerAxis(UserInput::Type type) {
    const CPlayerInfo& player = CWorld::Player;
    // The per-input permissions count only while a lock is set; with m_ButtonLock at 0 the axis is
    // read directly.
    if (player.m_ButtonLock != 0 && !player.m_ButtonAllowed[type]) return 0.0f;
    return Platform_GetUserInputState(type, 0);
}
}  // namespace

float G_GetPadRelDir(CVector& dir) {
    const float x = PlayerAxis(UserInput::INPUT_STICK_X);
    const float y = PlayerAxis(UserInput::INPUT_STICK_Y);
    // Leaves before any angle is computed, because a stick at rest has no direction; the caller
    // must check the returned push before using dir.
    if (x == 0.0f && y == 0.0f) return 0.0f;
    const CVector& look = CameraService().Forward();
    // Measured from the +y axis: a camera looking along +y has heading 0, and one looking along +x
    // has minus a quarter turn. Only the horizontal part counts, so pitch does not alter the
    // result.
    const float cameraHeading = std::atan2(-look.x, look.y);
    const float a = CGeneral::LimitRadianAngle(cameraHeading + CGeneral::GetRadianAngleBetweenPoints(x, y, 0.0f, 0.0f));
    dir = CVector(std::sin(a), std::cos(a), 0.0f);
    // A stick that reports a full diagonal of 1 and 1 has length 1.41, which the clamp brings back
    // to 1. dir itself has unit length however far the stick is pushed.
    return std::clamp(std::sqrt(x * x + y * y), 0.0f, 1.0f);
}
