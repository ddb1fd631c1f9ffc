/*
 * Turns one throw or shot into a projectile launch, shaped by values that modifier tracks leave in
 * a list keyed by ped. A modifier's Begin writes into the ped's record; the fire track's Begin
 * copies that record, fires, clears it, then books statistics and inventory, so a modifier must
 * begin before the fire it is meant to shape. Inside DoFire the projectile record is looked up
 * first, because power, aim and velocity read it; then come start point, aim point and launch
 * velocity. Times in the ballistics are counted in time steps, and speeds are distance per step.
 * The weapon is put away last, since the earlier stages still read it.
 */
#include "game/actiontree/tracks/WeaponFireTracks.h"

#include <algorithm>
#include <cmath>
#include <utility>
#include <vector>

#include "base/Hash.h"
#include "base/Random.h"
#include "base/Timer.h"
#include "engine/actiontree/ActionContext.h"
#include "engine/input/Pads.h"
#include "game/actiontree/conditions/ConditionPeds.h"
#include "game/ai/PedMemory.h"
#include "game/anim/AnimationManager.h"
#include "game/camera/CameraManager.h"
#include "game/collision/ColModel.h"
#include "game/core/ModelIndices.h"
#include "game/minigames/MiniGameSystem.h"
#include "game/peds/Ped.h"
#include "game/peds/PedActionTree.h"
#include "game/progress/Stats.h"
#include "game/streaming/ModelInfo.h"
#include "game/tuning/GlobalButes.h"
#include "game/tuning/ObjectButes.h"
#include "game/vehicles/Vehicle.h"
#include "game/weapons/ProjectileInfo.h"
#include "game/weapons/TargetingSystem.h"
#include "game/weapons/Weapon.h"
#include "game/weapons/WeaponInventory.h"
#include "game/world/World.h"

namespace {

// Each row ties a member to its byte offset and type in the stored track, so offset and type must
// agree with the data. Run-time members such as the context, owner and charge are left out.
const StoredField kFireFields[] = {
    AT_STORED_FIELD(WeaponFireTrack, m_fAimTweakX, 24, F32),
    AT_STORED_FIELD(WeaponFireTrack, m_fAimTweakY, 28, F32),
    AT_STORED_FIELD(WeaponFireTrack, m_fAimTweakZ, 32, F32),
    AT_STORED_FIELD(WeaponFireTrack, m_fTargetFacingLead, 36, F32),
    AT_STORED_FIELD(WeaponFireTrack, m_fPredictionScale, 40, F32),
    AT_STORED_FIELD(WeaponFireTrack, m_fFixedPower, 44, F32),
    AT_STORED_FIELD(WeaponFireTrack, m_bRestoreOpeningRoot, 48, S32),
    AT_STORED_FIELD(WeaponFireTrack, m_bAimAtStoredTarget, 52, S32),
    AT_STORED_FIELD(WeaponFireTrack, m_bShutdownWhenEmpty, 56, S32),
    AT_STORED_FIELD(WeaponFireTrack, m_fChargeMultiplier, 60, F32),
    AT_STORED_FIELD(WeaponFireTrack, m_ProjectileName, 64, Name),
};
// Offsets start at 84, where the stored size of WeaponFireTrack ends, so growing the parent would
// move these fields too.
const StoredField kOrientationFields[] = {
    AT_STORED_FIELD(WeaponFireSpecificOrientationTrack, m_fHeadingOffset, 84, F32),
    AT_STORED_FIELD(WeaponFireSpecificOrientationTrack, m_fElevation, 88, F32),
    AT_STORED_FIELD(WeaponFireSpecificOrientationTrack, m_fSpeed, 92, F32),
};
const StoredField kStartOffsetFields[] = {
    AT_STORED_FIELD(WeaponFireStartOffsetTrack, m_Offset.x, 24, F32),
    AT_STORED_FIELD(WeaponFireStartOffsetTrack, m_Offset.y, 28, F32),
    AT_STORED_FIELD(WeaponFireStartOffsetTrack, m_Offset.z, 32, F32),
};
const StoredField kOffsetFields[] = {
    AT_STORED_FIELD(WeaponFireOffsetTrack, m_Offset.x, 24, F32),
    AT_STORED_FIELD(WeaponFireOffsetTrack, m_Offset.y, 28, F32),
    AT_STORED_FIELD(WeaponFireOffsetTrack, m_Offset.z, 32, F32),
};
const StoredField kRotationFields[] = {
    AT_STORED_FIELD(WeaponFireRotationTrack, m_Degrees.x, 24, F32),
    AT_STORED_FIELD(WeaponFireRotationTrack, m_Degrees.y, 28, F32),
    AT_STORED_FIELD(WeaponFireRotationTrack, m_Degrees.z, 32, F32),
};
const StoredField kAmmoFields[] = {AT_STORED_FIELD(WeaponFireAmmoTrack, m_AmmoName, 24, String)};
// The stored order is forward, sideways, vertical, while the pending velocity is kept as sideways,
// forward, vertical; Apply does the reordering.
const StoredField kFrisbeeFields[] = {
    AT_STORED_FIELD(WeaponFireFrisbeeTrack, m_fForward, 24, F32),
    AT_STORED_FIELD(WeaponFireFrisbeeTrack, m_fSideways, 28, F32),
    AT_STORED_FIELD(WeaponFireFrisbeeTrack, m_fVertical, 32, F32),
    AT_STORED_FIELD(WeaponFireFrisbeeTrack, m_fRotX, 36, F32),
    AT_STORED_FIELD(WeaponFireFrisbeeTrack, m_fRotY, 40, F32),
};

constexpr float kFirePi = 3.14159265358979f;
constexpr float kFireDegrees = kFirePi / 180.0f;
// Downward speed gained per time step, before the projectile record's gravity scale is applied.
constexpr float kFireGravityPerStep = 0.008f;
// Upper bound on how often CalcVelocity lengthens the flight in search of a launch within the
// record's limits.
constexpr int kFireSolverTries = 20;
constexpr int kFireStatStrength = 31;
constexpr int kFireStatAccuracy = 10;
constexpr int kFireStatThrows = 107;
constexpr int kFirePedStateRiding = 13;
constexpr int kFirePedStateDriving = 14;
constexpr int kFireCameraFirstPerson = 2;
constexpr int kFireCameraOffset = 13;
constexpr uint32_t kFireHeldAtSocketFlag = 0x100;

// The peds with pending values. Entries go when their node ends, so the
// list holds the few peds whose modifier tracks are running.
std::vector<std::pair<const CPed*, PendingShot>>& FirePending() {
    // Built on first call and shared by all tracks. Lookups are linear, which suits a list this
    // short.
    static std::vector<std::pair<const CPed*, PendingShot>> s_Pending;
    return s_Pending;
}

bool FireInVehicleState(const CPed* ped) {
    return ped->m_nPedState == kFirePedStateRiding || ped->m_nPedState == kFirePedStateDriving;
}

// Three draws in -1..1: the first is z, the second y, the third x.
CVector FireRandomSpread() {
    // The draws are separate statements because C++ leaves the evaluation order of constructor
    // arguments in parentheses unspecified; drawing inside the call could swap the axes for the
    // same random sequence.
    const float z = 2.0f * base::RandomReal() - 1.0f;
    const float y = 2.0f * base::RandomReal() - 1.0f;
    const float x = 2.0f * base::RandomReal() - 1.0f;
    return CVector(x, y, z);
}

CVector FireHorizontal(const CVector& v) { return CVector(v.x, v.y, 0.0f); }

// Takes its argument by value, so the caller's vector keeps its length.
CVector FireNormalised(CVector v) {
    v.Normalize();
    return v;
}

// The entity's frame; an entity without a matrix has its transform.
CMatrix FireFrameOf(const CEntity* e) {
    CMatrix m;
    e->GetTransform(&m);
    return m;
}

// Rotates only: x runs along right, y along forward and z along up. For a point rather than an
// offset the caller adds the frame's position.
CVector FireInFrame(const CMatrix& m, const CVector& v) { return m.right * v.x + m.forward * v.y + m.up * v.z; }

}  // namespace

