/*
 * Ties a player's weapon and aiming to the first-person camera while an action node plays, and
 * draws that weapon over the finished scene. UpdateFirstPersonTrack takes the weapon off the hand
 * in Begin; its Update then turns the ped with the camera, picks a crosshair by sight tests, sets
 * the camera's turn rates and leaves the weapon's placement in the g_FP globals.
 * RenderFirstPersonTrack registers with CWeapon and does its drawing in FPRender, with clip planes
 * and fog of its own. Both change shared camera or weapon state, so each End has to run to put it
 * back.
 */
#include "game/actiontree/tracks/FirstPersonTracks.h"

#include <algorithm>

#include "engine/actiontree/ActionContext.h"
#include "engine/render/device/Gu.h"
#include "engine/render/scenegraph/Camera.h"
#include "engine/render/scenegraph/QvlLights.h"
#include "game/actiontree/tracks/WeaponStateTracks.h"
#include "game/camera/CameraBlendInfo.h"
#include "game/camera/CameraManager.h"
#include "game/collision/ColModel.h"
#include "game/core/GameState.h"
#include "game/effects/EffectManager.h"
#include "game/effects/EffectRenderManager.h"
#include "game/hud/photo/HUDPhoto.h"
#include "game/peds/Ped.h"
#include "game/peds/PlayerPed.h"
#include "game/tuning/GlobalButes.h"
#include "game/tuning/ObjectButes.h"
#include "game/tuning/PedButes.h"
#include "game/weapons/TargetingSystem.h"
#include "game/weapons/WeaponEffects.h"
#include "game/world/World.h"

namespace {

// The numbers are byte offsets in the stored record. The context pointer at 36 is set at run time,
// so it is not listed although kStoredSize counts it.
const StoredField kRenderFirstPersonFields[] = {
    AT_STORED_FIELD(RenderFirstPersonTrack, m_fNear, 24, F32),
    AT_STORED_FIELD(RenderFirstPersonTrack, m_fFar, 28, F32),
    AT_STORED_FIELD(RenderFirstPersonTrack, m_fFog, 32, F32),
};

// Stored values fill 24 to 84 without a gap; the members from 88 on are filled in by Begin and
// must stay out of this table.
const StoredField kUpdateFirstPersonFields[] = {
    AT_STORED_FIELD(UpdateFirstPersonTrack, m_vOffset[0], 24, F32),
    AT_STORED_FIELD(UpdateFirstPersonTrack, m_vOffset[1], 28, F32),
    AT_STORED_FIELD(UpdateFirstPersonTrack, m_vOffset[2], 32, F32),
    AT_STORED_FIELD(UpdateFirstPersonTrack, m_fScale, 36, F32),
    AT_STORED_FIELD(UpdateFirstPersonTrack, m_Socket, 40, Name),
    AT_STORED_FIELD(UpdateFirstPersonTrack, m_bStickAim, 44, S32),
    AT_STORED_FIELD(UpdateFirstPersonTrack, m_bPointerAim, 48, S32),
    AT_STORED_FIELD(UpdateFirstPersonTrack, m_fTurnSpeed, 52, F32),
    AT_STORED_FIELD(UpdateFirstPersonTrack, m_fTurnAcceleration, 56, F32),
    AT_STORED_FIELD(UpdateFirstPersonTrack, m_fTurnExponent, 60, F32),
    AT_STORED_FIELD(UpdateFirstPersonTrack, m_fMagnitudeExponent, 64, F32),
    AT_STORED_FIELD(UpdateFirstPersonTrack, m_fPitchFactor, 68, F32),
    AT_STORED_FIELD(UpdateFirstPersonTrack, m_fOnTargetTurn, 72, F32),
    AT_STORED_FIELD(UpdateFirstPersonTrack, m_TargetCrosshair, 76, String),
    AT_STORED_FIELD(UpdateFirstPersonTrack, m_FreeCrosshair, 80, String),
    AT_STORED_FIELD(UpdateFirstPersonTrack, m_bLensMode, 84, S32),
};

constexpr int kFirstPersonCamera = 2;
// Line-of-sight flags: towards a chosen target, and along the line of fire.
constexpr int kTargetSightFlags = 0x18B;
constexpr int kFireLineFlags = 0x10F;

// Looks up Weapons/Crosshairs/name among the global butes. An empty name gives null, which callers
// take as no crosshair. The cast relies on Find being asked for the CrosshairButes class.
const CrosshairButes* FirstPersonCrosshair(const ActionTreeString& name) {
    const char* text = name.GetString();
    if (text == nullptr || text[0] == '\0') return nullptr;
    ActionTreeName path[3] = {ActionTreeName("Weapons"), ActionTreeName("Crosshairs"), ActionTreeName(text)};
    return static_cast<const CrosshairButes*>(
        GlobalButes::Find(ActionTreeNamePath(3, path), CrosshairButes::m_MembersClassName));
}

// Clamps before narrowing: 300 becomes 255, where a bare cast would wrap it to 44.
uint8_t CrosshairChannel(int32_t v) { return static_cast<uint8_t>(std::clamp(v, 0, 255)); }

bool PictureHeldFrozen() {
    const HUDPhoto* photo = HUDPhoto::Get();
    return photo != nullptr && photo->m_bPictureFreeze;
}

// The result is a divisor in Update, so a missing or non-positive setting falls back to 60 and
// zero is never returned.
float PlayerReferenceFov() {
    const PlayerButes* butes = PlayerButes::s_pPlayerButes;
    const int fov = butes != nullptr ? butes->m_nDefaultFov : 60;
    return fov > 0 ? float(fov) : 60.0f;
}

// The world's ignored entity for the span of one set of sight tests.
struct IgnoredForSight {
    // The destructor clears the global on every return path of the caller. It writes null, not the
    // earlier value, so one such scope must not be opened inside another.
    explicit IgnoredForSight(CEntity* e) { CWorld::pIgnoreEntity = e; }
    ~IgnoredForSight() { CWorld::pIgnoreEntity = nullptr; }
    IgnoredForSight(const IgnoredForSight&) = delete;
    IgnoredForSight& operator=(const IgnoredForSight&) = delete;
};

}  // namespace

