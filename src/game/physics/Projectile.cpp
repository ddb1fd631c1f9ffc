/*
 * Moves projectiles from step to step according to the record that drives them. A projectile keeps
 * only an index; GetInfo asks the projectile table for the record on each call, and the record's
 * flags and tuning choose the behaviour. ProcessControl takes one of four paths: the disc's own
 * flight, the rocket, the faster fall past the apex, or the plain object step preceded by trigger
 * events. The last three all go through the object's control, while the disc replaces it and so
 * clears the collision state itself. ProcessShift lets a landed alternate-fire projectile hit peds
 * near it before the object's own shift.
 */
#include "game/physics/Projectile.h"

#include <algorithm>
#include <cmath>

#include "base/Timer.h"
#include "engine/render/scenegraph/QvlLights.h"
#include "game/tuning/ObjectButes.h"
#include "game/streaming/ModelInfo.h"
#include "game/collision/ColModel.h"
#include "game/core/GameAudio.h"
#include "game/core/GameEffects.h"
#include "game/core/ProjectileTriggers.h"
#include "game/core/ModelIndices.h"
#include "game/core/ProjectileTable.h"
#include "game/core/ZipHashFile.h"
#include "game/physics/ObjectData.h"
#include "game/world/PtrNode.h"
#include "game/world/TempColModels.h"
#include "game/world/World.h"

namespace {

constexpr int kEfExplosionProof = 10;
constexpr int kEfNotRendered = 30;
constexpr int kEfFixed = 36;
constexpr uint8_t kObjectHoldsBank = 0x04;

// The fly-by sound plays within this distance of the player's head, which
// is this far above the player's position.
constexpr float kFlyByRangeSqr = 4.0f;
constexpr float kHeadHeight = 1.5f;
constexpr int kFlyByVolumeTable = 1;
// Falling faster than this, a projectile is past the top of its arc.
constexpr float kApexFallSpeed = -0.1f;
constexpr int kBankHoldMs = 3000;
constexpr int kFootballBombBankHoldMs = 8000;
// The disc's flight works in metres per second; a speed unit is 20 ms.
constexpr float kUnitsPerSecond = 50.0f;
// A long frame is cut to about a thirtieth of a second for the disc, so a frame of 100 ms advances
// its flight by only 33 ms and the forces cannot overshoot.
constexpr float kMaxFlightStep = 0.0333f;
// A resting disc sliding slower than this stops colliding.
constexpr float kDiscStopSpeed = 0.01f;
constexpr CollisionType kCollisionLandedProjectile = static_cast<CollisionType>(3);

// Tuning fields by their stored place.
const char* FlyBySound(const ProjectileButes& b) { return b.m_sFlyBySound.GetString(); }
float RocketThrust(const ProjectileButes& b) { return b.m_fRocketThrust; }
float RocketLift(const ProjectileButes& b) { return b.m_fRocketLift; }
float RocketFullThrustFraction(const ProjectileButes& b) { return b.m_fRocketFullThrustFraction; }
bool AcceleratesAfterApex(const ProjectileButes& b) { return b.m_nAcceleratesAfterApex != 0; }
float AfterApexTimeScale(const ProjectileButes& b) { return b.m_fAfterApexTimeScale; }

// The disc's tuning, in stored order; the class defaults stand in when the
// tuning tree has no record.
struct DiscTuning {
    float speedScale, referenceSpeed, baseLift, maxLift, normalDamping, gravity, airDrag, groundFriction;
};

// The values are returned as a copy because the default tuning lives only until this call ends.
DiscTuning Disc() {
    const FrisbeeButes* b = FrisbeeButes::s_pFrisbeeButes;
    FrisbeeButes defaults;
    if (b == nullptr) {
        defaults.Reset();
        b = &defaults;
    }
    return {b->m_fSpeedScale, b->m_fReferenceSpeed, b->m_fBaseLift, b->m_fMaxLift, b->m_fNormalDamping, b->m_fGravity, b->m_fAirDrag, b->m_fGroundFriction};
}

// A negative index means the model has no animation file; an unknown model counts as having none.
bool HasAnimationFile(int model) {
    CBaseModelInfo* info = CModelInfo::GetModelInfo(model);
    return info != nullptr && info->GetAnimFileIndex() >= 0;
}

}  // namespace