AT_TRACK_LAYOUT(WeaponFireTrack, kFireFields);
// Names WeaponFireTrack as parent because the orientation track's own table holds just the three
// fields that follow the parent's.
AT_DERIVED_TRACK_LAYOUT(WeaponFireSpecificOrientationTrack, WeaponFireTrack, kOrientationFields);
AT_TRACK_LAYOUT(WeaponFireStartOffsetTrack, kStartOffsetFields);
AT_TRACK_LAYOUT(WeaponFireOffsetTrack, kOffsetFields);
AT_TRACK_LAYOUT(WeaponFireRotationTrack, kRotationFields);
AT_TRACK_LAYOUT(WeaponFireAmmoTrack, kAmmoFields);
AT_TRACK_LAYOUT(WeaponFireFrisbeeTrack, kFrisbeeFields);
ActionTreeName WeaponFireTrack::m_MembersClassName("WeaponFireTrack");
ActionTreeName WeaponFireSpecificOrientationTrack::m_MembersClassName("WeaponFireSpecificOrientationTrack");
ActionTreeName WeaponFireStartOffsetTrack::m_MembersClassName("WeaponFireStartOffsetTrack");
ActionTreeName WeaponFireOffsetTrack::m_MembersClassName("WeaponFireOffsetTrack");
ActionTreeName WeaponFireRotationTrack::m_MembersClassName("WeaponFireRotationTrack");
ActionTreeName WeaponFireAmmoTrack::m_MembersClassName("WeaponFireAmmoTrack");
ActionTreeName WeaponFireFrisbeeTrack::m_MembersClassName("WeaponFireFrisbeeTrack");

// FirePending values

PendingShot pendingshot::Peek(const CPed* ped) {
    for (const auto& entry : FirePending())
        if (entry.first == ped) return entry.second;
    return PendingShot{};
}

// The reference points into a vector, so another Edit that adds a ped, or a Clear, can invalidate
// it. Use it at once and do not store it. Searching before adding also keeps one record per ped.
PendingShot& pendingshot::Edit(const CPed* ped) {
    for (auto& entry : FirePending())
        if (entry.first == ped) return entry.second;
    FirePending().emplace_back(ped, PendingShot{});
    return FirePending().back().second;
}

// Drops the ped's whole record, whichever modifiers wrote to it; a ped without a record is left as
// it is.
void pendingshot::Clear(const CPed* ped) {
    auto& list = FirePending();
    list.erase(std::remove_if(list.begin(), list.end(), [ped](const auto& e) { return e.first == ped; }), list.end());
}

