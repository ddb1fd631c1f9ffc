/*
 * Turns props into convex obstacles and keeps them in one fixed list that the point and line tests
 * scan. An entity whose collision data is not loaded waits in one queue; CheckForLoadedCollision
 * moves it to the deferred queue, and CheckForDeferredEntities registers it from there.
 * Registration needs the low footprint to stand on the walkable mesh, then offers the new obstacle
 * to each older one for merging. Queues and obstacles hold plain entity pointers, so an entity has
 * to be deregistered before it is destroyed. The static methods share the singleton and a removal
 * counter.
 */
#include "game/ai/nav/ObstacleManager.h"

#include <cmath>

#include "base/Matrix.h"
#include "base/Trace.h"
#include "game/ai/nav/WalkableMeshQueryService.h"
#include "game/ai/nav/Obstacle.h"
#include "game/collision/ColModel.h"
#include "game/core/EntityTypes.h"
#include "game/streaming/AnimatedPropModelInfo.h"
#include "game/streaming/ModelInfo.h"
#include "game/weapons/PropAnim.h"
#include "game/world/Entity.h"

CObstacleManager CObstacleManager::m_SingletonObject;

namespace {
constexpr float kFootprintReach = 2.0f;  // volumes starting this far above the base make the footprint
// The mesh search accepts only ground strictly below its probe, so a prop whose base is level with
// the mesh needs this lift.
constexpr float kProbeLift = 0.2f;
constexpr float kProbeDrop = 3.7f;

// The costly sideways search: a triangle within the reach and less than the
// drop below the probe.
bool FindGroundNear(const CVector& probe, float reach, float drop, CVector& found) {
    NPathFinding::CMeshNode node;
    if (!NPathFinding::CWalkableMeshQueryService::ExpensiveFindClosestMeshNode(probe, drop, node, nullptr, reach)) {
        return false;
    }
    found = node.m_Point;
    return true;
}

// Whether the obstacle of this footprint stands on the walkable mesh.
bool StandsOnMesh(const CEntity& entity, const CColModel& model, const CVector& min, const CVector& max) {
    CMatrix m;
    entity.GetTransform(&m);
    const float lowest = model.m_boundingBox.m_min.z;
    const CVector local(0.5f * (min.x + max.x), 0.5f * (min.y + max.y), lowest + kProbeLift);
    // Half the diagonal, so the search circle covers the rectangle's corners: a 4 by 3 footprint
    // gives 2.5.
    const float reach = 0.5f * CVector2D(max.x - min.x, max.y - min.y).Magnitude();
    CVector probe = Multiply4x3(m, local);
    CVector found;
    bool hit = FindGroundNear(probe, reach, kProbeDrop, found);
    if (!hit) {
        const float raise = 0.5f * (model.m_boundingBox.m_max.z - model.m_boundingBox.m_min.z);
        // The second try starts half the model's height further up and lengthens the drop by as
        // much, so the lower limit stays put: for a model 2 high the probe rises by 1 and the drop
        // grows from 3.7 to 4.7. It catches mesh lying above the first probe.
        probe.z += raise;
        hit = FindGroundNear(probe, reach, kProbeDrop + raise, found);
    }
    if (!hit) return false;
    // The height is levelled with the probe before going back to model space; on a tilted prop a
    // height difference would shift the model x and y. The box test then rejects hits inside the
    // circle but beyond the rectangle, such as one 2.3 off along the short side of a 4 by 3
    // footprint.
    found.z = probe.z;
    CBox footprint;
    footprint.Set(min, max);
    return footprint.PointInBox2D(InverseXform(m, found));
}
}  // namespace