CProjectile::CProjectile() = default;

// Sets the physical values by hand and fills in the rest from the model. The projectile owns the
// animation instance it makes here, and the destructor deletes it.
CProjectile::CProjectile(int model, int infoIndex) : m_nInfoIndex(infoIndex) {
    m_fMass = 1.0f;
    m_fTurnMass = 1.0f;
    m_fAirResistance = 0.99999f;
    m_fElasticity = 0.75f;
    m_fBuoyancyConstant = kGravity * 1.0f * 0.1f;
    SetFlag(EF_PROJECTILE, true);
    m_nObjectKind = OBJECT_KIND_MISSION;
    if (HasAnimationFile(model)) {
        m_pOwnAnimObject = NewAnimInstance();
        m_pAnimInstance = m_pOwnAnimObject;
    }
    SetFlag(kEfExplosionProof, true);
    CEntity::SetModelIndex(static_cast<unsigned int>(model), true);
    m_nObjectFlags &= static_cast<uint8_t>(~kObjectHoldsBank);
    if (const CObjectData* data = CObjectData::GetObjectData(m_nModelIndex)) {
        m_nHitPoints = static_cast<int16_t>(data->GetHitPoints());
        // With this flag off ApplyGravity does nothing, so a model with object data starts without
        // gravity until something sets the flag.
        m_nPhysicsFlagsA &= static_cast<uint8_t>(~kPfaGravity);
    }
}

CProjectile::~CProjectile() {
    m_flightSound.Release();
    if (m_pOwnAnimObject != nullptr) {
        // The shared pointer is cleared before the instance is deleted, so the base destructors do
        // not find a dangling one. An instance put there by someone else is left alone.
        if (m_pAnimInstance == m_pOwnAnimObject) m_pAnimInstance = nullptr;
        DeleteAnimInstance(m_pOwnAnimObject);
        m_pOwnAnimObject = nullptr;
    }
    ProjectileTriggers().ClearProjectileTriggerEvents(this);
}

ProjectileRecord* CProjectile::GetInfo() const { return ProjectileTable().Record(m_nInfoIndex); }

// Without a driving record the defaults stay in place, and present tells the caller which case it
// has.
CProjectile::Record CProjectile::GetRecord() const {
    Record record;
    if (const ProjectileRecord* info = GetInfo()) {
        record.present = true;
        record.owner = info->m_pOwner;
        record.damage = info->m_fDamage;
        record.weapon = info->m_weaponType;
        record.launchTime = info->m_nLaunchTime;
        record.butes = info->m_pButes;
    }
    return record;
}

CPed* CProjectile::GetPedWhoFiredIt() const {
    const ProjectileRecord* info = GetInfo();
    return info != nullptr ? GetEntityAsPed(info->m_pOwner) : nullptr;
}

void CProjectile::CollideWith(CEntity* other, CColPoint* point, bool hard) {
    ProjectileTable().CollideProjectile(this, other, point, hard);
}

CProjectile* GetEntityAsProjectile(CEntity* e) {
    if (e == nullptr || e->GetType() != ENTITY_TYPE_OBJECT || !e->GetFlag(EF_PROJECTILE)) return nullptr;
    // Only an entity of the projectile pool is one; a plain object that
    // carries the flag is not.
    const CPool<CProjectile, CProjectile>* pool = CPools::ms_pProjectilePool;
    // The early cast serves the pool lookup alone; a negative index means the address is not one
    // of the pool's.
    if (pool == nullptr || pool->GetIndexFromPool(reinterpret_cast<const CProjectile*>(e)) < 0) return nullptr;
    return static_cast<CProjectile*>(static_cast<CObject*>(e));
}

const CProjectile* GetEntityAsProjectile(const CEntity* e) { return GetEntityAsProjectile(const_cast<CEntity*>(e)); }