int pendingshot::Count() { return static_cast<int>(FirePending().size()); }

// WeaponFireTrack

void WeaponFireTrack::Reset() {
    m_bKeepNodeAlive = 0;
    m_fAimTweakX = m_fAimTweakY = m_fAimTweakZ = 0.0f;
    m_fTargetFacingLead = 0.0f;
    m_fPredictionScale = 1.0f;
    // -1 switches the fixed power off, so the projectile record's power range applies.
    m_fFixedPower = -1.0f;
    m_bRestoreOpeningRoot = 1;
    m_bAimAtStoredTarget = 0;
    m_bShutdownWhenEmpty = 1;
    // Begin applies the multiplier just when it is above 0, so -1 leaves the weapon's charge
    // unscaled.
    m_fChargeMultiplier = -1.0f;
    m_ProjectileName = ActionTreeName();
}

bool WeaponFireTrack::Begin(ActionContext* context) {
    m_pContext = context;
    CPed* owner = conditionpeds::Ped(context);
    CWeapon* weapon = owner != nullptr ? owner->m_pWeapon : nullptr;
    // With nothing to fire, the pending values are still dropped, so they cannot shape a later
    // shot.
    if (weapon == nullptr || weapon->GetModelIndex() == -1) {
        if (owner != nullptr) pendingshot::Clear(owner);
        return true;
    }
    const int weaponModel = weapon->GetModelIndex();
    m_pOwner = owner;
    // Works on a copy, so GetAmmoType and the aim code still see the pending values after the
    // ped's record is cleared below.
    m_Shot = pendingshot::Peek(owner);
    // The multiplier comes before the clamp: a charge time of 0.6 with multiplier 2 gives 1.2,
    // which is cut to 1. A negative charge time, such as the -100 DoFire leaves behind, becomes 0.
    m_fCharge = weapon->m_fChargeTime;
    if (m_fChargeMultiplier > 0.0f) m_fCharge *= m_fChargeMultiplier;
    m_fCharge = std::clamp(m_fCharge, 0.0f, 1.0f);

    // The ammunition as the pending values name it, kept past their clearing.
    const int ammo = GetAmmoType();
    DoFire();
    pendingshot::Clear(owner);
    // Runs before the weapon can be shut down, because the marble statistics depend on the model
    // still in the owner's hand.
    if (owner == FindPlayerPed()) TrackStats();

    // Every shot takes its item; what never runs out is the inventory's to
    // say (an item carried without limit, the infinite-ammunition cheat).
    CWeaponInventory* inventory = owner->m_pWeaponInventory;
    if (inventory != nullptr) inventory->Remove(ammo, 1);

    // Ammunition equal to the weapon's own model means the weapon itself was thrown. A launcher
    // with separate ammunition stays in hand even when that runs out. The count is read after the
    // removal above, so throwing the last item gives 0; an owner without an inventory counts as
    // empty.
    if (m_bShutdownWhenEmpty != 0 && ammo == weaponModel && (inventory == nullptr || inventory->FindGetCount(ammo) == 0)) {
        // The ped's own action tree root is put back before the shutdown, and just when it had
        // been overridden; clearing the flag records that this is done.
        if (m_bRestoreOpeningRoot != 0 && owner->m_pPedActionTree != nullptr &&
            owner->m_pPedActionTree->m_ActionContext.m_bRootOverridden) {
            owner->m_pPedActionTree->m_ActionContext.SetOpeningBranchRoot(owner->GetActionTreeRoot());
            owner->m_pPedActionTree->m_ActionContext.m_bRootOverridden = false;
        }
        weapon->Shutdown();
    }
    return true;
}

int WeaponFireTrack::GetAmmoType() const {
    // A pending ammunition model wins over the weapon's; -1 means neither source names one, and
    // DoFire then launches nothing.
    if (m_Shot.m_Ammo != -1) return m_Shot.m_Ammo;
    const CPed* ped = conditionpeds::Ped(m_pContext);
    const CWeapon* weapon = ped != nullptr ? ped->m_pWeapon : nullptr;
    return weapon != nullptr ? weapon->m_ammoModel : -1;
}

void WeaponFireTrack::SetupProjButes() {
    m_pButes = nullptr;
    // A projectile name on the track decides the record outright: the result of this lookup stands
    // and the ammunition's own record is not tried. Without a name, the record comes from the
    // ammunition's model, and stays null if that has none.
    if (m_ProjectileName.GetValue() != 0) {
        ActionTreeName path[3] = {ActionTreeName("Weapons"), ActionTreeName("Projectiles"), m_ProjectileName};
        m_pButes = static_cast<const ProjectileButes*>(
            GlobalButes::Find(ActionTreeNamePath(3, path), ProjectileButes::m_MembersClassName));
        return;
    }
    if (ObjectButes* object = CModelInfo::Butes(GetAmmoType())) {
        object->InitHidden();
        m_pButes = object->m_pProjectileButes;
    }
}

// Interpolates the record's power by charge, then scales by the strength stat as a percentage.
// With a range of 10 to 30, charge 0.5 and strength 80, the result is 20 * 0.8 = 16. A fixed power
// replaces the range: 40 at charge 0.5 gives 20 before strength. Needs SetupProjButes first; with
// no record and no fixed power the result is 0.
float WeaponFireTrack::Power(bool fixedPowerApplies) const {
    float power = 0.0f;
    if (m_pButes != nullptr)
        power = m_pButes->m_fPowerNoCharge + (m_pButes->m_fPowerFullCharge - m_pButes->m_fPowerNoCharge) * m_fCharge;
    if (fixedPowerApplies && m_fFixedPower != -1.0f) power = m_fCharge * m_fFixedPower;
    return power * static_cast<float>(m_pOwner->GetStat(kFireStatStrength)) / 100.0f;
}

