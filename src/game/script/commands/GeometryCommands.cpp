/*
 * Lets Lua scripts read stored points, change models placed in the world, create and delete
 * entities, and test projectiles against a socket. Each command reads its arguments by position
 * through LuaParam and returns the number of results it pushed, so a change to the pushes must
 * change that number too. Placed models are looked up by model and position.
 * cmdCreatePersistentEntity hands back a handle and a kind, and cmdDeletePersistentEntity needs
 * that same pair to find the entity again. A missing list, model or entity is answered with zeros,
 * false, -1 or no results.
 */
#include "game/script/commands/GeometryCommands.h"

#include <algorithm>
#include <cmath>

#include "base/Hash.h"
#include "base/Matrix.h"
#include "base/Timer.h"
#include "engine/script/LuaParam.h"
#include "game/areas/PointList.h"
#include "game/areas/PointListManager.h"
#include "game/areas/Trigger.h"
#include "game/areas/TriggerManager.h"
#include "game/collision/ColModel.h"
#include "game/core/ModelIndices.h"
#include "game/core/Pools.h"
#include "game/physics/Object.h"
#include "game/physics/Projectile.h"
#include "game/streaming/BaseModelInfo.h"
#include "game/streaming/ModelInfo.h"
#include "game/streaming/SimpleModelInfo.h"
#include "game/weapons/PropAnim.h"
#include "game/world/Building.h"
#include "game/world/Dummy.h"
#include "game/world/Entity.h"
#include "game/world/ColStore.h"
#include "game/world/TempColModels.h"
#include "game/world/World.h"

namespace {

// x, y, z, the heading in degrees as authored, then two zeros kept for
// scripts that unpack six values.
void PushPoint(lua_State* L, const WorldPoint& point) {
    LuaParam::PushVector(L, point.m_vecPosition);
    LuaParam::PushFloat(L, point.m_fYaw);
    LuaParam::PushInt(L, 0);
    LuaParam::PushInt(L, 0);
}

// Must equal the number of values PushPoint pushes: three for the position, one for the heading
// and two zeros.
constexpr int kPointResults = 6;

PointList* ListArg(lua_State* L) { return g_PointListManager.GetPointList(LuaParam::GetInt(L, 0)); }

}  // namespace

// Steps the cursor number - 1 times and keeps the last point that existed. Asked for point 3 of a
// two-point list, it reaches the second, gets null from Next and returns the second. For 0 or a
// negative number the loop never runs and the first point comes back.
WorldPoint* PointOfList(PointList& list, int number) {
    WorldPoint* point = list.Begin();
    for (int count = 1; point != nullptr && count < number; ++count) {
        WorldPoint* next = list.Next();
        if (next == nullptr) break;
        point = next;
    }
    return point;
}

// Returns all the points flattened into one run of results, six to a point, so three points give
// 18 values. A missing or empty list gives no results at all, unlike cmdGetPointFromPointList,
// which pads with zeros.
int cmdGetPointList(lua_State* L) {
    PointList* list = ListArg(L);
    if (list == nullptr) return 0;
    int results = 0;
    for (WorldPoint* point = list->Begin(); point != nullptr; point = list->Next()) {
        PushPoint(L, *point);
        results += kPointResults;
    }
    return results;
}

int cmdGetPointFromPointList(lua_State* L) {
    PointList* list = ListArg(L);
    const WorldPoint* point = list != nullptr ? PointOfList(*list, LuaParam::GetInt(L, 1)) : nullptr;
    if (point == nullptr) {
        // Scripts that unpack six values still get six numbers here, so a missing point looks the
        // same as one at the origin with heading 0.
        for (int i = 0; i < kPointResults; ++i) LuaParam::PushInt(L, 0);
        return kPointResults;
    }
    PushPoint(L, *point);
    return kPointResults;
}

// A missing list counts as size 0, so a script can't tell it from an empty one.
int cmdGetPointListSize(lua_State* L) {
    const PointList* list = ListArg(L);
    LuaParam::PushInt(L, list != nullptr ? list->Size() : 0);
    return 1;
}

