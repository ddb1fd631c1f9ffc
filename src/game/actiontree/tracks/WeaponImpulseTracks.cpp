/*
 * Runs the action tree tracks that hang effects on a held weapon, put out fire along a spray, and
 * send a loose projectile flying. The three impulse tracks share their steps: PushedObject picks
 * the projectile, a velocity is worked out, and SetVelocity writes it to the body. Push and the
 * targeted track also call TakeOver and Stimulate, which record the new thrower and report a fast
 * push to the stimulus buffer. Aimed pushes take their velocity from WeaponFireTrack::CalcVelocity
 * and fall back to Push when there is no target or no minigame. A missing ped, weapon or object
 * ends a step quietly, with true returned.
 */
#include "game/actiontree/tracks/WeaponImpulseTracks.h"

#include <cmath>

#include "base/Hash.h"
#include "base/Matrix.h"
#include "base/Timer.h"
#include "engine/actiontree/ActionContext.h"
#include "game/actiontree/conditions/ConditionPeds.h"
#include "game/actiontree/tracks/WeaponFireTracks.h"
#include "game/actiontree/tracks/WeaponStateTracks.h"
#include "game/ai/StimulusBuffer.h"
#include "game/camera/CameraManager.h"
#include "game/effects/EffectDefinitionManager.h"
#include "game/effects/FireManager.h"
#include "game/minigames/Minigame.h"
#include "game/peds/Ped.h"
#include "game/physics/Projectile.h"
#include "game/streaming/ModelInfo.h"
#include "game/tuning/ObjectButes.h"
#include "game/tuning/PedButes.h"
#include "game/weapons/ProjectileInfo.h"
#include "game/weapons/TargetingSystem.h"
#include "game/weapons/Weapon.h"

namespace {

// Each row ties a member to its byte offset and stored type, so moving or retyping a member means
// changing its row as well. The run-time members, m_pContext and m_Slot, have no row.
const StoredField kImpulseFxFields[] = {
    AT_STORED_FIELD(WeaponFXTrack, m_bRemoveAtEnd, 24, S32),
    AT_STORED_FIELD(WeaponFXTrack, m_bFadeOutAtEnd, 28, S32),
    AT_STORED_FIELD(WeaponFXTrack, m_bRemoveAllFirst, 32, S32),
    AT_STORED_FIELD(WeaponFXTrack, m_bFirstPersonPass, 36, S32),
    AT_STORED_FIELD(WeaponFXTrack, m_bHandToProjectile, 40, S32),
    AT_STORED_FIELD(WeaponFXTrack, m_EffectName, 44, String),
    AT_STORED_FIELD(WeaponFXTrack, m_Socket, 48, Name),
};
// Both spray tracks use this one table. That holds as long as neither derived class adds stored
// data of its own.
const StoredField kImpulseSprayFields[] = {
    AT_STORED_FIELD(WeaponSprayTrack, m_fRange, 24, F32),
    AT_STORED_FIELD(WeaponSprayTrack, m_fAngle, 28, F32),
    AT_STORED_FIELD(WeaponSprayTrack, m_Unused, 32, S32),
};
const StoredField kImpulseImpulseFields[] = {
    AT_STORED_FIELD(WeaponImpulseTrack, m_fSpeed, 24, F32),
    AT_STORED_FIELD(WeaponImpulseTrack, m_fElevation, 28, F32),
};
// The rows start at 36 because the base class fills the bytes up to there, its last member being
// m_pContext at 32.
const StoredField kImpulseTargetImpulseFields[] = {
    AT_STORED_FIELD(WeaponTargetImpulseTrack, m_Unused36, 36, S32),
    AT_STORED_FIELD(WeaponTargetImpulseTrack, m_Unused40, 40, S32),
};
const StoredField kImpulseMinigameImpulseFields[] = {
    AT_STORED_FIELD(WeaponMinigameImpulseTrack, m_fUnused36, 36, F32),
    AT_STORED_FIELD(WeaponMinigameImpulseTrack, m_fUnused40, 40, F32),
    AT_STORED_FIELD(WeaponMinigameImpulseTrack, m_fUnused44, 44, F32),
    AT_STORED_FIELD(WeaponMinigameImpulseTrack, m_fUnused48, 48, F32),
    AT_STORED_FIELD(WeaponMinigameImpulseTrack, m_fUnused52, 52, F32),
};

constexpr float kImpulseDegrees = 3.14159265358979f / 180.0f;
constexpr int kImpulseStimulus = 14;

CMatrix ImpulseFrameOf(const CEntity* e) {
    CMatrix m;
    e->GetTransform(&m);
    return m;
}

// The projectile record of an object's model, null without object tuning.
const ProjectileButes* ImpulseRecordOf(const CEntity* object, bool& hasTuning) {
    // A null result has two causes, no object tuning or tuning without a projectile record, and
    // hasTuning tells the caller which. InitHidden stays ahead of the read of m_pProjectileButes.
    ObjectButes* butes = CModelInfo::Butes(object->m_nModelIndex);
    hasTuning = butes != nullptr;
    if (butes == nullptr) return nullptr;
    butes->InitHidden();
    return butes->m_pProjectileButes;
}

}  // namespace