void WeaponFireTrack::Launch(const CVector& start, const CVector& velocity, float power, CEntity* target) {
    CWeapon* weapon = m_pOwner->m_pWeapon;
    // Detaches the effect from the weapon so that it can be handed to the projectile.
    CWeaponFxAttachment* effect = weapon->RemoveWeaponFxForProjectile();
    // The weapon's clock runs from its fuse start; the owner's pending fuse
    // (0: the record's own) goes with the throw.
    const uint32_t now = CTimer::m_snTimeInMilliseconds;
    // How long the weapon's clock has run, in milliseconds, or 0 if it was not started. Unsigned
    // subtraction stays right even if the millisecond timer wraps between the two readings.
    const uint32_t held = weapon->m_lifeStartTime != 0 ? now - weapon->m_lifeStartTime : 0;
    // Seconds to milliseconds. The floor at 0 matters because converting a negative float to an
    // unsigned integer is undefined in C++.
    const auto fuse = static_cast<uint32_t>(std::max(0.0f, m_pOwner->m_fPendingFuseTime) * 1000.0f);
    // The frisbee flag reaches AddProjectile through a global, so it is set just around this call
    // and reset straight after; left set, it would mark later launches as well.
    CProjectileInfo::g_TempWeaponFireFrisbee = m_Shot.m_bFrisbee;
    CProjectileInfo::AddProjectile(m_pOwner, GetAmmoType(), start, velocity, m_pButes, power, m_fCharge, effect, held,
                                   fuse, m_Shot.m_Rot, m_Shot.m_RotSpeed, target,
                                   weapon->m_weaponFlags.Get(0));
    CProjectileInfo::g_TempWeaponFireFrisbee = false;
}

void WeaponFireTrack::DoFire() {
    if (GetAmmoType() == -1) return;
    SetupProjButes();
    const float power = Power(true);
    const CVector start = CalcStartPos();
    const CVector end = CalcEndPos(start);
    CVector velocity = CalcVelocity(start, end, m_fCharge, m_pButes, m_pOwner);
    // A frisbee keeps the direction towards the aim point but not the ballistic speed: the pending
    // velocity is laid out along right, forward and world up. Crossing forward with up gives
    // right, so forward (0,1,0) yields side (1,0,0), and a negative sideways value goes left.
    if (m_Shot.m_bFrisbee) {
        const CVector forward = FireNormalised(end - start);
        const CVector side = FireNormalised(CrossProduct(forward, CVector(0.0f, 0.0f, 1.0f)));
        velocity = side * m_Shot.m_FrisbeeVel.x + forward * m_Shot.m_FrisbeeVel.y +
                   CVector(0.0f, 0.0f, 1.0f) * m_Shot.m_FrisbeeVel.z;
    }
    CWeapon* weapon = m_pOwner->m_pWeapon;
    if (weapon->GetModelIndex() == MI_SPRAYCAN) {
        // A spray can throws nothing; its effect goes with the charge.
        if (CWeaponFxAttachment* effect = weapon->RemoveWeaponFxForProjectile()) effect->KillEffect();
    } else {
        const TargetingSystem* targeting = m_pOwner->GetTargetingSystem();
        CEntity* target = nullptr;
        // The projectile is given the current target or, failing that, the previous best one. This
        // choice is separate from the aim point, which CalcEndPos has already settled.
        if (targeting != nullptr) target = targeting->GetTarget() != nullptr ? targeting->GetTarget() : targeting->GetPrevBestTarget();
        Launch(start, velocity, power, target);
    }
    // Far below zero, so a fire that follows without recharging clamps to no charge in Begin.
    weapon->m_fChargeTime = -100.0f;
}

CVector WeaponFireTrack::CalcStartPos() const {
    const CWeapon* weapon = m_pOwner->m_pWeapon;
    const CMatrix frame = FireFrameOf(m_pOwner);
    CVector start;
    CMatrix muzzle;
    const AM_RenObj* body = m_pOwner->m_pAnimInstance;
    // The hand socket is used just when the weapon itself is the projectile and the body has the
    // held-at-socket flag; GetCurSocketPos reports success with 0 and fills start. Otherwise the
    // weapon's muzzle is tried, then a point one unit above the owner's origin.
    if (GetAmmoType() == weapon->GetModelIndex() && weapon->m_parentSocket != -1 && body != nullptr &&
        (body->m_nFlags & kFireHeldAtSocketFlag) != 0 &&
        RV_AnimationManager::gAnimationManager.GetCurSocketPos(body, weapon->m_parentSocket, &start, nullptr) == 0) {
        // The thrown weapon leaves the hand it is held in.
    } else if (G_GetSocketMat(weapon, HashUCstring("Muzzle"), &muzzle, false)) {
        start = muzzle.pos;
    } else {
        start = frame.pos + frame.up;
    }
    // The pending start offset is in the owner's frame, so it turns with the owner whichever
    // starting point was chosen.
    return start + FireInFrame(frame, m_Shot.m_StartOffset);
}

