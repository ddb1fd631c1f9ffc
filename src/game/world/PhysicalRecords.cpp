// The collision report of the physical step: each contact is told to both
// sides, and the gameplay consequences of a hit start here.
#include <cmath>

#include "base/Timer.h"
#include "base/Trace.h"
#include "game/tuning/ObjectButes.h"
#include "game/audio/SfxAudioManager.h"
#include "game/effects/EffectManager.h"
#include "game/effects/GlobalEffects.h"
#include "game/peds/Ped.h"
#include "game/progress/Stats.h"
#include "game/streaming/ModelInfo.h"
#include "game/vehicles/Automobile.h"
#include "game/vehicles/Vehicle.h"
#include "game/visuals/DecalManager.h"
#include "game/visuals/WindowGlowManager.h"
#include "game/weapons/ProjectileInfo.h"
#include "game/collision/ColModel.h"
#include "game/core/ModelIndices.h"
#include "game/world/Physical.h"
#include "game/world/Projectile.h"

namespace {

// A projectile hit on its owner is ignored this long after the launch.
constexpr uint32_t kOwnHitGraceMs = 200;
constexpr int kStatProjectileHits = 108;
// Compared with the size of a unit normal's z: below 0.3 the surface is tilted more than about 72
// degrees from level.
constexpr float kWallNormalZ = 0.3f;
constexpr uint16_t kNoDecal = 0xFFFF;
// Speed squared below which a projectile rests on a floor; the dodgeball
// rolls on far longer.
constexpr float kRestSpeedSqr = 0.0001f;
// Both limits are squares, which saves a root: 0.0001 stands for a speed of 0.01, and 1e-10 for
// 0.00001.
constexpr float kDodgeballRestSpeedSqr = 1e-10f;
// For a unit normal this accepts surfaces tilted less than about 37 degrees, facing upwards.
constexpr float kFloorNormalZ = 0.8f;

bool IsProjectile(const CEntity* e) { return e != nullptr && e->GetFlag(EF_PROJECTILE); }

// Null for an entity that is not a projectile, and possibly for one whose info is gone, so callers
// test the result.
CProjectileInfo* InfoOf(const CEntity* projectile) {
    const CProjectile* p = GetEntityAsProjectile(projectile);
    return p != nullptr ? p->GetInfo() : nullptr;
}

// Gathers the long PlayHitReaction call in one place. Without a contact point, the target gets
// null for both the position and the normal.
void HitReaction(CEntity* target, float damage, float force, CPed* attacker, int weapon, CColPoint* point, int piece,
                 float angle, CollisionType type, float reactionA = 0.0f, float reactionB = 0.0f) {
    target->PlayHitReaction(damage, force, attacker, weapon, point != nullptr ? &point->m_point : nullptr,
                            point != nullptr ? &point->m_normal : nullptr, nullptr, false, nullptr, false, reactionA,
                            reactionB, false, false, false, piece, angle, type);
}

// A projectile striking a building marks it: the wall decal on steep faces,
// the floor decal on the rest.
void LeaveDecal(const CEntity* projectile, const CProjectileInfo* info, const CColPoint* point) {
    if (point == nullptr || info == nullptr || info->m_pButes == nullptr) return;
    // Projectiles whose model lies outside the loaded weapon range leave no mark.
    if (projectile->m_nModelIndex < MI_FIRSTWEAPON || projectile->m_nModelIndex > MI_LASTWEAPON) return;
    // The decal ids are derived from their names on first use.
    ProjectileButes& butes = *info->m_pButes;
    butes.InitHidden();
    // The sign of z is dropped, so a ceiling with z at -1 takes the floor decal just as a floor
    // does; a z of 0.1 or -0.1 takes the wall decal.
    const uint16_t decal = std::fabs(point->m_normal.z) < kWallNormalZ ? butes.m_uWallDecal : butes.m_uFloorDecal;
    if (decal == kNoDecal) return;
    DecalManager::InsertDecal(decal, point->m_point, point->m_normal, point->m_surfaceB);
}

// A vehicle's collision damage reaching an object or prop: the mower's
// blades grind what they break.
void VehicleGrind(CEntity* vehicleEntity, CEntity* target, CColPoint* point) {
    // Callers pass whatever did the striking; anything but a vehicle ends here without effect.
    CVehicle* vehicle = GetEntityAsVehicle(vehicleEntity);
    if (vehicle == nullptr) return;
    const float points = vehicle->GetCollisionDamagePoints();
    // Written as a negated comparison so that a NaN is turned away too.
    if (!(points > 0.5f)) return;
    // The damage has to be dealt before the test below, so that a target broken by this very hit
    // gets the grinding sound.
    HitReaction(target, points, 0.0f, vehicle->m_pDriver, -1, point, 0, 0.0f, COLLISION_TYPE_NONE);
    if (vehicle->m_nVehicleClass == 6 && target->IsDestroyed()) {
        cSfxAudioManager::PlaySound(cSfxAudioManager::ConvertFromString("MowerGrind"), vehicleEntity->GetPosition());
    }
}

}  // namespace