AT_TRACK_LAYOUT(RenderFirstPersonTrack, kRenderFirstPersonFields);
AT_TRACK_LAYOUT(UpdateFirstPersonTrack, kUpdateFirstPersonFields);
ActionTreeName RenderFirstPersonTrack::m_MembersClassName("RenderFirstPersonTrack");
ActionTreeName UpdateFirstPersonTrack::m_MembersClassName("UpdateFirstPersonTrack");

// ---- RenderFirstPerson

void RenderFirstPersonTrack::Reset() {
    m_bKeepNodeAlive = 0;
    m_fTimeStart = -1.0f;
    m_fNear = 0.2f;
    m_fFar = 175.0f;
    m_fFog = 6.0f;
}

// The context is kept because FPRender is called without arguments and needs it to find the ped.
bool RenderFirstPersonTrack::Begin(ActionContext* context) {
    m_pContext = context;
    // An eleventh callback is refused: that track draws nothing.
    m_bRegistered = CWeapon::CallbackAdd(this);
    return true;
}

bool RenderFirstPersonTrack::End() {
    // Only a registration that succeeded is removed, and clearing the flag makes a second End
    // harmless.
    if (m_bRegistered) CWeapon::CallbackRemove(this);
    m_bRegistered = false;
    return true;
}

// Expects the scene camera's update to be open and leaves it open again, so the caller can go on
// drawing. The early returns come before EndUpdate and leave the camera untouched.
void RenderFirstPersonTrack::FPRender() {
    if (ms_pfnMenuShowing != nullptr && ms_pfnMenuShowing()) return;
    CPed* owner = m_pContext != nullptr ? m_pContext->m_Ped.Get() : nullptr;
    CCamera* camera = Scene.camera;
    if (owner == nullptr || camera == nullptr) return;
    camera->EndUpdate();
    const float savedNear = camera->m_fNearClip, savedFar = camera->m_fFarClip;
    camera->m_fNearClip = m_fNear;
    camera->m_fFarClip = m_fFar;
    g_CameraManager.SetFogDistance(m_fFog);
    // Clears depth but not colour: the scene stays visible, yet nothing already drawn can hide the
    // weapon, however close to a wall it is.
    cGu::Clear(false, true, GXColor{255, 255, 255, 255}, 1.0f);
    camera->BeginUpdate(false);
    owner->SetupLighting();
    if (owner->m_pWeapon != nullptr) owner->m_pWeapon->RenderFirstPerson();
    CQvlLights::RemoveAllCustomLights();
    EffectRenderManager::BeginRender(camera);
    EffectManager::RenderPassFirstPersonCloseToCamera();
    camera->EndUpdate();
    // The saved planes go back before the update is reopened, so later drawing gets the scene's
    // range. Fog is set to 0 rather than to a saved value.
    camera->m_fNearClip = savedNear;
    camera->m_fFarClip = savedFar;
    g_CameraManager.SetFogDistance(0.0f);
    camera->BeginUpdate(false);
}

// ---- UpdateFirstPerson