CVector WeaponFireTrack::CalcEndPos(const CVector& start) {
    const bool player = m_pOwner == FindPlayerPed();
    const bool firstPerson = player && g_CameraManager.m_CurrentCameraType == kFireCameraFirstPerson;
    const bool offsetCamera = player && g_CameraManager.m_CurrentCameraType == kFireCameraOffset;
    TargetingSystem* targeting = m_pOwner->GetTargetingSystem();

    CEntity* target = nullptr;
    uint32_t socket = 0xFFFFFFFFu;
    // The target is chosen in order: the stored one if the track asks for it, even when it is
    // empty; none for a player aiming freely; otherwise the targeting system's. Free aim requires
    // that auto-target is off, the input reads 0, no target is set and the camera is neither first
    // person nor offset.
    if (m_bAimAtStoredTarget != 0) {
        target = m_pOwner->m_pStoredAimTarget.Get();
        socket = m_pOwner->m_nStoredAimSocket;
    } else if (player && !m_pOwner->m_bAutoTargetFire && Platform_GetUserInputState(UserInput::INPUT_C, 0) == 0.0f &&
               (targeting == nullptr || targeting->GetState() != TARGETING_SET) && !firstPerson && !offsetCamera) {
        // Free aim: no target.
    } else if (targeting != nullptr) {
        // The current target, else the best one.
        target = targeting->GetTarget() != nullptr ? targeting->GetTarget() : targeting->GetBestTarget();
    }

    const PedMemory* memory = m_pOwner->GetPedMemory();
    // A destination point in the ped's memory overrides the target just chosen and is returned as
    // it stands, without inaccuracy, tweaks or lead.
    if (memory->HasDestPoint()) return memory->m_aDestPoints[0];

    CVector end;
    if (target == nullptr) {
        const CWeapon* weapon = m_pOwner->m_pWeapon;
        // Charge sets the reach when there is no target: ranges of 2 and 20 at charge 0.5 give 11.
        // The floor keeps the aim point from coinciding with the origin of the throw.
        const float distance =
            std::max(0.01f, weapon->m_minRange + (weapon->m_maxRange - weapon->m_minRange) * m_fCharge);
        end = firstPerson || offsetCamera ? CalcEndPosNoTargetFP(distance) : CalcEndPosNoTarget(start, distance);
    } else if (GetEntityAsPed(target) != nullptr) {
        end = CalcEndPosTargetPed(target);
    } else if (target->IsCar()) {
        return CalcEndPosTargetCar(target);
    } else {
        return CalcEndPosTarget(target, socket);
    }
    // Reached with a ped target or with none, since the car and object branches have already
    // returned their points.
    TweakEndPos(start, end, target);
    return end;
}

CVector WeaponFireTrack::CalcEndPosNoTarget(const CVector& start, float distance) const {
    CVector end = start + m_pOwner->GetForwardVector() * distance;
    // A longer throw is aimed level with the thrower.
    if (distance > 0.9f) end.z = m_pOwner->GetPosition().z;
    // Adds 20 time steps of the vehicle's motion. It follows the levelling above, so the vehicle's
    // vertical speed still counts.
    if (m_pOwner == FindPlayerPed() && m_pOwner->IsInVehicle())
        if (const CVehicle* vehicle = m_pOwner->GetMyVehicle()) end += vehicle->m_vecMoveSpeed * 20.0f;
    return end;
}

CVector WeaponFireTrack::CalcEndPosNoTargetFP(float distance) const {
    // Measures from the camera, not the weapon, so the shot goes to what the middle of the view
    // shows. If the line hits something, the aim point is pulled in to the hit.
    const CVector from = g_CameraManager.GetPosition();
    CVector end = from + g_CameraManager.GetForward() * distance;
    CColPoint point;
    CEntity* hit = nullptr;
    CEntity* saved = CWorld::pIgnoreEntity;
    // The owner is ignored so that the line cannot stop on the thrower's own body. The previous
    // value is put back afterwards because the setting is global to the world.
    CWorld::pIgnoreEntity = m_pOwner;
    if (CWorld::ProcessLineOfSight(from, end, point, hit, 0x10F)) end = point.m_point;
    CWorld::pIgnoreEntity = saved;
    return end;
}

CVector WeaponFireTrack::CalcEndPosTargetPed(CEntity* target) const {
    CPed* ped = GetEntityAsPed(target);
    const bool aimHigh = m_pButes != nullptr && m_pButes->m_bAimHighAtFullCharge != 0 && m_fCharge > 0.99f;
    const TargetingSystem* targeting = m_pOwner->GetTargetingSystem();
    auto targetPos = [&] { return targeting != nullptr ? targeting->GetTargetPos(target, aimHigh) : target->GetPosition(); };
    const CVehicle* vehicle = ped->GetMyVehicle();
    // A target on a bike gets the targeting position plus inaccuracy; the pending end offset is
    // not applied.
    if (vehicle != nullptr && vehicle->m_vehicleType == VEHICLE_TYPE_BIKE) {
        const CVector aim = targetPos();
        return aim + GetEndPosAccuracyModifier(aim);
    }
    // Dodgeballs aim at a fixed height above the target's position, 0.8 or 1.3 at full charge when
    // the record allows it, with no random error added.
    if (GetAmmoType() == MI_WEAPON_DODGEBALL) {
        CVector aim = target->GetPosition();
        aim.z += aimHigh ? 1.3f : 0.8f;
        return aim;
    }
    CVector aim = targetPos();
    const CVector forward = m_pOwner->GetForwardVector();
    // The height offset is a fraction of the target's height, so 0.5 on a ped 1.8 tall adds 0.9.
    // The forward and sideways offsets are plain distances in the owner's frame, positive x being
    // to the right.
    aim.z += m_Shot.m_EndOffset.z * target->GetHeight();
    aim += forward * m_Shot.m_EndOffset.y;
    aim += CVector(forward.y, -forward.x, 0.0f) * m_Shot.m_EndOffset.x;
    return aim + GetEndPosAccuracyModifier(aim);
}