// Filters out contacts that should not count, then reports the rest once for each side. A return
// from the filters leaves both sides without a record.
void CPhysical::AddCollisionRecord(CEntity* other, CColPoint* point, float angle) {
    if (other == nullptr) return;
    // Cleared ahead of the filters, so even a contact that is then ignored releases the held
    // entity.
    if (other->GetFlag(kEfHoldUntilHit)) other->SetFlag(kEfHoldUntilHit, false);
    if (IsProjectile(this) || IsProjectile(other)) {
        // When both sides are projectiles, the other one is taken as the projectile and this one
        // as its target.
        CEntity* projectile = IsProjectile(other) ? other : static_cast<CEntity*>(this);
        CEntity* target = projectile == other ? static_cast<CEntity*>(this) : other;
        if (CPed* ped = GetEntityAsPed(target)) {
            // The player is never struck by a projectile of its own.
            const CProjectileInfo* info = InfoOf(projectile);
            if (ped->IsPlayer() && info != nullptr && info->m_pOwner == ped) return;
            // A projectile lying slowly at a ped's feet is no hit.
            const CPhysical* p = GetEntityAsPhysical(projectile);
            // Both conditions must hold: the projectile is less than 0.684794 above the ped's
            // position, or below it, and it moves slower than 0.1.
            if (p != nullptr && projectile->GetPosition().z - target->GetPosition().z - 0.184794f < 0.5f &&
                p->m_vecMoveSpeed.Magnitude() < 0.1f) {
                return;
            }
        }
    }
    // The order matters because the first call can change speeds, flags and damage that the second
    // one then sees.
    G_AddCollisionRecord(other, this, point, angle);
    G_AddCollisionRecord(this, other, point, angle);
}