AT_TRACK_LAYOUT(WeaponFXTrack, kImpulseFxFields);
// The parent layout is Track's, so the three spray fields come from the table named here, with
// WeaponSprayTrack's size.
const StoredLayout PoisonSprayFireTrack::s_StoredLayout{&Track::s_StoredLayout, kImpulseSprayFields,
                                                        sizeof(kImpulseSprayFields) / sizeof(StoredField),
                                                        WeaponSprayTrack::kStoredSize};
const StoredLayout ExtinguisherFireTrack::s_StoredLayout{&Track::s_StoredLayout, kImpulseSprayFields,
                                                         sizeof(kImpulseSprayFields) / sizeof(StoredField),
                                                         WeaponSprayTrack::kStoredSize};
AT_TRACK_LAYOUT(WeaponImpulseTrack, kImpulseImpulseFields);
AT_DERIVED_TRACK_LAYOUT(WeaponTargetImpulseTrack, WeaponImpulseTrack, kImpulseTargetImpulseFields);
AT_DERIVED_TRACK_LAYOUT(WeaponMinigameImpulseTrack, WeaponImpulseTrack, kImpulseMinigameImpulseFields);
ActionTreeName WeaponFXTrack::m_MembersClassName("WeaponFXTrack");
ActionTreeName PoisonSprayFireTrack::m_MembersClassName("PoisonSprayFireTrack");
ActionTreeName ExtinguisherFireTrack::m_MembersClassName("ExtinguisherFireTrack");
ActionTreeName WeaponImpulseTrack::m_MembersClassName("WeaponImpulseTrack");
ActionTreeName WeaponTargetImpulseTrack::m_MembersClassName("WeaponTargetImpulseTrack");
ActionTreeName WeaponMinigameImpulseTrack::m_MembersClassName("WeaponMinigameImpulseTrack");

// WeaponFXTrack

void WeaponFXTrack::Reset() {
    m_bKeepNodeAlive = 0;
    m_bRemoveAtEnd = m_bFadeOutAtEnd = m_bRemoveAllFirst = 0;
    m_bFirstPersonPass = m_bHandToProjectile = 0;
    m_EffectName.SetString(nullptr);
    m_Socket = ActionTreeName();
    // -1 means no effect was added, which End takes as nothing to clean up.
    m_Slot = -1;
}

bool WeaponFXTrack::Begin(ActionContext* context) {
    m_pContext = context;
    // Cleared before the early returns, so that End cannot act on a slot left from an earlier run.
    m_Slot = -1;
    const char* name = m_EffectName.GetString();
    if (name == nullptr || m_Socket.GetValue() == 0) return true;
    CPed* ped = conditionpeds::Ped(context);
    CWeapon* weapon = ped != nullptr ? ped->m_pWeapon : nullptr;
    if (weapon == nullptr) return true;
    // This comes before the add, or the new effect would be removed with the old ones. It also
    // comes before the socket lookup, so a socket the model lacks still strips the weapon's
    // effects and adds none.
    if (m_bRemoveAllFirst != 0) weapon->RemoveAllWeaponFX();
    const int socket = HelperGetSocket(weapon, m_Socket.GetValue());
    if (socket == -1) return true;
    const bool player = ped->IsPlayer();
    const uint16_t id = EffectDefinitionManager::GetEffectIdentifierFromCharString(name);
    // The stored first-person flag counts for the player alone; other peds pass false whatever the
    // data says.
    m_Slot = weapon->AddWeaponFx(id, socket, player && m_bFirstPersonPass != 0, m_bHandToProjectile != 0);
    weapon->UpdateWeaponFxRenderPassState(player && g_CameraManager.m_CurrentCameraType == CAMERA_FIRST_PERSON);
    return true;
}

