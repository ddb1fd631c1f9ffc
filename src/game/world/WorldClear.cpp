// The world's maintenance: emptying it for a restart, clearing an area,
// forgetting a deleted entity, dropping placed objects onto the ground and
// switching placed entities on or off.
#include <algorithm>
#include <cmath>

#include "base/Trace.h"
#include "game/anim/CutsceneMgr.h"
#include "game/core/AiStimuli.h"
#include "game/core/Navigation.h"
#include "game/core/HudService.h"
#include "game/core/Pools.h"
#include "game/core/ProjectileTable.h"
#include "game/core/WorldWeapons.h"
#include "game/peds/Ped.h"
#include "game/peds/Population.h"
#include "game/vehicles/Vehicle.h"
#include "game/peds/AccessoryManager.h"
#include "game/collision/ColModel.h"
#include "game/world/Dummy.h"
#include "game/core/ModelIndices.h"
#include "game/world/World.h"

namespace {

// Hide gives this flag the same value as EF_USES_COLLISION, so the two change together.
constexpr int kEfCollisionSwitch8 = 8;
// LampProbePoint compares this with a world height, after the transform. A lowest sphere whose
// centre is at 100 or above is not used.
constexpr float kRepositionProbeCeiling = 100.0f;

// The size is read once and the index does not depend on the item, so a visitor may delete the
// item it is handed. Empty slots are skipped and a null pool means there is nothing to visit.
template <typename T, typename U, typename Visit>
void EachFromLast(CPool<T, U>* pool, Visit visit) {
    if (pool == nullptr) return;
    for (int i = pool->GetSize() - 1; i >= 0; --i) {
        if (T* item = pool->GetSlot(i)) visit(item);
    }
}

// Height is left out on purpose of the ped and vehicle sweeps: someone 20 units above the centre
// but 3 units aside counts as 3 away.
float DistanceXY(const CVector& a, const CVector& b) {
    const float dx = a.x - b.x, dy = a.y - b.y;
    return std::sqrt(dx * dx + dy * dy);
}

// Rotates the model-space point first and then adds the entity's position, so it works for tilted
// entities too.
CVector ToWorld(const CEntity* e, const CVector& local) {
    CMatrix m;
    e->GetTransform(&m);
    return Multiply3x3(m, local) + m.pos;
}

// Where a street lamp looks for its ground: the bottom of its one box, or
// its lowest sphere while that lies below the probe ceiling, else its
// position.
CVector LampProbePoint(const CEntity* e, const CColModel& model) {
    CVector probe = e->GetPosition();
    const CColData* data = model.m_pColData;
    if (data == nullptr) return probe;
    // Exactly one box is required. With none, or with two or more, the spheres are tried instead.
    if (data->m_numBoxes == 1) {
        const CColBox& box = data->m_pBoxes[0];
        // The middle of the box's floor, still in model space: a box from (-1, -1, 0) to (3, 1, 5)
        // gives (1, 0, 0).
        const CVector bottom(0.5f * (box.m_min.x + box.m_max.x), 0.5f * (box.m_min.y + box.m_max.y),
                             box.m_min.z);
        return ToWorld(e, bottom);
    }
    if (data->m_numSpheres > 0 && data->m_pSpheres != nullptr) {
        const CColSphere* lowest = &data->m_pSpheres[0];
        // Heights are compared in model space, and only the winner is transformed.
        for (int i = 1; i < data->m_numSpheres; ++i) {
            if (data->m_pSpheres[i].m_center.z < lowest->m_center.z) lowest = &data->m_pSpheres[i];
        }
        const CVector centre = ToWorld(e, lowest->m_center);
        if (centre.z < kRepositionProbeCeiling) probe = centre;
    }
    return probe;
}

}  // namespace

// The order matters. Temporary and mission objects go before the population converts objects to
// dummies, so the conversion does not meet them, and the pools are cleared last because the
// deletions above still walk them.
void CWorld::ClearForRestart() {
    MARROWFEN_TRACE("CWorld::ClearForRestart");
    if (CCutsceneMgr::ms_loaded) CCutsceneMgr::DeleteCutsceneData();
    HudService().TakeDownWeapons();
    ProjectileTable().RemoveAllProjectiles();
    // A null centre means the whole pool, and the radius is then not read.
    DeleteObjectsOfKind(OBJECT_KIND_TEMPORARY, nullptr, 0.0f);
    DeleteObjectsOfKind(OBJECT_KIND_MISSION, nullptr, 0.0f);
    CPopulation::ConvertAllObjectsToDummyObjects();
    AiStimuli().FlushStimuli();
    g_AccessoryManager.ClearDropped();
    CPools::ClearForRestart();
}

void CWorld::ClearExcitingStuffFromArea(const CVector& centre, float radius, unsigned char removeProjectiles) {
    EachFromLast(CPools::ms_pPedPool, [&](CPed* ped) {
        if (!ped->CanBeDeleted() || ped->m_nKeep != 0) return;
        // Written as a negated "less than", so a ped exactly on the radius stays, as does one
        // whose distance is not a number.
        if (!(DistanceXY(ped->GetPosition(), centre) < radius)) return;
        // The ped leaves the world before its memory goes, so the world is not left holding a
        // pointer to it.
        Remove(ped);
        delete ped;
    });
    EachFromLast(CPools::ms_pVehiclePool, [&](CVehicle* vehicle) {
        if (vehicle->m_bKeep || !vehicle->CanBeDeleted()) return;
        if (!(DistanceXY(vehicle->GetPosition(), centre) < radius)) return;
        Remove(vehicle);
        delete vehicle;
    });
    // This sweep measures in three dimensions, unlike the two above. With a radius of 20, a
    // temporary object 30 units overhead stays while a ped there goes.
    DeleteObjectsOfKind(OBJECT_KIND_TEMPORARY, &centre, radius);
    WorldWeapons().RemoveExplosionsInArea(centre, radius);
    // Neither centre nor radius is passed on: projectiles are removed everywhere.
    if (removeProjectiles != 0) ProjectileTable().RemoveAllProjectiles();
}