CVector WeaponFireTrack::CalcEndPosTarget(CEntity* target, uint32_t socket) const {
    CVector aim = target->GetPosition();
    CMatrix m;
    // Prefers the named socket, where 0xFFFFFFFF means none was given. If that fails, the owner's
    // current target uses its tracked aim position, and other entities use their origin.
    if (socket != 0xFFFFFFFFu && G_GetSocketMat(target, socket, &m, false))
        aim = m.pos;
    else if (target == m_pOwner->GetTarget())
        aim = m_pOwner->m_PedTarget.GetTargetPos();
    return aim + GetEndPosAccuracyModifier(aim);
}

CVector WeaponFireTrack::CalcEndPosTargetCar(CEntity* target) {
    constexpr uint8_t kBodyPiece = 17;
    const CColModel* model = target->GetColModel();
    if (model != nullptr && model->m_pColData != nullptr) {
        const CColData& data = *model->m_pColData;
        for (int i = 0; i < data.m_numSpheres; ++i) {
            // Takes the first collision sphere tagged with this piece and moves its centre from
            // model space to world space. A car without collision data or without such a sphere is
            // aimed at by its origin.
            if (data.m_pSpheres[i].m_data.m_piece != kBodyPiece) continue;
            const CMatrix frame = FireFrameOf(target);
            const CVector& c = data.m_pSpheres[i].m_center;
            return frame.pos + FireInFrame(frame, CVector(c.x, c.y, c.z));
        }
    }
    return target->GetPosition();
}

CVector WeaponFireTrack::GetEndPosAccuracyModifier(const CVector& end) const {
    // The error grows with horizontal distance and shrinks as accuracy rises: accuracy 50 at
    // distance 20 gives 1 * 1 = 1, so each axis can be off by up to 1; at accuracy 100 it is 0.
    float error = (100.0f - static_cast<float>(m_pOwner->GetStat(kFireStatAccuracy))) / 50.0f *
                  ((FireHorizontal(end - m_pOwner->GetPosition())).Magnitude() / 20.0f);
    if (!m_pOwner->GetIsOnScreen() && ProjectileButes::s_pProjectileButes != nullptr)
        error *= ProjectileButes::s_pProjectileButes->m_fOffScreenAccuracy;
    // While riding or driving, the targeting system's accuracy percentage also cuts the error; a
    // value of 1 removes it.
    if (FireInVehicleState(m_pOwner) && m_pOwner->GetTargetingSystem() != nullptr)
        error *= 1.0f - m_pOwner->GetTargetingSystem()->GetAccuracyPercentage();
    return FireRandomSpread() * error;
}

void WeaponFireTrack::TweakEndPos(const CVector& start, CVector& end, CEntity* target) const {
    CVector offset(0.0f, 0.0f, 0.0f);
    if (m_fAimTweakX != 0.0f || m_fAimTweakY != 0.0f || m_fAimTweakZ != 0.0f) {
        const CVector h = FireHorizontal(end - start);
        const float length = h.Magnitude();
        const CVector side = FireNormalised(CrossProduct(h, CVector(0.0f, 0.0f, 1.0f)));
        // The x and y tweaks scale with distance, the z tweak does not. With the aim point 10 away
        // on the flat, 0.1 in x shifts it 1 to the right, 0.1 in y moves it 1 further, and 0.1 in
        // z raises it by just 0.1.
        offset += CVector(0.0f, 0.0f, m_fAimTweakZ) + h * m_fAimTweakY + side * (length * m_fAimTweakX);
    }
    if (m_fTargetFacingLead != 0.0f && target != nullptr) offset += target->GetForwardVector() * m_fTargetFacingLead;
    end += offset;
    // The lead is worked out from the already tweaked point, so the tweaks affect the estimated
    // flight time. The minigame adjustment below comes last and has the final say.
    if (target != nullptr) AdjustEndPosToPredictTarget(start, end, target);
    // A throw in the dodgeball match lands within reach of its court.
    if (CMiniGameSystem::IsActive()) {
        // A copy is passed, so the start the projectile is launched from stays unchanged.
        CVector from = start;
        CMiniGameSystem::AdjustWeaponFirePos(from, end, target);
    }
}

