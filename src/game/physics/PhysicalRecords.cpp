// The collision report of the physical step: each contact is told to both
// sides, and the gameplay consequences of a hit start here. The entities
// react through their own virtuals; sounds, effects and statistics go
// through the services game/core offers.
#include <cmath>

#include "base/Timer.h"
#include "base/Trace.h"
#include "game/tuning/ObjectButes.h"
#include "game/collision/ColModel.h"
#include "game/core/GameAudio.h"
#include "game/core/GameEffects.h"
#include "game/core/StatsSink.h"
#include "game/core/ModelIndices.h"
#include "game/physics/Physical.h"
#include "game/physics/Projectile.h"
#include "game/streaming/ModelInfo.h"

namespace {

// A projectile hit on its owner is ignored this long after the launch.
constexpr uint32_t kOwnHitGraceMs = 200;
// One unit is added under this index per projectile at most, because G_AddCollisionRecord checks
// HasScoredHit before it adds.
constexpr int kStatProjectileHits = 108;
// A normal z of 0.3 belongs to a face about 72.5 degrees from level; steeper faces count as walls.
constexpr float kWallNormalZ = 0.3f;
// An id with this value means the tuning names no decal for that kind of face.
constexpr uint16_t kNoDecal = 0xFFFF;
// Speed squared below which a projectile rests on a floor; the dodgeball
// rolls on far longer.
constexpr float kRestSpeedSqr = 0.0001f;
// These are squares: the ordinary limit is a speed of 0.01, the dodgeball's 0.00001.
constexpr float kDodgeballRestSpeedSqr = 1e-10f;
// A normal z of 0.8 is a slope of about 37 degrees; on steeper ground a slow projectile is not put
// to rest.
constexpr float kFloorNormalZ = 0.8f;

// This tests the flag alone, while GetEntityAsProjectile also wants the entity to come from the
// projectile pool, so an entity can pass here and still give null there.
bool IsProjectile(const CEntity* e) { return e != nullptr && e->GetFlag(EF_PROJECTILE); }

// An entity that is flagged but not from the pool gives an empty record, so callers must check
// present before they trust the owner.
CProjectile::Record RecordOf(const CEntity* projectile) {
    const CProjectile* p = GetEntityAsProjectile(projectile);
    return p != nullptr ? p->GetRecord() : CProjectile::Record{};
}

// A projectile striking a building marks it: the wall decal on steep faces,
// the floor decal on the rest.
void LeaveDecal(const CEntity* projectile, const CProjectile::Record& record, const CColPoint* point) {
    if (point == nullptr || record.butes == nullptr) return;
    if (projectile->m_nModelIndex < MI_FIRSTWEAPON || projectile->m_nModelIndex > MI_LASTWEAPON) return;
    // The decal ids are derived from their names on first use.
    ProjectileButes& butes = *record.butes;
    butes.InitHidden();
    // The absolute value sends ceilings to the floor decal too: a normal z of -0.9 picks the floor
    // decal, 0.2 or -0.2 the wall decal.
    const uint16_t decal = std::fabs(point->m_normal.z) < kWallNormalZ ? butes.m_uWallDecal : butes.m_uFloorDecal;
    if (decal == kNoDecal) return;
    GameEffects().InsertDecal(decal, point->m_point, point->m_normal, point->m_surfaceB);
}

}  // namespace

// Filters out contacts that must not count at all, then reports the rest twice through
// G_AddCollisionRecord, once with each entity in the first role.
void CPhysical::AddCollisionRecord(CEntity* other, CColPoint* point, float angle) {
    if (other == nullptr) return;
    // The hold ends before the filters below, so even a contact that is then dropped sets the
    // other entity moving again.
    if (other->GetFlag(kEfHoldUntilHit)) other->SetFlag(kEfHoldUntilHit, false);
    if (IsProjectile(this) || IsProjectile(other)) {
        // When both are projectiles, the other one takes the projectile's role and this one the
        // target's.
        CEntity* projectile = IsProjectile(other) ? other : static_cast<CEntity*>(this);
        CEntity* target = projectile == other ? static_cast<CEntity*>(this) : other;
        if (GetEntityAsPed(target) != nullptr) {
            // The player is never struck by a projectile of its own.
            const CProjectile::Record record = RecordOf(projectile);
            // This holds for the whole flight, unlike the short grace after launch that
            // G_AddCollisionRecord gives other throwers.
            if (target->IsPlayerPed() && record.present && record.owner == target) return;
            // A projectile lying slowly at a ped's feet is no hit.
            const CPhysical* p = GetEntityAsPhysical(projectile);
            // Together the constants ask for less than about 0.685 above the ped's position: at
            // 0.6 a slow projectile is ignored, at 0.7 it still hits.
            if (p != nullptr && projectile->GetPosition().z - target->GetPosition().z - 0.184794f < 0.5f &&
                p->m_vecMoveSpeed.Magnitude() < 0.1f) {
                return;
            }
        }
    }
    G_AddCollisionRecord(other, this, point, angle);
    G_AddCollisionRecord(this, other, point, angle);
}