void CProjectile::ApplyGravity() {
    // Unlike other physical entities, projectiles do not look for ground.
    if ((m_nPhysicsFlagsA & kPfaGravity) == 0) return;
    // The time scale is the one HandleAccelerateAfterApex sets, so a scale of 2 makes the fall
    // build up twice as fast.
    m_vecMoveSpeed.z -= GetGravityForce() * CTimer::ms_fTimeStep * m_fTimeScale;
}

void CProjectile::SetIsStatic(bool on) {
    const ProjectileRecord* info = GetInfo();
    if (on && info != nullptr && info->m_bFrisbee && m_matrix != nullptr) {
        // A disc comes to rest lying flat.
        m_matrix->up = CVector(0.0f, 0.0f, 1.0f);
        // Right must be rebuilt before forward, which is made from it; this keeps the heading. A
        // forward of (0, 0.8, 0.6) gives right (0.8, 0, 0) and then forward (0, 0.8, 0), shortened
        // until the matrix is made orthogonal again.
        m_matrix->right = CrossProduct(m_matrix->forward, m_matrix->up);
        m_matrix->forward = CrossProduct(m_matrix->up, m_matrix->right);
        MatrixReorthogonalize();
    }
    CObject::SetIsStatic(on);
}

void CProjectile::Render() {
    if (GetFlag(kEfNotRendered)) return;
    CQvlLights::LightsUpload(3);
    CEntity::Render();
}

// Empties the collision list and the contact flags of the last step. Without this the disc would
// keep old entities listed, and CPhysical's report would drop new contacts with them as repeats.
void CProjectile::DoOldPrep() {
    m_nPhysicsFlagsA &= static_cast<uint8_t>(~kPfaSkipGroundProbe);
    SetFlag(kEfControlled4, false);
    SetFlag(kEfShifted, false);
    SetFlag(kEfControlled9, false);
    SetFlag(kEfHitFixed, false);
    m_nNumCollisionRecords = 0;
    SetFlag(kEfCollidedThisFrame, false);
    FlushDamagedPieceRecord();
}

void CProjectile::ProcessControl() {
    // A held projectile skips its whole control until a collision report clears the flag.
    if (GetFlag(kEfHoldUntilHit)) return;
    const int bank = GameAudio().WeaponBankIndex(m_nModelIndex);
    if (bank >= 0) {
        const int holdMs = m_nModelIndex == MI_WEAPON_FOOTBALL_BOMB ? kFootballBombBankHoldMs : kBankHoldMs;
        GameAudio().TimedBankLoad(bank, holdMs, false);
    }

    ProjectileRecord* info = GetInfo();
    const ProjectileButes* butes = info != nullptr ? info->m_pButes : nullptr;
    const char* flyBy = butes != nullptr ? FlyBySound(*butes) : nullptr;
    const CEntity* player = GetPedAsEntity(FindPlayerPed());
    // The played flag limits the sound to once per projectile, and an empty name means there is
    // none.
    if (flyBy != nullptr && flyBy[0] != '\0' && (m_nProjectileFlags & kFlyByPlayed) == 0 && player != nullptr) {
        CVector r = player->GetPosition() - GetPosition();
        r.z += kHeadHeight;
        const float distance = r.Magnitude();
        if (distance * distance <= kFlyByRangeSqr) {
            CVector d = m_vecMoveSpeed;
            d.Normalize();
            // Guards the division when the projectile is exactly at the head.
            const CVector along = distance > 0.0f ? r / distance : CVector(0.0f, 0.0f, 0.0f);
            // The point of the flight line nearest the player's head.
            const CVector at = GetPosition() + d * (DotProduct(d, along) * distance);
            GameAudio().PlaySound(zipHashFile::Hash(flyBy), &at, kFlyByVolumeTable, false);
            m_nProjectileFlags |= kFlyByPlayed;
        }
    }

    // The order decides when a record fits several cases: the disc comes first, then the rocket,
    // then the apex rule.
    if (info != nullptr && info->m_bFrisbee) {
        if (m_pQvlObject != nullptr) {
            DoOldPrep();
            HandleFrisbee();
        }
    } else if (info != nullptr && info->m_nRocketTime != 0) {
        CObject::ProcessControl();
        HandleRocket();
    } else if (butes != nullptr && AcceleratesAfterApex(*butes)) {
        CObject::ProcessControl();
        HandleAccelerateAfterApex();
    } else {
        ProjectileTriggers().ProjectileTriggerEvents(this);
        CObject::ProcessControl();
    }
}