namespace {

constexpr float kGeometryDegreesToRadians = 3.14159265358979323846f / 180.0f;
constexpr float kGeometrySearchRadius = 10.0f;
// The kind numbers go out to scripts and come back into CPools::GetEntity, so they have to agree
// with what that lookup expects.
constexpr int kPersistentObject = 0, kPersistentBuilding = 4, kPersistentProp = 5;
constexpr int kLampFlagWord = 43;
constexpr int kNoShadowFlagWord = 33;
constexpr uint32_t kNoShadowModelFlag = 0x800;

// The model of argument i: a number is an index, anything else a name
// (-1 when no model has it).
int GeometryModelArg(lua_State* L, int i) {
    if (LuaParam::IsInt(L, i)) return LuaParam::GetInt(L, i);
    const char* name = LuaParam::GetString(L, i);
    return name != nullptr ? CModelInfo::GetModelIndex(name) : -1;
}

// The box is set on the model info and not on one entity, so other entities that use the model get
// it as well. A model that has collision keeps its own.
void GiveBoxWhenNoCollision(CBaseModelInfo* info) {
    if (info->GetColModel() == nullptr) info->SetColModel(CTempColModels::ms_colModelBBox, false);
}

// The pair cmdDeletePersistentEntity takes as its first two arguments. Failures push -1 and -1,
// which that command ignores.
int PushPersistent(lua_State* L, int handle, int kind) {
    LuaParam::PushInt(L, handle);
    LuaParam::PushInt(L, kind);
    return 2;
}

// An object made from a dummy that never enters the world; null when either
// pool is full.
CObject* NewPersistentObject(int model) {
    auto* dummy = new CDummyObject();
    if (dummy == nullptr) return nullptr;
    dummy->SetModelIndexNoCreate(static_cast<unsigned>(model));
    auto* object = new CObject(dummy);
    if (object != nullptr) object->m_nObjectKind = OBJECT_KIND_MISSION;
    // The dummy serves only to construct the object. It is taken out of the world before it is
    // deleted, so no world list can be left pointing at it.
    CWorld::Remove(dummy);
    delete dummy;
    return object;
}

// Unlike an object, a building is made directly, without a dummy. The caller still has to place
// it, give it collision and add it to the world.
CBuilding* NewPersistentBuilding(int model) {
    auto* building = new CBuilding();
    if (building == nullptr) return nullptr;
    building->SetModelIndexNoCreate(static_cast<unsigned>(model));
    return building;
}

// The socket's position, when the trigger's prop has that socket.
bool BallSocketPosition(lua_State* L, CVector* out) {
    Trigger* trigger = g_TriggerManager.GetTrigger(LuaParam::GetInt(L, 0, -1));
    CPropAnim* prop = trigger != nullptr ? GetPropFromTrigger(trigger) : nullptr;
    const char* socket = LuaParam::GetString(L, 1);
    if (prop == nullptr || socket == nullptr) return false;
    CMatrix matrix;
    // The socket is looked up by the hash of its name. On any failure the output vector is left
    // unwritten, so callers may read it only after a true result.
    if (!G_GetSocketMat(CPools::GetPropAnimEntity(prop), HashUCstring(socket), &matrix, true)) return false;
    *out = matrix.GetPosition();
    return true;
}

// A model without info or collision adds nothing to the reach, which leaves the script's radius
// alone to decide.
float BoundRadiusOfModel(int model) {
    const CBaseModelInfo* info = CModelInfo::GetModelInfo(model);
    const CColModel* col = info != nullptr ? info->GetColModel() : nullptr;
    return col != nullptr ? col->m_boundingSphere.GetRadius() : 0.0f;
}

}  // namespace

// Finds the point of the line nearest to s, turns it into a fraction of the step and measures from
// there. With p (0,0,0), d (0,2,0) and s (1,1,0), the nearest point is (0,1,0), the fraction is
// 0.5 and the distance is 1, so a reach of 1.5 passes and a reach of exactly 1 does not.
bool StepPassesPoint(const CVector& p, const CVector& d, const CVector& s, float reach) {
    const CVector toS = s - p;
    // The double cross product leaves the part of toS at right angles to d, scaled by the squared
    // length of d. That is why it is normalised before use.
    CVector n = CrossProduct(d, CrossProduct(toS, d));
    CVector nearest = s;
    const float length = n.Magnitude();
    // s on the line itself leaves no direction to it.
    if (length > 1e-6f) {
        n = n * (1.0f / length);
        nearest = s - DotProduct(toS, n) * n;
    }
    float u = 0.0f;
    // A step shorter than 0.01 keeps the fraction at 0. This also keeps a zero vector away from
    // the division below.
    if (d.Magnitude() >= 0.01f) {
        float along = d.y, moved = nearest.y - p.y;
        if (d.y == 0.0f) {
            // The step is at least 0.01 long and has no y part here, so the larger of x and z
            // can't be zero.
            const bool useX = std::fabs(d.x) >= std::fabs(d.z);
            along = useX ? d.x : d.z;
            moved = useX ? nearest.x - p.x : nearest.z - p.z;
        }
        u = moved / along;
        // Limits the test to the step itself. With d (0,2,0) from the origin and s at (1,5,0), the
        // raw fraction of 2.5 becomes 1 and the distance is taken from the end point (0,2,0).
        u = std::clamp(u, 0.0f, 1.0f);
    }
    const CVector q = p + u * d;
    return reach > (q - s).Magnitude();
}