// Handles one side of a contact: a is the entity whose report this is, b what it met. The strike
// on b comes first, then the projectile's own bounce and rest, then the collision list, and last
// the effects on objects, props and lights and the statistics.
void CPhysical::G_AddCollisionRecord(CEntity* a, CEntity* b, CColPoint* point, float angle) {
    if (a == nullptr || b == nullptr) return;
    a->SetFlag(kEfCollidedThisFrame, true);
    CProjectile* projectile = GetEntityAsProjectile(a);
    // The record is copied once, so the sections after CollideWith still use the owner and damage
    // read here.
    const CProjectile::Record record = projectile != nullptr ? projectile->GetRecord() : CProjectile::Record{};
    CPed* owner = record.present ? GetEntityAsPed(record.owner) : nullptr;
    bool struckSkippedAsBounced = false;

    if (a->GetType() == ENTITY_TYPE_VEHICLE) {
        static_cast<CPhysical*>(a)->m_nLastCollisionTime = CTimer::m_snTimeInMilliseconds;
    } else if ((b->GetType() == ENTITY_TYPE_PED || b->GetType() == ENTITY_TYPE_VEHICLE) && projectile != nullptr) {
        // Only a projectile that has touched nothing yet hurts peds and vehicles; the rubber ball
        // does so on each bounce.
        if (projectile->m_nBounceCount == 0 || a->m_nModelIndex == MI_WEAPON_RUBBERBALL) {
            if (GetEntityAsPed(b) != nullptr) {
                // A thrower is not struck by what it just let go of.
                if (record.present && record.owner == b &&
                    CTimer::m_snTimeInMilliseconds - record.launchTime < kOwnHitGraceMs) {
                    // Leaving here also skips the bounce count, so the projectile can still strike
                    // its thrower later. Launched at 1000 ms, a contact at 1150 is dropped and one
                    // at 1200 counts.
                    return;
                }
                const ProjectileButes* butes = record.butes;
                b->ReactToHit(record.damage, projectile->m_fHitForce, owner, record.weapon, point,
                              point != nullptr ? point->m_pieceB : 0, angle, static_cast<CollisionType>(2),
                              butes != nullptr ? butes->m_fHitReactionA : 0.0f, butes != nullptr ? butes->m_fHitReactionB : 0.0f);
            } else if (GetEntityAsVehicle(b) != nullptr) {
                ProjectileStrike strike;
                strike.projectile = a;
                strike.ownerEntity = record.owner;
                strike.owner = owner;
                strike.damage = record.damage;
                strike.weapon = record.weapon;
                strike.force = projectile->m_fHitForce;
                strike.point = point;
                b->StruckByProjectile(strike);
            }
        } else {
            struckSkippedAsBounced = true;
        }
    }

    if (b->GetType() == ENTITY_TYPE_BUILDING || b->GetFlag(EF_STATIC) || b->GetFlag(EF_FIXED)) {
        a->SetFlag(kEfHitFixed, true);
    }

    if (projectile != nullptr) {
        // The limit of 0.03 is 1.5 metres per second. A touch that was too late to strike is
        // passed on as soft, however fast it is.
        const bool hard = projectile->m_vecMoveSpeed.Magnitude() >= 0.03f && !struckSkippedAsBounced;
        // Must stay after the strike test above, which needs to see 0 on the first contact. Walls
        // and ground count as well, so a ricochet no longer hurts.
        ++projectile->m_nBounceCount;
        projectile->CollideWith(b, point, hard);
        CEntity* struck = point != nullptr ? point->m_pEntity.Get() : nullptr;
        // A projectile does not come to rest on a ped or on another projectile, since either may
        // move away from under it.
        const bool onBody = struck != nullptr && (struck->GetType() == ENTITY_TYPE_PED || IsProjectile(struck));
        const float rest = projectile->m_nObjectType == CObject::kTypeDodgeball ? kDodgeballRestSpeedSqr
                                                                                : kRestSpeedSqr;
        if (!onBody && point != nullptr && point->m_normal.z > kFloorNormalZ &&
            projectile->m_vecMoveSpeed.MagnitudeSqr() < rest) {
            projectile->m_nStaticFrames = kMaxStaticFrames;
            projectile->m_vecMoveSpeed = CVector(0.0f, 0.0f, 0.0f);
            projectile->m_vecTurnSpeed = CVector(0.0f, 0.0f, 0.0f);
            // The call is virtual, so a disc is also laid flat by CProjectile.
            projectile->SetIsStatic(true);
        }
    }

    if (a->GetFlag(EF_PHYSICAL) && a->GetFlag(kEfRecordsCollisions)) {
        a->NoteTouched(b);
        b->NoteTouched(a);
        CPhysical* pa = GetEntityAsPhysical(a);
        if (pa != nullptr) {
            for (int i = 0; i < pa->m_nNumCollisionRecords; ++i) {
                // A repeat contact ends the whole report, so the damage, light and statistics
                // parts below run once per listed entity until the list is emptied. With a full
                // list, b is not stored and repeats run through.
                if (pa->m_aCollisionRecords[i] == b) return;
            }
            if (pa->m_nNumCollisionRecords < kMaxCollisionRecords) {
                pa->m_aCollisionRecords[pa->m_nNumCollisionRecords++] = b;
            }
        }
    }

    if (b->GetType() == ENTITY_TYPE_OBJECT) {
        if (projectile != nullptr) {
            b->ReactToHit(record.damage, 0.0f, owner, a->m_nModelIndex, point, 0, 0.0f, COLLISION_TYPE_NONE);
        } else {
            a->GrindInto(b, point);
        }
    }

    if (b->GetType() == ENTITY_TYPE_PROPANIM) {
        const float damage = projectile != nullptr ? record.damage : 0.0f;
        CPed* attacker = projectile != nullptr ? projectile->GetPedWhoFiredIt() : nullptr;
        // A projectile without damage is treated like any other body and grinds against the prop,
        // unless the prop is a door.
        if (damage > 0.0f) {
            b->ReactToHit(damage, 0.0f, attacker, a->m_nModelIndex, point, 0, 0.0f, COLLISION_TYPE_NONE);
        } else {
            const CBaseModelInfo* model = CModelInfo::GetModelInfo(b->m_nModelIndex);
            if (model == nullptr || !CPAnimModelInfo::IsDoor(*model)) a->GrindInto(b, point);
        }
    }

    if (b->GetType() == ENTITY_TYPE_BUILDING) {
        if (projectile != nullptr) LeaveDecal(a, record, point);
        // The broken flag, set by PlayShutterLightEffect, keeps a light from shattering twice; a
        // ped walking into one leaves it whole.
        if (b->IsBreakableLight() && !b->GetFlag(EF_BROKEN_LIGHT) && a->GetType() != ENTITY_TYPE_PED) {
            PlayShutterLightEffect(b);
        }
    }

    if (projectile != nullptr && !projectile->HasScoredHit() && record.present) {
        const int t = b->GetType();
        // A non-null owner also proves that record.owner is set, which the player test needs.
        if (owner != nullptr && record.owner->IsPlayerPed() &&
            (t == ENTITY_TYPE_VEHICLE || t == ENTITY_TYPE_PED || t == ENTITY_TYPE_OBJECT || t == ENTITY_TYPE_PROPANIM)) {
            projectile->SetScoredHit();
            StatsSink().AddToStat(kStatProjectileHits, 1);
        }
    }
}

// Sends a shatter effect to the world position of each 2d effect of the model, then plays one
// sound. The light is marked broken even when its model is not found.
void CPhysical::PlayShutterLightEffect(CEntity* light) {
    if (light == nullptr) return;
    if (const CBaseModelInfo* model = CModelInfo::GetModelInfo(light->m_nModelIndex)) {
        CMatrix m;
        light->GetTransform(&m);
        for (const C2dEffect* effect = model->GetFirst2dEffect(); effect != nullptr; effect = effect->Next()) {
            GameEffects().LightShatterAt(Multiply4x3(m, effect->m_pos));
        }
    }
    GameAudio().PlayLightBreak(light->GetPosition());
    light->SetFlag(EF_BROKEN_LIGHT, true);
}