void CObstacleManager::RegisterEntity(CEntity* entity) {
    MARROWFEN_TRACE("CObstacleManager::RegisterEntity");
    CObstacleManager& self = m_SingletonObject;
    if (entity == nullptr || !entity->HasObstacle() || FindObstacle(entity) != nullptr) return;
    CColModel* model = entity->GetColModel();
    if (model == nullptr) return;
    if (model->m_pColData == nullptr) {
        for (int i = 0; i < self.m_nNumAwaitingCollision; ++i) {
            if (self.m_apAwaitingCollision[i] == entity) return;
        }
        if (self.m_nNumAwaitingCollision < kMaxQueued) self.m_apAwaitingCollision[self.m_nNumAwaitingCollision++] = entity;
        return;
    }
    CVector min, max;
    if (!model->m_pColData->GetCollisionBoundingBoxLimitZ(min, max, model->m_boundingBox.m_min.z + kFootprintReach)) {
        return;
    }
    if (!StandsOnMesh(*entity, *model, min, max)) return;
    // A full pool or list refuses the obstacle; the others stay as they are.
    if (self.m_nNumObstacles >= kMaxObstacles) return;
    // The class's operator new is noexcept and gives null on a full pool, so the constructor is
    // skipped and the null test below works.
    CObstacle* obstacle = new CObstacle;
    if (obstacle == nullptr) return;
    obstacle->AddEntity(entity, min, max);
    self.m_apObstacles[self.m_nNumObstacles++] = obstacle;
    // The bound leaves out the last entry, which is the new obstacle itself.
    for (int i = 0; i + 1 < self.m_nNumObstacles; ++i) obstacle->TestForMerge(*self.m_apObstacles[i]);
}

void CObstacleManager::RegisterProp(CPropAnim* prop) {
    if (prop == nullptr) return;
    const CBaseModelInfo* info = CModelInfo::GetModelInfo(prop->m_nModelIndex);
    if (info != nullptr && CPAnimModelInfo::IsDoor(*info)) return;
    RegisterEntity(prop);
}

// Duplicates are not filtered here: RegisterEntity turns away an entity that already has an
// obstacle or already waits for its collision.
void CObstacleManager::DeferRegistration(CEntity* entity) {
    MARROWFEN_TRACE("CObstacleManager::DeferRegistration");
    CObstacleManager& self = m_SingletonObject;
    if (entity == nullptr || self.m_nNumDeferred >= kMaxQueued) return;
    self.m_apDeferred[self.m_nNumDeferred++] = entity;
}

void CObstacleManager::CheckForLoadedCollision() {
    MARROWFEN_TRACE("CObstacleManager::CheckForLoadedCollision");
    CObstacleManager& self = m_SingletonObject;
    int kept = 0;
    // Compacts in place: kept never passes i, so no unread entry is overwritten. An entity without
    // a model is not kept waiting either, and RegisterEntity drops it.
    for (int i = 0; i < self.m_nNumAwaitingCollision; ++i) {
        CEntity* entity = self.m_apAwaitingCollision[i];
        const CColModel* model = entity->GetColModel();
        if (model != nullptr && model->m_pColData == nullptr) {
            self.m_apAwaitingCollision[kept++] = entity;
        } else if (self.m_nNumDeferred < kMaxQueued) {
            self.m_apDeferred[self.m_nNumDeferred++] = entity;
        }
    }
    for (int i = kept; i < self.m_nNumAwaitingCollision; ++i) self.m_apAwaitingCollision[i] = nullptr;
    self.m_nNumAwaitingCollision = kept;
}

void CObstacleManager::CheckForDeferredEntities() {
    MARROWFEN_TRACE("CObstacleManager::CheckForDeferredEntities");
    CObstacleManager& self = m_SingletonObject;
    // Registering never queues here again, so the queue is walked as it stands.
    for (int i = 0; i < self.m_nNumDeferred; ++i) {
        CEntity* entity = self.m_apDeferred[i];
        // Only RegisterProp has the door test, so props must take that path even after waiting in
        // a queue.
        if (entity->GetType() == ENTITY_TYPE_PROPANIM) {
            RegisterProp(static_cast<CPropAnim*>(entity));
        } else {
            RegisterEntity(entity);
        }
        self.m_apDeferred[i] = nullptr;
    }
    self.m_nNumDeferred = 0;
}

