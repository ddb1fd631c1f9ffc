// What an explosion does to the entities around it: damage scaled by
// distance, a push for physical entities, and waking resting ones.
#include <algorithm>
#include <cmath>
#include <vector>

#include "base/Matrix.h"
#include "game/peds/Ped.h"
#include "game/vehicles/Vehicle.h"
#include "game/collision/ColModel.h"
#include "game/collision/Collision.h"
#include "game/world/Entity.h"
#include "game/core/ModelIndices.h"
#include "game/world/World.h"
#include "game/world/WorldWalk.h"

namespace {

constexpr int kDamageCodeExplosion = -4;
constexpr CollisionType kCollisionExplosion = static_cast<CollisionType>(4);

// Whether an entity flagged physical has a physical part: only the classes
// that have one answer so, whatever flag data sets on another class.
bool IsPhysical(const CEntity* e) { return e->GetFlag(EF_PHYSICAL) && e->IsPhysical(); }

bool IsLivingHuman(const CPed* ped) {
    return ped->m_nModelIndex != MI_RATPED && !ped->IsDog() && !ped->m_bIsDead;
}

struct Blast {
    int weapon;
    CVector centre;
    float radius, fullRadius, push, damage;
    CEntity* source;
};

// The nearest attack sphere of the ped the blast reaches and can see:
// false when there is none.
bool FindHitSphere(const Blast& b, CPed* ped, float& distance, int& piece, CVector& direction) {
    bool found = false;
    for (int i = 0; i < CPed::kNumAttackSpheres; ++i) {
        CVector centre;
        float r = 0.0f;
        if (!ped->GetAttackSphere(i, &centre, &r)) continue;
        const float d = (centre - b.centre).Magnitude();
        if (d > b.radius + r || (found && d >= distance)) continue;
        CColPoint point;
        CEntity* blocker = nullptr;
        if (CWorld::ProcessLineOfSight(b.centre, centre, point, blocker,
                                       CWorld::QUERY_BUILDINGS | CWorld::QUERY_VEHICLES)) {
            continue;
        }
        found = true;
        distance = d;
        piece = i;
        direction = centre - b.centre;
    }
    return found;
}

// One entity of the vehicles, peds or objects lists; true when it was a
// living human ped.
bool ExplodeEntity(const Blast& b, CEntity* e) {
    CPed* ped = GetEntityAsPed(e);
    const bool physical = IsPhysical(e);
    float distance = 0.0f;
    int piece = -1;
    CVector direction;
    CVector applyAt = e->GetPosition();
    if (ped != nullptr && physical) {
        if (ped->m_nExplosionExempt != 0) return false;
        if ((ped->GetBoundCentre() - b.centre).Magnitude() > b.radius + ped->GetBoundRadius()) return false;
        if (!FindHitSphere(b, ped, distance, piece, direction)) return false;
        applyAt.z += 0.6f * ped->GetHeight();
    } else {
        const CColModel* model = e->GetColModel();
        if (model == nullptr) return false;
        CMatrix m;
        e->GetTransform(&m);
        CSphere local;
        local.Set(b.radius, Multiply4x3(Invert(m), b.centre));
        if (!CCollision::TestSphereBox(local, model->m_boundingBox.m_min, model->m_boundingBox.m_max)) return false;
        if (!physical) {
            e->PlayHitReaction(b.damage, 0.0f, nullptr, b.weapon, nullptr, nullptr, nullptr, false, nullptr, false,
                               0.0f, 0.0f, false, true, false, -1, 0.0f, COLLISION_TYPE_NONE);
            return false;
        }
        // Pushed away from the blast, through the centre of its bounds.
        const CVector boundCentre = e->GetBoundCentre();
        distance = (boundCentre - b.centre).Magnitude();
        direction = boundCentre - b.centre;
    }
    // Damage falls to nothing at the edge of the reach and is never negative
    // for an entity whose box reaches in while its centre lies outside.
    const float fraction = std::clamp(2.0f * (b.radius - distance) / b.radius, 0.0f, 1.0f);

    if (e->GetFlag(10)) return false;
    if (ped != nullptr && ped->m_pMyVehicle != nullptr && ped->m_pMyVehicle->m_vehicleType == 0) return false;

    const bool isObject = e->GetType() == ENTITY_TYPE_OBJECT;
    if (e->GetFlag(EF_STATIC) || e->GetFlag(EF_FIXED)) {
        if (isObject) {
            e->PlayHitReaction(b.damage * fraction, 0.0f, nullptr, b.weapon, nullptr, nullptr, nullptr, false, nullptr,
                               false, 0.0f, 0.0f, false, true, false, -1, 0.0f, COLLISION_TYPE_NONE);
        } else {
            e->SetIsStatic(false);
            e->AddToMovingList();
        }
        if (e->GetFlag(EF_STATIC) || e->GetFlag(EF_FIXED)) return false;
    }

    float scale = 1.0f;
    if (distance >= b.fullRadius) {
        scale = b.radius > b.fullRadius
                    ? std::clamp(1.0f - (distance - b.fullRadius) / (b.radius - b.fullRadius), 0.0f, 1.0f)
                    : 0.0f;
    }
    direction.Normalize();
    CVector force = direction * (scale * b.push * (e->GetMass() / 1000.0f));
    force.z = std::max(force.z, 0.0f);
    if (ped != nullptr && ped == FindPlayerPed()) force.z = std::min(force.z, 1.0f);
    e->ApplyMoveForce(force);
    if (!e->GetFlag(5)) {
        const float r = e->GetBoundRadius();
        e->ApplyTurnForce(force, CVector(0.0f, 0.0f, std::clamp(b.centre.z - applyAt.z, -r, r)));
    }

    switch (e->GetType()) {
    case ENTITY_TYPE_VEHICLE:
        static_cast<CVehicle*>(e)->InflictDamage(b.source, kDamageCodeExplosion, b.damage * fraction * 0.2f,
                                                 b.centre, nullptr, true);
        return false;
    case ENTITY_TYPE_PED:
        ped->PlayHitReaction(b.damage * scale, 0.0f, GetEntityAsPed(b.source), b.weapon, nullptr, nullptr, nullptr,
                             false, nullptr, true, 0.0f, 0.0f, false, true, false, piece, 0.0f, kCollisionExplosion);
        return IsLivingHuman(ped);
    default:
        e->PlayHitReaction(b.damage * fraction, 0.0f, nullptr, b.weapon, nullptr, nullptr, nullptr, false, nullptr,
                           false, 0.0f, 0.0f, false, true, false, -1, 0.0f, COLLISION_TYPE_NONE);
        return false;
    }
}

}  // namespace