// Asks the peds, vehicles and objects in the pools to drop their links to the entity. The entity
// itself is skipped, so it is not called on its own account.
void CWorld::RemoveReferencesToDeletedObject(CEntity* entity) {
    EachFromLast(CPools::ms_pPedPool, [entity](CPed* ped) {
        if (ped != entity) ped->RemoveRefsToEntity(entity);
    });
    EachFromLast(CPools::ms_pVehiclePool, [entity](CVehicle* vehicle) {
        if (vehicle == entity) return;
        vehicle->RemoveRefsToEntity(entity);
        vehicle->RemoveRefsToVehicle(entity);
    });
    const CBasePool* objects = CPools::ms_pObjectPool;
    // A null pool starts the index at -1, which skips the loop.
    for (int i = objects != nullptr ? objects->GetSize() - 1 : -1; i >= 0; --i) {
        if (objects->GetIsFree(i)) continue;
        CEntity* object = CPools::GetEntityInPool(POOL_TYPE_OBJECT, i);
        if (object != nullptr && object != entity) object->RemoveRefsToEntity(entity);
    }
}

void CWorld::DeleteObjectsOfKind(uint8_t kind, const CVector* centre, float radius) {
    const CBasePool* objects = CPools::ms_pObjectPool;
    if (objects == nullptr) return;
    for (int i = 0; i < objects->GetSize(); ++i) {
        if (objects->GetIsFree(i)) continue;
        CEntity* o = CPools::GetEntityInPool(POOL_TYPE_OBJECT, i);
        if (o == nullptr || o->GetObjectKind() != kind) continue;
        // Squared lengths avoid a square root. With radius 5, an offset of (3, 4, 0) gives 25
        // against 25, which is not less, so the object stays.
        if (centre != nullptr && !((o->GetPosition() - *centre).MagnitudeSqr() < radius * radius)) continue;
        Remove(o);
        delete o;
    }
}

// Offers each dummy in the pool; RepositionOneObject turns away the models it does not handle.
void CWorld::RepositionCertainDynamicObjects() {
    EachFromLast(CPools::ms_pDummyPool, [](CDummy* dummy) { RepositionOneObject(dummy); });
}

void CWorld::RepositionOneObject(CEntity* entity) {
    if (entity == nullptr) return;
    const int model = entity->m_nModelIndex;
    // Negative indices are refused first, so they cannot match a model constant that is itself
    // negative.
    if (model < 0 || (model != MI_TRAFFICCONE && model != MI_STREETLAMP1)) return;
    const CColModel* col = entity->GetColModel();
    if (col == nullptr) return;
    const CBox& box = col->m_boundingBox;
    // The probe starts at least 2 units above the entity: a cone 0.8 tall gets 2, a lamp 6 tall
    // gets 6.
    const float height = std::max(2.0f, box.m_max.z - box.m_min.z);
    const CVector probe = model == MI_TRAFFICCONE ? entity->GetPosition() : LampProbePoint(entity, *col);
    bool found = false;
    // Only x and y come from the probe point; the starting height comes from the entity's own
    // position.
    const float ground =
        FindGroundZFor3DCoord(probe.x, probe.y, entity->GetPosition().z + height, &found, QUERY_BUILDINGS);
    // Nothing under it: it stays where it was placed rather than sinking to
    // the ground probe's fallback height.
    if (!found) return;
    // The box bottom is placed on the ground, not the origin. With ground at 12 and a box minimum
    // of -0.5, the entity ends at 12.5.
    entity->GetPosition().z = ground - box.m_min.z;
    // Must follow the height change, so the matrix is built from the new position.
    entity->UpdateQvlMatrix();
}

void CWorld::SetAllCarsCanBeDamaged(bool on) {
    EachFromLast(CPools::ms_pVehiclePool, [on](CVehicle* vehicle) { vehicle->SetCanBeDamaged(on); });
}

// Acts on one entity at most. FindNearestModel accepts only a match closer than 4 units, whatever
// radius it is given. Drawing and collision are switched separately, so an entity can be invisible
// yet solid.
void CWorld::Hide(int model, const CVector& position, bool hidden, bool solid) {
    CEntity* entity = FindNearestModel(model, STATIC_RADIUS, position);
    if (entity == nullptr) return;
    entity->SetFlag(EF_NOT_DRAWN, hidden);
    entity->SetFlag(EF_USES_COLLISION, solid);
    entity->SetFlag(kEfCollisionSwitch8, solid);
    // The flags are already set by now; navigation is told only about entities that have an
    // obstacle.
    if (!entity->HasObstacle()) return;
    if (solid) {
        Navigation().RegisterObstacle(entity);
    } else {
        Navigation().DeregisterObstacle(entity);
    }
}