int cmdGeometryInstance(lua_State* L) {
    const int model = GeometryModelArg(L, 0);
    const bool visible = LuaParam::GetBool(L, 1);
    // The position fills arguments 2 to 4, so the optional flag is argument 5 and is read only
    // when exactly six were given.
    const bool solid = LuaParam::GetParamCount(L) == 6 ? LuaParam::GetBool(L, 5) : false;
    if (CModelInfo::GetModelInfo(model) == nullptr) return 0;
    CWorld::Hide(model, LuaParam::GetVector(L, 2), !visible, solid);
    return 0;
}

int cmdGeometryAlpha(lua_State* L) {
    const int model = GeometryModelArg(L, 0);
    if (CModelInfo::GetModelInfo(model) == nullptr) return 0;
    // Only an entity of this model within 10 units of the position is faded. If there is none, the
    // command does nothing.
    CEntity* entity = CWorld::GetClosestEntity(model, LuaParam::GetVector(L, 2), kGeometrySearchRadius, 1);
    if (entity != nullptr) entity->SetQvlObjectAlpha(LuaParam::GetInt(L, 1));
    return 0;
}

// Arguments are the model, the position (1 to 3), the heading in degrees (4), the area (5) and an
// optional tilt in degrees (6), read only when exactly seven are given. The model info picks what
// is made: a prop for MODELINFO_PANIM, an object when there is an object data index, otherwise a
// building. The entity is set up completely before CWorld::Add.
int cmdCreatePersistentEntity(lua_State* L) {
    const int model = GeometryModelArg(L, 0);
    CBaseModelInfo* info = model >= 0 ? CModelInfo::GetModelInfo(model) : nullptr;
    // A model without a description places nothing.
    if (info == nullptr) return PushPersistent(L, -1, -1);
    const CVector at = LuaParam::GetVector(L, 1);
    const float heading = LuaParam::GetFloat(L, 4) * kGeometryDegreesToRadians;
    // The area arrives as a float and is cut to a whole number, so 3.7 becomes 3.
    const auto area = static_cast<int8_t>(static_cast<int>(LuaParam::GetFloat(L, 5)));
    const float tilt = LuaParam::GetParamCount(L) == 7 ? LuaParam::GetFloat(L, 6) * kGeometryDegreesToRadians : 0.0f;

    CEntity* entity = nullptr;
    int kind = -1;
    int handle = -1;
    if (info->m_type == MODELINFO_PANIM) {
        CMatrix matrix;
        matrix.SetUnity();
        // A prop takes its position from this matrix at creation, so only the heading is set on it
        // afterwards.
        matrix.pos = at;
        CPropAnim* prop = CPools::CreatePropAnim(model, area, matrix, 0.0f, nullptr, false, 0);
        if (prop == nullptr) return PushPersistent(L, -1, -1);
        entity = CPools::GetPropAnimEntity(prop);
        entity->SetHeading(heading, false);
        kind = kPersistentProp;
        handle = CPools::ms_pPropAnimPool->GetIndex(prop);
    } else {
        CObject* object = nullptr;
        CBuilding* building = nullptr;
        if (info->m_objectDataIndex != -1) {
            object = NewPersistentObject(model);
            entity = object;
        } else {
            building = NewPersistentBuilding(model);
            entity = building;
        }
        if (entity == nullptr) return PushPersistent(L, -1, -1);
        entity->SetHeading(heading, false);
        entity->SetPosition(at);
        entity->m_fExtra = 0.0f;
        entity->m_nAreaCode = static_cast<uint8_t>(area);
        if (info->m_type == MODELINFO_WEAPON) entity->CreateQvlObject(true, true);
        // Comes before the collision is used below, both for the object's slot and for the
        // building's InitCollision.
        GiveBoxWhenNoCollision(info);
        if (object != nullptr) {
            const CColModel* col = object->GetColModel();
            // Widens the bounds of the collision slot to take in this object's rectangle. It uses
            // the object's position, so it follows SetPosition. An object without a collision
            // model falls back to slot 0.
            CColStore::GetBoundingBox(col != nullptr ? col->m_colSlot : 0) += object->GetBoundRect();
            kind = kPersistentObject;
            handle = CPools::GetObjectIndex(object);
        } else {
            if (IsMILight(static_cast<unsigned>(model))) building->SetFlag(kLampFlagWord, true);
            if (info->IsSimple()) {
                const auto* simple = static_cast<const CSimpleModelInfo*>(info);
                if ((simple->m_flags & kNoShadowModelFlag) != 0) building->SetFlag(kNoShadowFlagWord, true);
                // A model whose largest LOD distance is under 2 units is placed with its visible
                // flag off, yet it still gets collision.
                if (simple->GetLargestLodDistance() < 2.0f) building->SetFlag(EF_VISIBLE, false);
            }
            building->InitCollision();
            kind = kPersistentBuilding;
            handle = CPools::ms_pBuildingPool->GetIndex(building);
        }
    }
    if (tilt != 0.0f) {
        // About the entity's own x axis, where it stands.
        CMatrix matrix;
        entity->GetTransform(&matrix);
        const CVector position = matrix.pos;
        matrix.RotateX(tilt);
        // The position saved before the rotation is written back, so the tilt can't shift the
        // entity from where it was placed.
        matrix.pos = position;
        entity->SetMatrix(matrix, true);
    }
    CWorld::Add(entity);
    return PushPersistent(L, handle, kind);
}