// Handles one direction of a contact: a is the side doing the striking and b the side struck.
// Projectile effects run only when a is the projectile, so of the two calls for a contact, the one
// with the sides swapped does not hurt the target again.
void CPhysical::G_AddCollisionRecord(CEntity* a, CEntity* b, CColPoint* point, float angle) {
    if (a == nullptr || b == nullptr) return;
    a->SetFlag(kEfCollidedThisFrame, true);
    CProjectile* projectile = GetEntityAsProjectile(a);
    const int record = projectile != nullptr ? projectile->m_nInfoIndex : -1;
    // The info may be null even for a projectile; the steps below then fall back on no owner, no
    // damage and weapon -1.
    const CProjectileInfo* info = projectile != nullptr ? projectile->GetInfo() : nullptr;
    // Set when a projectile that has already touched something meets a ped or vehicle. It deals no
    // damage then, and the contact is passed on as a soft one.
    bool struckSkippedAsBounced = false;

    if (a->GetType() == ENTITY_TYPE_VEHICLE) {
        static_cast<CPhysical*>(a)->m_nLastCollisionTime = CTimer::m_snTimeInMilliseconds;
    } else if ((b->GetType() == ENTITY_TYPE_PED || b->GetType() == ENTITY_TYPE_VEHICLE) && projectile != nullptr) {
        // Only a projectile's first contact hurts a ped or vehicle, except for the rubber ball.
        // The count is raised further down, so it is still 0 here on the first contact.
        if (projectile->m_nBounceCount == 0 || a->m_nModelIndex == MI_WEAPON_RUBBERBALL) {
            CPed* owner = info != nullptr ? GetEntityAsPed(info->m_pOwner) : nullptr;
            const float damage = info != nullptr ? info->m_fDamage : 0.0f;
            const int weapon = info != nullptr ? info->m_weaponType : -1;
            if (CPed* ped = GetEntityAsPed(b)) {
                // A thrower is not struck by what it just let go of.
                if (info != nullptr && info->m_pOwner == ped &&
                    CTimer::m_snTimeInMilliseconds - info->m_nLaunchTime < kOwnHitGraceMs) {
                    return;
                }
                const ProjectileButes* butes = info != nullptr ? info->m_pButes : nullptr;
                HitReaction(ped, damage, projectile->m_fHitForce, owner, weapon, point,
                            point != nullptr ? point->m_pieceB : 0, angle, static_cast<CollisionType>(2),
                            butes != nullptr ? butes->m_fHitReactionA : 0.0f, butes != nullptr ? butes->m_fHitReactionB : 0.0f);
            } else if (CVehicle* vehicle = GetEntityAsVehicle(b)) {
                if (b->IsBike()) {
                    // A hit on a bike is passed to its driver; a bike without one takes no damage
                    // here.
                    if (vehicle->m_pDriver != nullptr) {
                        // The offset from bike to projectile is turned into a direction relative
                        // to the driver, which is handed on as the reaction's angle.
                        const CVector d = a->GetPosition() - b->GetPosition();
                        const int dir = vehicle->m_pDriver->GetLocalDirection(CVector2D(d.x, d.y));
                        HitReaction(vehicle->m_pDriver, damage, projectile->m_fHitForce, owner, weapon, point, -1,
                                    static_cast<float>(dir), COLLISION_TYPE_NONE);
                    }
                } else if (b->IsCar()) {
                    // Without a contact point the projectile's own position stands in for the
                    // place of impact.
                    vehicle->InflictDamage(info != nullptr ? info->m_pOwner : nullptr, weapon, damage,
                                           point != nullptr ? point->m_point : a->GetPosition(), point, true);
                    if (weapon == MI_WEAPON_EGG && owner != nullptr && owner->IsPlayer()) CVehicle::UpdateEggedStat();
                    // Vehicles of class 10 blow up on a damaging projectile contact whatever the
                    // amount, after the ordinary damage has been dealt.
                    if (vehicle->m_nVehicleClass == 10) static_cast<CAutomobile*>(vehicle)->BlowUpCar();
                }
            }
        } else {
            struckSkippedAsBounced = true;
        }
    }

    // Tells a that it ran into something that does not give way: a building, or an entity flagged
    // static or fixed.
    if (b->GetType() == ENTITY_TYPE_BUILDING || b->GetFlag(EF_STATIC) || b->GetFlag(EF_FIXED)) {
        a->SetFlag(kEfHitFixed, true);
    }

    if (projectile != nullptr) {
        // The speed is taken before CollideProjectile is called, which may change it. Both a speed
        // of at least 0.03 and a contact that was not skipped above are needed.
        const bool hard = projectile->m_vecMoveSpeed.Magnitude() >= 0.03f && !struckSkippedAsBounced;
        ++projectile->m_nBounceCount;
        CProjectileInfo::CollideProjectile(a, b, point, hard);
        CEntity* struck = point != nullptr ? point->m_pEntity.Get() : nullptr;
        const bool onBody = struck != nullptr && (struck->GetType() == ENTITY_TYPE_PED || IsProjectile(struck));
        const float rest = projectile->m_nObjectType == CObject::kTypeDodgeball ? kDodgeballRestSpeedSqr
                                                                                : kRestSpeedSqr;
        // Comes to rest only on a fairly level surface and not on a ped or another projectile,
        // which could move away beneath it. The speed is read again here, after the collision was
        // handled.
        if (!onBody && point != nullptr && point->m_normal.z > kFloorNormalZ &&
            projectile->m_vecMoveSpeed.MagnitudeSqr() < rest) {
            // The frame count goes straight to its limit and both speeds to zero, so the
            // projectile is at rest at once instead of waiting out the frames.
            projectile->m_nStaticFrames = kMaxStaticFrames;
            projectile->m_vecMoveSpeed = CVector(0.0f, 0.0f, 0.0f);
            projectile->m_vecTurnSpeed = CVector(0.0f, 0.0f, 0.0f);
            projectile->SetIsStatic(true);
        }
    }

    if (a->GetFlag(EF_PHYSICAL) && a->GetFlag(kEfRecordsCollisions)) {
        CPed* aPed = GetEntityAsPed(a);
        CPed* bPed = GetEntityAsPed(b);
        // Either ped learns that it has touched its target, so the check works whichever side was
        // reported as a.
        if (aPed != nullptr && aPed->GetTarget() == b) aPed->m_bTouchedTarget = true;
        if (bPed != nullptr && bPed->GetTarget() == a) bPed->m_bTouchedTarget = true;
        CPhysical* pa = GetEntityAsPhysical(a);
        if (pa != nullptr) {
            for (int i = 0; i < pa->m_nNumCollisionRecords; ++i) {
                // An entity already listed ends the whole call, not just the search, so the
                // damage, decal, light and statistic steps below do not run again for it. With a
                // full list, b goes unrecorded but those steps still run.
                if (pa->m_aCollisionRecords[i] == b) return;
            }
            if (pa->m_nNumCollisionRecords < kMaxCollisionRecords) {
                pa->m_aCollisionRecords[pa->m_nNumCollisionRecords++] = b;
            }
        }
    }

    if (b->GetType() == ENTITY_TYPE_OBJECT) {
        if (projectile != nullptr) {
            // The weapon passed is the projectile's model index, while the ped case above passes
            // the weapon type from the info.
            HitReaction(b, info != nullptr ? info->m_fDamage : 0.0f, 0.0f,
                        info != nullptr ? GetEntityAsPed(info->m_pOwner) : nullptr, a->m_nModelIndex, point, 0, 0.0f,
                        COLLISION_TYPE_NONE);
        } else {
            VehicleGrind(a, b, point);
        }
    }

    if (b->GetType() == ENTITY_TYPE_PROPANIM) {
        // Damage above zero needs a projectile with info; other contacts, including harmless
        // projectiles, take the grinding path, which acts only for vehicles.
        const float damage = projectile != nullptr && info != nullptr ? info->m_fDamage : 0.0f;
        CPed* attacker = projectile != nullptr ? CProjectileInfo::GetPedWhoFiredIt(record) : nullptr;
        if (damage > 0.0f) {
            HitReaction(b, damage, 0.0f, attacker, a->m_nModelIndex, point, 0, 0.0f, COLLISION_TYPE_NONE);
        } else {
            const CBaseModelInfo* model = CModelInfo::GetModelInfo(b->m_nModelIndex);
            // Doors are spared from grinding. A prop whose model is not found counts as no door.
            if (model == nullptr || !CPAnimModelInfo::IsDoor(*model)) VehicleGrind(a, b, point);
        }
    }

    if (b->GetType() == ENTITY_TYPE_BUILDING) {
        if (projectile != nullptr) LeaveDecal(a, info, point);
        // Peds do not break lights by touching them. The broken flag, set at the end of
        // PlayShutterLightEffect, keeps a light from shattering twice.
        if (b->IsBreakableLight() && !b->GetFlag(EF_BROKEN_LIGHT) && a->GetType() != ENTITY_TYPE_PED) {
            PlayShutterLightEffect(b);
        }
    }

    // Counts a projectile once at most, for the first qualifying thing it reaches here, and only
    // when the player owns it. Buildings do not count, so a throw that hits a wall first can still
    // score.
    if (projectile != nullptr && !projectile->HasScoredHit() && info != nullptr) {
        CPed* owner = GetEntityAsPed(info->m_pOwner);
        const int t = b->GetType();
        if (owner != nullptr && owner->IsPlayer() &&
            (t == ENTITY_TYPE_VEHICLE || t == ENTITY_TYPE_PED || t == ENTITY_TYPE_OBJECT || t == ENTITY_TYPE_PROPANIM)) {
            projectile->SetScoredHit();
            CStats::AddToInt(kStatProjectileHits, 1);
        }
    }
}

void CPhysical::PlayShutterLightEffect(CEntity* light) {
    if (light == nullptr) return;
    // Without a model there are no effect positions to shatter, but the sound and the broken flag
    // below still follow.
    if (const CBaseModelInfo* model = CModelInfo::GetModelInfo(light->m_nModelIndex)) {
        CMatrix m;
        light->GetTransform(&m);
        for (const C2dEffect* effect = model->GetFirst2dEffect(); effect != nullptr; effect = effect->Next()) {
            // Effect positions are relative to the model, so the light's transform carries them
            // into the world before the shards and the glow search use them.
            const CVector at = Multiply4x3(m, effect->m_pos);
            EffectManager::CreateEffectAt(GlobalEffects::LightShatter, at);
            WindowGlowManager::getInstance().TurnOffWindowGlowsCloseToPosition(at, 1.0f);
        }
    }
    cSfxAudioManager::PlayLightBreak(light->GetPosition());
    light->SetFlag(EF_BROKEN_LIGHT, true);
}