bool CWorld::TriggerExplosion(int weapon, const CVector& centre, float radius, float fullRadius, float push,
                              float damage, CEntity* source, bool includeSource) {
    if (!(radius > 0.0f)) return false;
    const bool hitsVehiclesAndObjects =
        weapon != MI_WEAPON_STINKBOMB && weapon != MI_FIREINV && weapon != MI_WEAPON_MARBLES;
    // The entities in reach are gathered first, each once however many
    // sectors hold it, and hit afterwards: a hit reaction and the ped's
    // sight test are queries of their own.
    std::vector<CEntity*> targets;
    const CWorldScan scan;
    world_walk::ForEachSectorOfSquare(centre, radius, [&](CSector& sector) {
        for (int list : {world_walk::kVehicles, world_walk::kPeds, world_walk::kObjects}) {
            if (list != world_walk::kPeds && !hitsVehiclesAndObjects) continue;
            for (CPtrNode* n = sector.m_lists[list].GetFirst(); n != nullptr; n = n->GetNextPtr()) {
                CEntity* e = n->GetEntity();
                if (e == nullptr || !e->GetUsesCollision() || (e == source && !includeSource)) continue;
                if (scan.Visit(e)) targets.push_back(e);
            }
        }
        return true;
    });
    const Blast blast{weapon, centre, radius, fullRadius, push, damage, source};
    bool hitHuman = false;
    for (CEntity* e : targets) {
        // A reaction may have destroyed one of the others.
        if (CEntity::IsEntityPointerValid(e)) hitHuman |= ExplodeEntity(blast, e);
    }
    return hitHuman;
}