// Missing arguments read as -1 and are ignored, as is any kind that cmdCreatePersistentEntity
// doesn't return. The entity leaves the world and loses its references while it is still alive,
// and only then is it deleted.
int cmdDeletePersistentEntity(lua_State* L) {
    const int handle = LuaParam::GetInt(L, 0, -1);
    const int kind = LuaParam::GetInt(L, 1, -1);
    if (handle < 0 || (kind != kPersistentObject && kind != kPersistentBuilding && kind != kPersistentProp)) return 0;
    CEntity* entity = CPools::GetEntity(handle, kind);
    if (entity == nullptr) return 0;
    CWorld::Remove(entity);
    CWorld::RemoveReferencesToDeletedObject(entity);
    delete entity;
    return 0;
}

// Arguments are the trigger, the socket name and the radius. Each projectile in the pool is tested
// along its coming step, not just where it is, so a fast one can't skip over the socket between
// frames. The search stops at the first hit.
int cmdHasBallTouchedSocketRadius(lua_State* L) {
    CVector socket;
    bool touched = false;
    if (BallSocketPosition(L, &socket) && CPools::ms_pProjectilePool != nullptr) {
        const float radius = LuaParam::GetFloat(L, 2);
        const float dt = CTimer::ms_fTimeStep / 50.0f;
        const CBasePool& pool = *CPools::ms_pProjectilePool;
        const int slots = pool.GetNumSlotsDerived();
        for (int i = 0; i < slots && !touched; ++i) {
            auto* projectile = static_cast<CProjectile*>(pool.GetSlotDerived(i, true));
            // Free slots of the pool come back as null.
            if (projectile == nullptr) continue;
            const CVector v = projectile->m_vecMoveSpeed;
            const float g = projectile->GetGravityForce();
            const CVector step(v.x, v.y, v.z + v.z * dt - 0.5f * g * dt * dt);
            // The projectile's own bounding radius is added to the script's, so 0.5 with a ball of
            // 0.1 gives a reach of 0.6.
            touched = StepPassesPoint(projectile->GetPosition(), step, socket,
                                      radius + BoundRadiusOfModel(projectile->m_nModelIndex));
        }
    }
    LuaParam::PushBool(L, touched);
    return 1;
}

// False also stands for a word out of range, an unknown model or no such entity within 10 units,
// so it doesn't prove that the flag is clear.
int cmdGetGeometryFlagState(lua_State* L) {
    const int model = GeometryModelArg(L, 0);
    const int word = LuaParam::GetInt(L, 1);
    bool set = false;
    // Only the entity's 59 flag words can be asked for.
    if (word >= 0 && word < CEntityFlags::kNumFlags && CModelInfo::GetModelInfo(model) != nullptr) {
        const CEntity* entity = CWorld::FindNearestModel(model, kGeometrySearchRadius, LuaParam::GetVector(L, 2));
        set = entity != nullptr && entity->GetFlag(word);
    }
    LuaParam::PushBool(L, set);
    return 1;
}