void WeaponFireTrack::AdjustEndPosToPredictTarget(const CVector& start, CVector& end, CEntity* target) const {
    const CVector h = FireHorizontal(end - start);
    const float d = h.Magnitude();
    const float v = GetHorVel(m_fCharge, m_pButes);
    // Written as negated comparisons so that NaN is refused along with zero and negative values,
    // before the division by v below.
    if (!(v > 0.0f) || !(d > 0.0f)) return;
    float t = d / v * m_fPredictionScale;
    if (m_pButes != nullptr && m_pButes->m_bLongFlightDamping != 0 && m_pButes->m_fLongFlightDivisor > 0.0f) {
        // Long flights are compressed. The knee is below t once t passes 25; the excess is then
        // divided by the square root of the divisor. With t = 45 and divisor 4 the knee is 35, the
        // excess 10 becomes 5, and t ends at 40.
        const float knee = 12.5f + t / 2.0f;
        if (t > knee) t = knee + std::sqrt((t - knee) * (t - knee) / m_pButes->m_fLongFlightDivisor);
    }
    if (!(t > 0.0f)) return;

    CVector lead(0.0f, 0.0f, 0.0f);
    if (const CPed* ped = GetEntityAsPed(target)) {
        if (ped->IsInVehicle() && ped->GetMyVehicle() != nullptr) {
            lead = ped->GetMyVehicle()->m_vecMoveSpeed * t;
        } else {
            // Turns the ped's movement since its previous position into movement per step: 0.1
            // moved in a frame of 2 steps is 0.05. A zero time step gives no lead instead of a
            // division by zero.
            const float perStep = CTimer::ms_fTimeStep != 0.0f ? 1.0f / CTimer::ms_fTimeStep : 0.0f;
            lead = (ped->GetPosition() - ped->m_vecPreviousPosition) * (perStep * t);
        }
    } else if (const CVehicle* vehicle = GetEntityAsVehicle(target)) {
        lead = vehicle->m_vecMoveSpeed * t;
    }
    // Motion along the line of fire lengthens or shortens the flight.
    const float along = DotProduct(FireNormalised(h), lead) / t;
    // A target outrunning the shot along the line cannot be led.
    if (v - along > 0.0f) lead = lead * (d / (v - along)) / t;
    if (m_pButes != nullptr) lead = lead * m_pButes->m_fLeadScale;
    end += lead;
}

// Horizontal speed per step, interpolated between the record's uncharged and fully charged values.
float WeaponFireTrack::GetHorVel(float charge, const ProjectileButes* butes) {
    if (butes == nullptr) return 0.4f;
    return butes->m_fHorSpeedNoCharge + (butes->m_fHorSpeedFullCharge - butes->m_fHorSpeedNoCharge) * charge;
}

CVector WeaponFireTrack::CalcVelocity(const CVector& start, const CVector& end, float charge,
                                      const ProjectileButes* butes, const CPed* ped) {
    const CVector g(0.0f, 0.0f, -kFireGravityPerStep * (butes != nullptr ? butes->m_fGravityScale : 1.0f));
    const float v = std::max(0.01f, GetHorVel(charge, butes));
    // Flight time follows from horizontal distance alone. The floors on speed and time prevent
    // division by zero when the aim point is directly above, below or at the start.
    float t = std::max(0.01f, FireHorizontal(end - start).Magnitude() / v);
    CVector velocity;
    for (int attempt = 1;; ++attempt) {
        // Solves end = start + velocity * t + g * t * t / 2 for velocity. Over 20 units of level
        // ground at speed 0.4, t is 50 and the upward launch speed is 0.008 * 50 / 2 = 0.2; the
        // projectile arrives falling at 0.2.
        velocity = ((end - g * (t * t / 2.0f)) - start) * (1.0f / t);
        const CVector arrival = velocity + g * t;
        bool fits = true;
        if (butes != nullptr) {
            // The limits are, in order, lowest and highest vertical speed at launch, lowest and
            // highest at arrival, and the smallest descent angle in degrees; -1 turns one off.
            // Falling at 0.2 with 0.4 horizontal speed is a descent of about 26.6 degrees.
            const float* limit = butes->m_fLaunchLimits;
            const float flat = FireHorizontal(arrival).Magnitude();
            const float descent = std::atan2(-arrival.z, flat) / kFireDegrees;
            if (limit[0] != -1.0f && velocity.z < limit[0]) fits = false;
            if (limit[1] != -1.0f && velocity.z > limit[1]) fits = false;
            if (limit[2] != -1.0f && arrival.z < limit[2]) fits = false;
            if (limit[3] != -1.0f && arrival.z > limit[3]) fits = false;
            if (limit[4] != -1.0f && descent < limit[4]) fits = false;
        }
        // The last attempt is used even if it still breaks a limit, so the solver returns a
        // velocity in every case.
        if (fits || attempt == kFireSolverTries) break;
        // A longer flight means a higher, slower arc to the same point: 50 steps become 51 * 1.06
        // = 54.06. Adding 1 makes very short flights grow quickly too.
        t = (t + 1.0f) * 1.06f;
    }
    // Spread is added after the limits were tested, so the final velocity may fall slightly
    // outside them.
    if (butes != nullptr && butes->m_fSpread != 0.0f) {
        float spread = butes->m_fSpread;
        if (ped != nullptr && FireInVehicleState(ped) && ped->GetTargetingSystem() != nullptr)
            spread *= 1.0f - ped->GetTargetingSystem()->GetAccuracyPercentage();
        velocity += FireRandomSpread() * spread;
    }
    return velocity;
}