bool WeaponFXTrack::End() {
    CPed* ped = conditionpeds::Ped(m_pContext);
    CWeapon* weapon = ped != nullptr ? ped->m_pWeapon : nullptr;
    if (weapon == nullptr || m_Slot == -1) return true;
    // Removal wins when both flags are set. With neither set, the effect is left on the weapon
    // when the track ends.
    if (m_bRemoveAtEnd != 0)
        weapon->RemoveWeaponFx(m_Slot);
    else if (m_bFadeOutAtEnd != 0)
        weapon->FadeOutWeaponFx(m_Slot);
    return true;
}

// Sprays

void WeaponSprayTrack::Reset() {
    m_bKeepNodeAlive = 0;
    m_fRange = 5.0f;
    m_fAngle = 20.0f;
    m_Unused = 0;
}

// Both outputs are written on either path, so callers may pass vectors without values. The
// fallback serves a ped without a weapon as well as a weapon without the socket.
void WeaponSprayTrack::Nozzle(CPed* ped, CVector& position, CVector& direction) {
    CMatrix nozzle;
    if (ped->m_pWeapon != nullptr && G_GetSocketMat(ped->m_pWeapon, HashUCstring("Nozzle"), &nozzle, false)) {
        position = nozzle.pos;
        direction = nozzle.forward;
        return;
    }
    const CMatrix frame = ImpulseFrameOf(ped);
    position = frame.pos + frame.up;
    direction = ped->GetForwardVector();
}

// The nozzle is looked up again on each update, so the spray follows the ped as it moves and
// turns. The frame time plays no part.
bool ExtinguisherFireTrack::Update(float) {
    CPed* ped = conditionpeds::Ped(m_pContext);
    if (ped == nullptr) return true;
    CVector position, direction;
    Nozzle(ped, position, direction);
    CFireManager::ExtinguishFire(position, direction, m_fRange, m_fAngle);
    return true;
}

// Impulses

void WeaponImpulseTrack::Reset() {
    m_bKeepNodeAlive = 0;
    m_fSpeed = 1.0f;
    m_fElevation = 30.0f;
}

// The stored aim target is tried only when there is no target prop. A prop that is not a
// projectile gives null, even if the aim target would have qualified.
CEntity* WeaponImpulseTrack::PushedObject(CPed* ped) {
    CEntity* object = ped->m_pTargetProp.Get();
    if (object == nullptr) object = ped->m_pStoredAimTarget.Get();
    return GetEntityAsProjectile(object) != nullptr ? object : nullptr;
}

// The entity must be a projectile, because the converted pointer is used without a check; callers
// pass what PushedObject returned.
void WeaponImpulseTrack::SetVelocity(CEntity* entity, const CVector& velocity) {
    auto* physical = static_cast<CPhysical*>(GetEntityAsProjectile(entity));
    physical->SetPosition(physical->GetPosition());
    physical->m_vecMoveSpeed = velocity;
    // Old spin is wiped first, so the turn force below does not add to it.
    physical->m_vecTurnSpeed = CVector(0.0f, 0.0f, 0.0f);
    // A body without turning mass takes no spin from the push.
    if (physical->m_fTurnMass > 0.0f)
        physical->ApplyTurnForce(velocity, CVector(0.0f, 0.0f, physical->GetBoundRadius()));
    // An object at rest may be static, so the mark comes off and the body joins the moving list
    // for its new speeds to be simulated.
    physical->SetIsStatic(false);
    physical->AddToMovingList();
}

void WeaponImpulseTrack::TakeOver(CEntity* object, CPed* ped) {
    CProjectile* projectile = GetEntityAsProjectile(object);
    // Cleared even when the projectile has no info record; owner and launch time change only when
    // there is one.
    projectile->m_nClearedByte = 0;
    if (CProjectileInfo* info = CProjectileInfo::GetProjectileInfo(projectile->GetProjectileInfoIndex())) {
        info->m_pOwner = ped;
        info->m_nLaunchTime = CTimer::m_snTimeInMilliseconds;
    }
}