void UpdateFirstPersonTrack::Reset() {
    m_bKeepNodeAlive = 0;
    m_fTimeStart = -1.0f;
    m_vOffset[0] = m_vOffset[1] = m_vOffset[2] = 0.0f;
    m_fScale = 1.0f;
    m_Socket = ActionTreeName();
    m_bStickAim = 1;
    m_bPointerAim = 1;
    m_fTurnSpeed = 5.0f;
    m_fTurnAcceleration = 3.0f;
    m_fMagnitudeExponent = -1.0f;
    m_fPitchFactor = 0.004f;
    m_fOnTargetTurn = 0.4f;
    m_bLensMode = 0;
}

bool UpdateFirstPersonTrack::Aiming() const {
    const CPed* ped = m_pContext != nullptr ? m_pContext->m_Ped.Get() : nullptr;
    return ped != nullptr && ped->IsPlayer() && g_CameraManager.m_CurrentCameraType == kFirstPersonCamera;
}

CWeapon* UpdateFirstPersonTrack::OwnerWeapon() const { return m_pOwner != nullptr ? m_pOwner->m_pWeapon : nullptr; }

// Returns true even when the player is not aiming; m_pOwner then stays null and the first Update
// ends the track before it uses any member left unset here.
bool UpdateFirstPersonTrack::Begin(ActionContext* context) {
    m_pContext = context;
    m_pOwner = nullptr;
    m_bDetached = false;
    if (!Aiming()) return true;
    m_pOwner = context->m_Ped.Get();
    CWeapon* weapon = OwnerWeapon();
    // Resolved once for the weapon held now; Update reuses the index without looking the name up
    // again.
    m_SocketIndex = HelperGetSocket(weapon, m_Socket.GetValue());
    if (m_bLensMode == 0 && weapon != nullptr) {
        weapon->Detach();
        weapon->UpdateWeaponFxRenderPassState(true);
        m_bDetached = true;
    }
    // The last weapon wins over the held one. With neither, the model is -1, which still equals an
    // m_nLastWeapon of -1 in Update, so an unarmed player keeps the track running.
    m_WeaponModel = m_pOwner->m_nLastWeapon != -1 ? m_pOwner->m_nLastWeapon
                    : weapon != nullptr          ? weapon->GetModelIndex()
                                                 : -1;
    // Bit 0 is pointer aiming and bit 1 stick aiming: both on gives 3, stick alone gives 2.
    g_CameraManager.m_ControlScheme = (m_bPointerAim != 0 ? 1 : 0) | (m_bStickAim != 0 ? 2 : 0);
    m_pTargetButes = FirstPersonCrosshair(m_TargetCrosshair);
    m_pFreeButes = FirstPersonCrosshair(m_FreeCrosshair);
    // The fallback goes one way: without a target crosshair, none is shown while something is in
    // the path.
    if (m_pFreeButes == nullptr) m_pFreeButes = m_pTargetButes;
    return true;
}

bool UpdateFirstPersonTrack::Update(float) {
    // The kept pointer is compared with the context's ped before it is dereferenced, since the
    // owner may have gone or changed since Begin.
    if (!Aiming() || m_pOwner == nullptr || m_pContext->m_Ped.Get() != m_pOwner) return false;
    const bool blending = g_CamBlendInfo.IsBlending();
    if (!blending) {
        const float heading = -g_CameraManager.GetHeading();
        m_pOwner->SetCurrentHeading(heading);
        m_pOwner->SetPedHeading(heading);
    }
    CWeapon* weapon = OwnerWeapon();
    const ActionIntention* intention = m_pOwner->GetActionIntention();
    // A weapon that is briefly out of the hand still counts while it is the last or the desired
    // one; the track ends only when all three differ from the model noted in Begin.
    const bool sameWeapon = (weapon != nullptr && weapon->GetModelIndex() == m_WeaponModel) ||
                            m_pOwner->m_nLastWeapon == m_WeaponModel ||
                            (intention != nullptr && intention->m_DesiredWeapon == m_WeaponModel);
    if (!sameWeapon) return false;

    // Cleared before each choice, so a camera blend or a missing crosshair shows nothing instead
    // of the previous one.
    CWeaponEffects::ClearCrossHair();
    bool inPath = false;
    if (!blending) {
        inPath = GetIsTargetInPath();
        if (const CrosshairButes* b = inPath ? m_pTargetButes : m_pFreeButes) {
            const int32_t* c = inPath ? b->m_nTargetColour : b->m_nNormalColour;
            CWeaponEffects::SetCrossHairTexture(b->m_nTexture);
            CWeaponEffects::SetCrossHair(b->m_fSize, CrosshairChannel(c[0]), CrosshairChannel(c[1]),
                                         CrosshairChannel(c[2]), CrosshairChannel(c[3]));
        }
    }
    // Turning slows with zoom and again on a target. A view of 30 against a reference of 60 gives
    // 0.5, times the default 0.4 on target gives 0.2, times the default speed 5 gives a rate of 1.
    float turn = g_CameraManager.GetFOV() / PlayerReferenceFov();
    if (inPath) turn *= m_fOnTargetTurn;
    if (PictureHeldFrozen()) turn = 0.0f;
    g_CameraManager.m_fMaxRate = turn * m_fTurnSpeed;
    g_CameraManager.m_fAcceleration = m_fTurnAcceleration;
    g_CameraManager.m_fTurnExponent = m_fTurnExponent;
    g_CameraManager.m_fMagnitudeExponent = m_fMagnitudeExponent;
    g_CameraManager.m_fPitchScale = m_fPitchFactor;

    if (weapon == nullptr || weapon->m_pQvlObject == nullptr) return true;
    // Lens mode writes only the socket marker; offset and scale keep their earlier values.
    if (m_bLensMode != 0) {
        g_FPSocketID = kLensSocket;
    } else {
        g_FPOffset = CVector(m_vOffset[0], m_vOffset[1], m_vOffset[2]);
        g_FPSocketID = m_SocketIndex;
        g_FPScale = m_fScale;
    }
    return true;
}