void WeaponFireTrack::TrackStats() const {
    const int ammo = GetAmmoType();
    int stat = -1;
    // Picks one counter by ammunition, and some models share a counter. Marbles are split by the
    // weapon that fired them. Ammunition not listed here still counts towards the total number of
    // throws.
    if (ammo == MI_WEAPON_FOOTBALL || ammo == MI_WEAPON_FOOTBALL_BOMB) stat = 44;
    else if (ammo == MI_WEAPON_WBALLOON) stat = 70;
    else if (ammo == MI_WEAPON_ITCHINGPOWDER) stat = 72;
    else if (ammo == MI_WEAPON_STINKBOMB) stat = 74;
    else if (ammo == MI_WEAPON_KICKME) stat = 76;
    else if (ammo == MI_WEAPON_MARBLES) stat = 77;
    else if (ammo == MI_WEAPON_FIREWORKFOUNTAIN) stat = 82;
    else if (ammo == MI_WEAPON_CHERRYBOMB) stat = 110;
    else if (ammo == MI_WEAPON_POTATO) stat = 113;
    else if (ammo == MI_WEAPON_EGG) stat = 116;
    else if (ammo == MI_WEAPON_BROCKET) stat = 119;
    else if (ammo == MI_MARBLE) stat = m_pOwner->m_pWeapon->GetModelIndex() == MI_WEAPON_BBGUN ? 237 : 121;
    else if (ammo == MI_SUPERMARBLE) stat = 123;
    else if (ammo == MI_WEAPON_SNOWBALL) stat = 125;
    else if (ammo == MI_WEAPON_APPLE || ammo == MI_WEAPON_BANANA) stat = 127;
    else if (ammo == MI_WEAPON_NEWSPAPER) stat = 167;
    // A model index of -1 matches no unset global.
    if (stat != -1 && ammo != -1) CStats::AddToInt(stat, 1);
    CStats::AddToInt(kFireStatThrows, 1);
}

// WeaponFireSpecificOrientationTrack

void WeaponFireSpecificOrientationTrack::Reset() {
    WeaponFireTrack::Reset();
    m_bKeepNodeAlive = 0;
    m_fHeadingOffset = 180.0f;
    m_fElevation = 30.0f;
    m_fSpeed = 0.2f;
}

void WeaponFireSpecificOrientationTrack::DoFire() {
    const CVector start = CalcStartPos();
    const CVector forward = m_pOwner->GetForwardVector();
    // Heading 0 points along +y, matching the direction built from -sin and cos below. The default
    // offset of 180 degrees therefore launches behind the owner; remainder brings the sum back to
    // within half a turn either way.
    float heading = std::atan2(-forward.x, forward.y) + m_fHeadingOffset * kFireDegrees;
    heading = std::remainder(heading, 2.0f * kFirePi);
    const float elevation = std::clamp(m_fElevation, -90.0f, 90.0f) * kFireDegrees;
    // Straight up or down has no heading left to point along.
    const float rise = std::fabs(elevation) >= kFirePi / 2.0f ? std::copysign(1.0e6f, elevation) : std::tan(elevation);
    CVector direction(-std::sin(heading), std::cos(heading), rise);
    // The rise is relative to a horizontal length of 1, so normalising first makes the speed
    // independent of elevation. At 30 degrees and speed 0.2 this gives 0.1 upwards and about 0.173
    // along the ground.
    direction = FireNormalised(direction) * m_fSpeed;
    // Must come before Power, which reads the record found here. Passing false leaves the track's
    // fixed power out.
    SetupProjButes();
    Launch(start, direction, Power(false), nullptr);
}

// Modifier tracks

WeaponFireModifierTrack::~WeaponFireModifierTrack() {
    // Covers a track destroyed before End ran; after End the pointer is null and nothing is
    // cleared twice.
    if (m_pShooter != nullptr) pendingshot::Clear(m_pShooter);
}

bool WeaponFireModifierTrack::Begin(ActionContext* context) {
    const CPed* ped = conditionpeds::Ped(context);
    if (ped == nullptr) return true;
    // Remembered so that End and the destructor clear the same ped this track wrote to.
    m_pShooter = ped;
    Apply(pendingshot::Edit(ped));
    return true;
}

bool WeaponFireModifierTrack::End() {
    // Clears the ped's whole record, including values other modifiers wrote, not just this track's
    // own.
    if (m_pShooter != nullptr) pendingshot::Clear(m_pShooter);
    m_pShooter = nullptr;
    return true;
}

// Stored in degrees, handed on in radians: 90 becomes about 1.571.
void WeaponFireRotationTrack::Apply(PendingShot& shot) { shot.m_RotSpeed = m_Degrees * kFireDegrees; }

void WeaponFireAmmoTrack::Apply(PendingShot& shot) {
    const char* name = m_AmmoName.GetString();
    // A track without a name writes -1, which makes GetAmmoType fall back to the weapon's own
    // ammunition.
    shot.m_Ammo = name != nullptr ? CModelInfo::FindWeapon(HashUCstring(name)) : -1;
}

void WeaponFireFrisbeeTrack::Reset() {
    m_fForward = 15.0f;
    m_fSideways = -2.0f;
    m_fVertical = -1.0f;
    m_fRotX = 0.1f;
    m_fRotY = 0.2f;
}

void WeaponFireFrisbeeTrack::Apply(PendingShot& shot) {
    shot.m_bFrisbee = true;
    // x is sideways and y forward, the order in which DoFire multiplies them with its side and
    // forward vectors.
    shot.m_FrisbeeVel = CVector(m_fSideways, m_fForward, m_fVertical);
    shot.m_Rot = CVector(m_fRotX * kFireDegrees, m_fRotY * kFireDegrees, 0.0f);
}