void CObstacleManager::RemoveFromQueue(CEntity** queue, int32_t& count, const CEntity* entity) {
    int kept = 0;
    for (int i = 0; i < count; ++i) {
        if (queue[i] != entity) queue[kept++] = queue[i];
    }
    for (int i = kept; i < count; ++i) queue[i] = nullptr;
    count = kept;
}

void CObstacleManager::DeregisterEntity(CEntity* entity) {
    MARROWFEN_TRACE("CObstacleManager::DeregisterEntity");
    CObstacleManager& self = m_SingletonObject;
    if (entity == nullptr) return;
    RemoveFromQueue(self.m_apAwaitingCollision, self.m_nNumAwaitingCollision, entity);
    // A removed entity must never be registered later from the queue.
    RemoveFromQueue(self.m_apDeferred, self.m_nNumDeferred, entity);
    for (int i = 0; i < self.m_nNumObstacles; ++i) {
        CObstacle* obstacle = self.m_apObstacles[i];
        if (!obstacle->HasEntity(entity)) continue;
        // The obstacle leaves its group while it is still alive, so the ring keeps no pointer to
        // freed memory.
        obstacle->RemoveEntity(entity);
        delete obstacle;
        ++ms_nRemovals;
        for (int k = i; k + 1 < self.m_nNumObstacles; ++k) self.m_apObstacles[k] = self.m_apObstacles[k + 1];
        self.m_apObstacles[--self.m_nNumObstacles] = nullptr;
        return;
    }
}

void CObstacleManager::DeregisterAllEntities() {
    CObstacleManager& self = m_SingletonObject;
    for (int i = 0; i < self.m_nNumObstacles; ++i) delete self.m_apObstacles[i];
    // Overwriting the singleton also empties both queues and frees all group ids, so no obstacle
    // has to leave its group singly. The deletes come first because this drops the pointers.
    self = CObstacleManager();
    ++ms_nRemovals;
}

CObstacle* CObstacleManager::FindObstacle(const CEntity* entity) {
    const CObstacleManager& self = m_SingletonObject;
    for (int i = 0; i < self.m_nNumObstacles; ++i) {
        if (self.m_apObstacles[i]->HasEntity(entity)) return self.m_apObstacles[i];
    }
    return nullptr;
}

bool CObstacleManager::TestPointForCollision(const CObstacle* except, const CVector& point) {
    const CObstacleManager& self = m_SingletonObject;
    for (int i = 0; i < self.m_nNumObstacles; ++i) {
        const CObstacle* obstacle = self.m_apObstacles[i];
        if (obstacle == except || !obstacle->TestForIntersectionAgainstAABB(point)) continue;
        if (obstacle->TestForIntersection(point)) return true;
    }
    return false;
}

bool CObstacleManager::TestLineForCollision(const CObstacle* except, const CVector& a, const CVector& b) {
    const CObstacleManager& self = m_SingletonObject;
    for (int i = 0; i < self.m_nNumObstacles; ++i) {
        const CObstacle* obstacle = self.m_apObstacles[i];
        if (obstacle != except && obstacle->TestForIntersection(CVector2D(a.x, a.y), CVector2D(b.x, b.y))) return true;
    }
    return false;
}

int8_t CObstacleManager::GetNewObstacleGroup() {
    uint32_t* words = m_SingletonObject.m_aGroupIdsUsed;
    for (int id = 0; id < kMaxGroups; ++id) {
        // The upper bits of the id pick the word and the low five the bit: id 37 is bit 5 of word
        // 1.
        const uint32_t bit = 1u << (id & 31);
        if ((words[id >> 5] & bit) == 0) {
            words[id >> 5] |= bit;
            return static_cast<int8_t>(id);
        }
    }
    return -1;
}

void CObstacleManager::ReleaseObstacleGroup(int8_t id) {
    // An obstacle outside any group carries -1, which is ignored here.
    if (id < 0 || id >= kMaxGroups) return;
    m_SingletonObject.m_aGroupIdsUsed[id >> 5] &= ~(1u << (id & 31));
}