void WeaponImpulseTrack::Stimulate(CEntity* object, CEntity* target, const CVector& velocity) {
    const PlayerButes* butes = PlayerButes::s_pPlayerButes;
    // The speed must be above the threshold: one exactly equal to it gives no stimulus. Height
    // counts too, as the length is taken over all three axes.
    if (butes == nullptr || !(velocity.Magnitude() > butes->m_fImpulseStimulusSpeed)) return;
    const CVector at = object->GetPosition();
    CStimulusBuffer::AddStimulus(kImpulseStimulus, object, target, &at, -1.0f, -1.0f);
}

bool WeaponImpulseTrack::Push(ActionContext* context) {
    CPed* ped = conditionpeds::Ped(context);
    CEntity* object = ped != nullptr ? PushedObject(ped) : nullptr;
    if (object == nullptr) return true;
    // Dropping z and normalising makes the elevation count from the horizontal, however the ped's
    // forward vector is tilted.
    CVector flat = ped->GetForwardVector();
    flat.z = 0.0f;
    flat.Normalize();
    const float a = m_fElevation * kImpulseDegrees;
    // The direction has length one, so the result's length is m_fSpeed. Facing (0, 1, 0) with
    // elevation 30 and speed 10 gives about (0, 8.66, 5).
    const CVector velocity = CVector(flat.x * std::cos(a), flat.y * std::cos(a), std::sin(a)) * m_fSpeed;
    SetVelocity(object, velocity);
    TakeOver(object, ped);
    Stimulate(object, nullptr, velocity);
    return true;
}

bool WeaponImpulseTrack::Begin(ActionContext* context) {
    m_pContext = context;
    return Push(context);
}

bool WeaponTargetImpulseTrack::Begin(ActionContext* context) {
    m_pContext = context;
    CPed* ped = conditionpeds::Ped(context);
    CEntity* object = ped != nullptr ? PushedObject(ped) : nullptr;
    if (object == nullptr) return true;
    const TargetingSystem* targeting = ped->GetTargetingSystem();
    CEntity* target = targeting != nullptr ? targeting->GetBestTarget() : nullptr;
    // The projectile can itself be the best target, and there is no arc from an object to itself,
    // so that case gets the plain push too.
    if (target == nullptr || target == object) return Push(context);
    bool hasTuning = false;
    const ProjectileButes* record = ImpulseRecordOf(object, hasTuning);
    // A model without object tuning gets no push here, not even the plain one.
    if (!hasTuning) return true;
    // Aims at the middle of the target's height: with its position at z 0 and a height of 2, the
    // aim point is at z 1.
    const CVector aim = target->GetPosition() + CVector(0.0f, 0.0f, target->GetHeight() * 0.5f);
    const CVector velocity = WeaponFireTrack::CalcVelocity(object->GetPosition(), aim, 1.0f, record, nullptr);
    TakeOver(object, ped);
    SetVelocity(object, velocity);
    Stimulate(object, target, velocity);
    return true;
}

void WeaponMinigameImpulseTrack::Reset() {
    // The push's speed and elevation keep what the base gave them.
    m_bKeepNodeAlive = 0;
    m_fUnused36 = -1.0f;
    m_fUnused40 = 1.0f;
    m_fUnused44 = 40.0f;
    m_fUnused48 = 10.0f;
    m_fUnused52 = 1.0f;
}

bool WeaponMinigameImpulseTrack::Begin(ActionContext* context) {
    m_pContext = context;
    const Minigame* minigame = Minigame::ms_pCurMinigame;
    if (minigame == nullptr) return Push(context);
    CPed* ped = conditionpeds::Ped(context);
    CEntity* object = ped != nullptr ? PushedObject(ped) : nullptr;
    if (object == nullptr) return true;
    m_fCharge = 1.0f;
    bool hasTuning = false;
    const ProjectileButes* record = ImpulseRecordOf(object, hasTuning);
    // Either cause of a null record stops the push, so hasTuning is not consulted.
    if (record == nullptr) return true;
    const CVector aim = minigame->GetInterestPoint(0);
    // Only the motion changes here. Owner and launch time stay as they were and no stimulus is
    // sent, unlike the other two pushes.
    SetVelocity(object, WeaponFireTrack::CalcVelocity(object->GetPosition(), aim, m_fCharge, record, nullptr));
    return true;
}