// Thrust is full up to the ramp time and then fades evenly to nothing at the end of the rocket
// time. With 2000 ms and a fraction of 0.25 the ramp ends at 500 ms; at 1250 ms k is 750 / 1500 =
// 0.5, so half the thrust is left.
void CProjectile::HandleRocket() {
    const ProjectileRecord* info = GetInfo();
    if (info == nullptr || info->m_nRocketTime <= 0 || info->m_pButes == nullptr) return;
    const uint32_t lifetime = static_cast<uint32_t>(info->m_nRocketTime);
    // Wraps like the clock it reads.
    const uint32_t elapsed = CTimer::m_snTimeInMilliseconds - info->m_nLaunchTime;
    if (elapsed >= lifetime) return;
    const ProjectileButes& butes = *info->m_pButes;
    const float fraction = std::clamp(RocketFullThrustFraction(butes), 0.0f, 1.0f);
    const uint32_t ramp = static_cast<uint32_t>(std::trunc(static_cast<float>(lifetime) * fraction));
    float k = 0.0f;
    if (elapsed > ramp) {
        // The divisor cannot be zero: elapsed is above ramp and below lifetime here.
        k = std::min(static_cast<float>(elapsed - ramp) / static_cast<float>(lifetime - ramp), 1.0f);
    }
    if (k >= 1.0f) return;
    const float step = CTimer::ms_fTimeStep;
    // The rocket speeds up along its flight and is held up against gravity.
    m_vecMoveSpeed += m_vecMoveSpeed * ((1.0f - k) * RocketThrust(butes) * step);
    m_vecMoveSpeed.z += (1.0f - k) * step * RocketLift(butes);
}

void CProjectile::HandleAccelerateAfterApex() {
    const ProjectileRecord* info = GetInfo();
    const ProjectileButes* butes = info != nullptr ? info->m_pButes : nullptr;
    // The scale returns to 1 whenever the fall is slower than 0.1, which is 5 metres per second.
    m_fTimeScale = butes != nullptr && m_vecMoveSpeed.z < kApexFallSpeed ? AfterApexTimeScale(*butes) : 1.0f;
}

// Works out the disc's new velocity from lift, damping, gravity and drag. The speed scale divides
// the velocity and multiplies the time step: at a scale of 2, a speed of 0.4 becomes 20 and then
// 10 metres per second, and the last line turns 10 back into 0.4.
void CProjectile::HandleFrisbee() {
    const DiscTuning b = Disc();
    CVector v = m_vecMoveSpeed * kUnitsPerSecond;
    const float t = std::min(CTimer::ms_fTimeStep / kUnitsPerSecond, kMaxFlightStep) * b.speedScale;
    // A scale of zero would divide by zero; the disc simply stops instead.
    if (b.speedScale == 0.0f) {
        v = CVector(0.0f, 0.0f, 0.0f);
    } else {
        v = v / b.speedScale;
    }
    if (!GetFlag(kEfHoldUntilHit)) {
        const CVector up = m_matrix != nullptr ? m_matrix->up : CVector(0.0f, 0.0f, 1.0f);
        // Splits the velocity into the part along the disc's axis, which is damped, and the part
        // across it, which gives lift.
        const float vn = DotProduct(v, up);
        const float vt = (v - up * vn).Magnitude();
        float c = b.baseLift;
        // Lift grows with the speed across the disc.
        if (vt > 0.00001f && b.referenceSpeed != 0.0f) c += 0.5f * std::log10(1.0f + 100.0f * vt / b.referenceSpeed);
        c = std::min(c, b.maxLift);
        // Lift is measured in units of gravity: for a level disc a coefficient of 1 just cancels
        // the gravity added on the next line, and more makes it climb.
        const CVector a = up * (c * -b.gravity) - up * (vn * b.normalDamping);
        v.z += t * b.gravity;
        v += a * t;
        v += -v * b.airDrag * t;
    } else {
        v.z = 0.0f;
        if (CVector(v.x, v.y, 0.0f).Magnitude() < kDiscStopSpeed) SetFlag(EF_USES_COLLISION, false);
        v += -v * b.groundFriction * t;
    }
    MatrixReorthogonalize();
    UpdateQvlMatrix();
    m_vecMoveSpeed = v * (0.02f * b.speedScale);
}