bool UpdateFirstPersonTrack::End() {
    // The weapon goes back to the hand even when Begin found no aiming: a
    // play that began outside the view leaves nothing in the air. The
    // context's reference, not the kept pointer: the owner may be gone.
    CPed* owner = m_pContext != nullptr ? m_pContext->m_Ped.Get() : nullptr;
    if (m_bLensMode == 0 && owner != nullptr && owner->m_pWeapon != nullptr) {
        owner->m_pWeapon->Attach();
        owner->m_pWeapon->UpdateWeaponFxRenderPassState(false);
    }
    m_bDetached = false;
    CWeaponEffects::ClearCrossHair();
    // Back to pointer aiming alone, in the bits Begin uses.
    g_CameraManager.m_ControlScheme = 1;
    const PlayerButes* butes = PlayerButes::s_pPlayerButes;
    g_CameraManager.SetControlStickRate(butes != nullptr ? butes->m_f92 : 0.1f, butes != nullptr ? butes->m_f88 : 5.0f);
    return true;
}

bool UpdateFirstPersonTrack::GetIsTargetInPath() const {
    CEntity* followed = g_CameraManager.GetFollowTarget();
    CPed* ped = followed != nullptr && followed->GetType() == ENTITY_TYPE_PED ? static_cast<CPed*>(followed) : nullptr;
    if (ped == nullptr) return false;
    IgnoredForSight ignore(ped);
    CWeapon* weapon = ped->m_pWeapon;
    if (weapon == nullptr || weapon->GetModelIndex() == -1) return false;
    const CVector eye = g_CameraManager.GetPosition();
    CColPoint point;
    CEntity* hit = nullptr;
    const TargetingSystem* targeting = ped->GetTargetingSystem();
    // A chosen target settles the answer here, and the line of fire is not probed. A clear line
    // counts as in path, and so does one whose first hit is the target itself.
    if (CEntity* target = targeting != nullptr ? targeting->GetBestTarget() : nullptr) {
        const CVector at = targeting->GetTargetPos(target, false);
        if (!CWorld::ProcessLineOfSight(eye, at, point, hit, kTargetSightFlags)) return true;
        return hit == target;
    }
    const float lowRange = weapon->m_minRange, highRange = weapon->m_maxRange;
    // Reach grows with charge: a range of 10 to 50 at charge 0.25 gives 20. The floor of 0.01
    // keeps the line from having no length.
    const float reach = std::max(0.01f, lowRange + (highRange - lowRange) * std::clamp(weapon->GetCharge(), 0.0f, 1.0f));
    CVector end = eye + g_CameraManager.GetForward() * reach;
    CEntity* first = nullptr;
    if (CWorld::ProcessLineOfSight(eye, end, point, first, kFireLineFlags)) end = point.m_point;
    CEntity* entity = nullptr;
    // The second test runs only as far as the first hit. If it finds nothing, the first test's
    // entity is used, so that hit is not lost.
    if (!CWorld::ProcessLineOfSight(eye, end, point, entity, kFireLineFlags)) entity = first;
    if (entity == nullptr) return false;
    // Checked before the type, so even a ped is refused when it carries this flag.
    if (entity->GetFlag(TargetingSystem::kEfUntargetable)) return false;
    if (entity->GetType() == ENTITY_TYPE_PED) return true;
    // Other entities must be damageable and hold fewer than 30000 hit points; exactly 30000 is
    // refused.
    return entity->IsDamageable() && entity->GetHitPoints() < kTargetHitPointLimit;
}