void CProjectile::ProcessShift(bool b) {
    if ((m_nModelIndex == MI_WEAPON_TPROLL || m_nModelIndex == MI_WEAPON_POOBAG) && m_nModelIndex != -1 &&
        (GetFlag(EF_STATIC) || GetFlag(kEfFixed) || GetFlag(kEfHoldUntilHit))) {
        GameEffects().AddMarker(GetPosition(), m_nModelIndex, this);
    }
    ProjectileRecord* info = GetInfo();
    if (info != nullptr && info->m_bAltFire && info->m_bLanded) ProcessLandedAltFireCollision(info);
    CObject::ProcessShift(b);
}

// Hits each ped close to the first sphere of the collision model. Nothing remembers a ped between
// calls, so one who stays in reach is hit again on the next shift.
void CProjectile::ProcessLandedAltFireCollision(ProjectileRecord* info) {
    const CColModel* model = GetColModel();
    if (info == nullptr || model == nullptr || model->m_pColData == nullptr || model->m_pColData->m_numSpheres == 0) {
        return;
    }
    const CColSphere& sphere = model->m_pColData->m_pSpheres[0];
    CMatrix m;
    GetTransform(&m);
    const CVector c = Multiply4x3(m, sphere.m_center);
    // The sphere keeps its radius in the fourth component of its centre.
    const float r = sphere.m_center.w;
    // With a ped radius of 0.35 and a sphere radius of 0.1 the reach is 0.231 + 0.1 = 0.331.
    const float reach = 0.66f * CTempColModels::ms_PedSphereRadius + r;
    CPed* owner = GetEntityAsPed(info->m_pOwner);
    int x0 = 0, y0 = 0, x1 = 0, y1 = 0;
    CWorld::GetSectorRange(GetBoundRect(), x0, y0, x1, y1);
    // A ped filed in several of the sectors is stepped on once.
    CWorld::AdvanceCurrentScanCode();
    for (int y = y0; y <= y1; ++y) {
        for (int x = x0; x <= x1; ++x) {
            CPtrList& peds = CWorld::GetSector(x, y)->m_lists[3];
            CPtrNode* next = nullptr;
            for (CPtrNode* node = peds.GetFirst(); node != nullptr; node = next) {
                // The next node is read first, because the hit reaction may take the ped out of
                // this list.
                next = node->GetNextPtr();
                CEntity* ped = node->GetEntity();
                if (ped == nullptr || ped->m_nScanCode == CWorld::ms_nCurrentScanCode) continue;
                // Marked before the distance test, so a ped out of reach is not measured again in
                // the next sector either.
                ped->m_nScanCode = CWorld::ms_nCurrentScanCode;
                const CVector d = ped->GetPosition() - c;
                // The height limit is tighter than the reach: a radius of 0.1 allows 0.11 up or
                // down.
                if (!(d.Magnitude() < reach) || !(std::fabs(d.z) < 1.1f * r)) continue;
                ped->PlayHitReaction(info->m_fDamage, m_fHitForce, owner, info->m_weaponType, nullptr, nullptr,
                                     nullptr, false, nullptr, false, 0.0f, 0.0f, false, false, false, -1, 0.0f,
                                     kCollisionLandedProjectile);
            }
        }
    }
}
