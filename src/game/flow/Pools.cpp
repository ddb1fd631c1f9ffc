/*
 * Owns the game's fixed-size pools, one static pointer for each, and turns handles, slots and
 * entity pointers into one another. Initialise has to run first: the lookups dereference the pool
 * pointers untested, while Clear and CheckEmpty skip a null one. Projectiles and cutscene objects
 * hang on the object pool as a chain, which GetIndexFromPool and the clearing for a restart both
 * lean on. Props are built here too, because making one ties together its trigger, the collision
 * slot's box, the script events and the walkable mesh.
 */
#include "game/core/Pools.h"

#include "game/ai/nav/Obstacle.h"
#include "game/ai/Stimulus.h"
#include "game/ai/nav/WalkableMeshQueryService.h"
#include "game/anim/FloorMotionDriver.h"
#include "game/anim/JointConstraint.h"
#include "game/anim/MotionController.h"
#include "game/anim/ReachDriver.h"
#include "game/audio/SFXItem.h"
#include "base/MemoryMgr.h"
#include "game/peds/AttitudeSet.h"
#include "game/peds/Ped.h"
#include "game/peds/PedActionTree.h"
#include "game/peds/PlayerPed.h"
#include "game/streaming/ModelInfo.h"
#include "game/script/EventHandling.h"
#include "game/script/LuaScript.h"
#include "game/script/ScriptManager.h"
#include "game/weapons/WeaponInventoryItem.h"
#include "game/vehicles/Automobile.h"
#include "game/vehicles/Vehicle.h"
#include "game/weapons/PropAnim.h"
#include "game/weapons/TargetingSystem.h"
#include "game/weapons/WeaponAccessoryContainer.h"
#include "game/peds/Accessory.h"
#include "game/peds/AccessoryContainer.h"
#include "game/world/Building.h"
#include "game/collision/ColModel.h"
#include "game/world/ColStore.h"
#include "game/anim/CutsceneObject.h"
#include "game/world/Dummy.h"
#include "game/effects/EntityEffectKeeper.h"
#include "game/world/EntryInfoNode.h"
#include "game/physics/Object.h"
#include "game/physics/Projectile.h"
#include "game/world/PtrNode.h"
#include "game/world/TempColModels.h"
#include "game/world/Treadable.h"
#include "game/areas/Trigger.h"
#include "game/areas/TriggerManager.h"
#include "game/world/World.h"

// Null until Initialise; this first pointer also marks that the whole set exists. Peds and
// vehicles name a more derived class as their second type, while the other pools name one class
// twice.
CPool<CPed, CPlayerPed>* CPools::ms_pPedPool = nullptr;
CPool<CColModel, CColModel>* CPools::ms_pColModelPool = nullptr;
CPool<LuaScript, LuaScript>* CPools::ms_pLuaScriptPool = nullptr;
CPool<CPropAnim, CPropAnim>* CPools::ms_pPropAnimPool = nullptr;
CPool<CDummy, CDummy>* CPools::ms_pDummyPool = nullptr;
CPool<CObject, CObject>* CPools::ms_pObjectPool = nullptr;
CPool<CPtrNode, CPtrNode>* CPools::ms_pPtrNodePool = nullptr;
CPool<CEntryInfoNode, CEntryInfoNode>* CPools::ms_pEntryInfoNodePool = nullptr;
CPool<CPedActionTree, CPedActionTree>* CPools::ms_pPedActionTreePool = nullptr;
CPool<CObstacle, CObstacle>* CPools::ms_pObstaclePool = nullptr;
CPool<CVehicle, CAutomobile>* CPools::ms_pVehiclePool = nullptr;
CPool<CStimulus, CStimulus>* CPools::ms_pStimulusPool = nullptr;
CPool<CProjectile, CProjectile>* CPools::ms_pProjectilePool = nullptr;
CPool<CCutsceneObject, CCutsceneObject>* CPools::ms_pCutScenePool = nullptr;
CPool<SFXItem, SFXItem>* CPools::ms_pSFXItemPool = nullptr;
CPool<EntityEffectKeeper, EntityEffectKeeper>* CPools::ms_pEntityEffectKeeperPool = nullptr;
CPool<CAccessoryContainer, CAccessoryContainer>* CPools::ms_pAccessoryContainerPool = nullptr;
CPool<CAttitudeSet, CAttitudeSet>* CPools::ms_pAttitudeSetPool = nullptr;
CPool<TargetingSystem, TargetingSystem>* CPools::ms_pTargetingSystemPool = nullptr;
CPool<CWeaponAccessoryContainer, CWeaponAccessoryContainer>* CPools::ms_pWeaponAccessoryContainerPool = nullptr;
CPool<CMotionController, CMotionController>* CPools::ms_pMotionControllerPool = nullptr;
CPool<JointConstraint, JointConstraint>* CPools::ms_pJointConstraintPool = nullptr;
CPool<FloorMotionDriver, FloorMotionDriver>* CPools::ms_pFloorMotionDriverPool = nullptr;
CPool<ReachDriver, ReachDriver>* CPools::ms_pReachDriverPool = nullptr;
CPool<cWeaponInventoryItem, cWeaponInventoryItem>* CPools::ms_pWeaponInventoryItemPool = nullptr;
CPool<CBuilding, CBuilding>* CPools::ms_pBuildingPool = nullptr;
CPool<CTreadable, CTreadable>* CPools::ms_pTreadablePool = nullptr;
CPool<CAccessory, CAccessory>* CPools::ms_pAccessoryPool = nullptr;

namespace {

// T and U are deduced from the pointer handed in, so a pool can't be built with other types than
// its pointer has. The pointer comes by reference because it is what gets filled.
template <typename T, typename U>
void Create(CPool<T, U>*& pool, int count, const char* name) {
    pool = new CPool<T, U>(count, name, true, false);
}

}  // namespace

void CPools::Initialise() {
    // A second call changes nothing, so pools that already hold entries are not replaced under the
    // pointers into them.
    if (ms_pPedPool != nullptr) return;
    {
        // The id lasts to the closing brace, so moving a Create line into the other block changes
        // the memory id its pool is made under.
        CMemIdScope id(48);
        Create(ms_pPedPool, 24, "Peds");
        Create(ms_pColModelPool, 4150, "ColModel");
        Create(ms_pLuaScriptPool, 8, "LuaScript");
        Create(ms_pPropAnimPool, 260, "PropAnims");
        Create(ms_pDummyPool, 364, "Dummys");
        Create(ms_pObjectPool, 275, "Objects");
        // The size comes from the node class, so a change there reaches the pool without an edit
        // here.
        Create(ms_pPtrNodePool, CPtrNode::kMaxNodes, "PtrNode");
        Create(ms_pEntryInfoNodePool, 2000, "EntryInfoNode");
        Create(ms_pPedActionTreePool, 24, "PedActionTree");
        Create(ms_pObstaclePool, 200, "Obstacles");
        Create(ms_pVehiclePool, 15, "Vehicles");
        Create(ms_pStimulusPool, 87, "Stimuli");
        Create(ms_pProjectilePool, 35, "Projectiles");
        Create(ms_pCutScenePool, 30, "CutScene");
        Create(ms_pSFXItemPool, 48, "SFXItems");
    }
    {
        CMemIdScope id(6);
        // Sizes of 24 here equal the ped pool's; 72 is three for each ped slot and 48 is two.
        // Raising the ped count alone would leave fewer of these than there are peds.
        Create(ms_pEntityEffectKeeperPool, 24, "EntityEffectKeeper");
        Create(ms_pAccessoryContainerPool, 24, "AccessoryContainer");
        Create(ms_pAttitudeSetPool, 24, "AttitudeSet");
        Create(ms_pTargetingSystemPool, 24, "TargetingSystem");
        Create(ms_pWeaponAccessoryContainerPool, 24, "WeaponAccessoryContainer");
        Create(ms_pMotionControllerPool, 24, "MotionController");
        Create(ms_pJointConstraintPool, 72, "JointConstraintPool");
        Create(ms_pFloorMotionDriverPool, 24, "FloorMotionDriverPool");
        Create(ms_pReachDriverPool, 48, "ReachDriverPoolPool");
        Create(ms_pWeaponInventoryItemPool, 57, "WeaponInventoryItemPool");
        Create(ms_pBuildingPool, 2250, "Buildings");
        Create(ms_pTreadablePool, 1, "Treadables");
        Create(ms_pAccessoryPool, 48, "Accessories");
    }
    // Projectiles and cutscene objects are objects: walks over the object
    // pool's chain see them too.
    ms_pObjectPool->SetDerived(ms_pProjectilePool);
    // The order of the two calls matters: GetIndexFromPool counts the chain as objects, then
    // projectiles, then cutscene objects, and would name the wrong pool if they were swapped.
    ms_pObjectPool->SetDerived(ms_pCutScenePool);
    // Needs the node pool made above. The storage address of slot 0 is wanted even though no node
    // lives there yet.
    CPtrNode::s_PtrNodeBase = static_cast<CPtrNode*>(ms_pPtrNodePool->GetStorage(0));
}

// Gives the slot's storage as a bare address, which does not show that anything lives there:
// Initialise asks for slot 0 of a pool still empty. The address is that of the pool's own class,
// so cast it to that class first; GetEntityInPool does so. An unlisted pool type gives null.
void* CPools::GetEntityFromPool(int poolType, int slot) {
    switch (poolType) {
    case POOL_TYPE_PED: return ms_pPedPool->GetStorage(slot);
    case POOL_TYPE_VEHICLE: return ms_pVehiclePool->GetStorage(slot);
    case POOL_TYPE_OBJECT: return ms_pObjectPool->GetStorage(slot);
    case POOL_TYPE_PROJECTILE: return ms_pProjectilePool->GetStorage(slot);
    case POOL_TYPE_CUTSCENE_OBJECT: return ms_pCutScenePool->GetStorage(slot);
    case POOL_TYPE_DUMMY: return ms_pDummyPool->GetStorage(slot);
    case POOL_TYPE_PROP_ANIM: return ms_pPropAnimPool->GetStorage(slot);
    case POOL_TYPE_BUILDING: return ms_pBuildingPool->GetStorage(slot);
    case POOL_TYPE_TREADABLE: return ms_pTreadablePool->GetStorage(slot);
    case POOL_TYPE_ACCESSORY: return ms_pAccessoryPool->GetStorage(slot);
    default: return nullptr;
    }
}

// Does the upcast where CPropAnim is fully defined, so a caller can manage with a forward
// declaration.
CEntity* CPools::GetPropAnimEntity(CPropAnim* prop) { return prop; }

// Same lookup as GetEntityFromPool, but typed. Each case casts the void pointer to the pool's own
// class and lets the return convert it to CEntity, so the compiler can adjust the address if the
// CEntity part is not at the object's start. A direct cast from void to CEntity would skip that
// step. A new pool type needs a case in both switches.
CEntity* CPools::GetEntityInPool(int poolType, int slot) {
    void* p = GetEntityFromPool(poolType, slot);
    if (p == nullptr) return nullptr;
    switch (poolType) {
    case POOL_TYPE_PED: return static_cast<CPed*>(p);
    case POOL_TYPE_VEHICLE: return static_cast<CVehicle*>(p);
    case POOL_TYPE_OBJECT: return static_cast<CObject*>(p);
    case POOL_TYPE_PROJECTILE: return static_cast<CProjectile*>(p);
    case POOL_TYPE_CUTSCENE_OBJECT: return static_cast<CCutsceneObject*>(p);
    case POOL_TYPE_DUMMY: return static_cast<CDummy*>(p);
    case POOL_TYPE_PROP_ANIM: return static_cast<CPropAnim*>(p);
    case POOL_TYPE_BUILDING: return static_cast<CBuilding*>(p);
    case POOL_TYPE_TREADABLE: return static_cast<CTreadable*>(p);
    case POOL_TYPE_ACCESSORY: return static_cast<CAccessory*>(p);
    default: return nullptr;
    }
}

// The reverse of GetEntityInPool: the entity's type picks the pool, and the pool works out the
// slot. A null entity or a type without a case gives POOL_TYPE_NONE and leaves *slot unwritten, so
// callers must look at the pool type before the slot.
void CPools::GetIndexFromPool(const CEntity* entity, int* poolType, int* slot) {
    int type = POOL_TYPE_NONE;
    int index = -1;
    switch (entity != nullptr ? entity->GetType() : ENTITY_TYPE_NOTHING) {
    case ENTITY_TYPE_BUILDING: {
        const auto* building = static_cast<const CBuilding*>(entity);
        // Buildings and treadables share one entity type but live in separate pools, so the entity
        // type alone can't choose between them.
        if (building->GetIsATreadable()) {
            type = POOL_TYPE_TREADABLE;
            index = ms_pTreadablePool->GetIndexFromPool(static_cast<const CTreadable*>(building));
        } else {
            type = POOL_TYPE_BUILDING;
            index = ms_pBuildingPool->GetIndexFromPool(building);
        }
        break;
    }
    case ENTITY_TYPE_VEHICLE:
        type = POOL_TYPE_VEHICLE;
        index = ms_pVehiclePool->GetIndexFromPool(static_cast<const CVehicle*>(entity));
        break;
    case ENTITY_TYPE_PED:
        type = POOL_TYPE_PED;
        index = ms_pPedPool->GetIndexFromPool(static_cast<const CPed*>(entity));
        break;
    case ENTITY_TYPE_OBJECT: {
        // Projectiles and cutscene objects are told apart by the pool that
        // holds them, found down the object pool's chain.
        const int objects = ms_pObjectPool->GetSize();
        const int projectiles = ms_pProjectilePool->GetSize();
        // The index counts through the whole chain. With 275 objects, 35 projectiles and 30
        // cutscene objects, 0 to 274 are objects, 275 to 309 projectiles and 310 to 339 cutscene
        // objects: 280 becomes projectile slot 5 and 312 cutscene slot 2.
        const int chainIndex = ms_pObjectPool->GetJustIndex_NoFreeAssertDerived(entity);
        if (chainIndex < objects) {
            type = POOL_TYPE_OBJECT;
            index = chainIndex;
        } else if (chainIndex < objects + projectiles) {
            type = POOL_TYPE_PROJECTILE;
            index = chainIndex - objects;
        } else if (chainIndex < ms_pObjectPool->GetNumSlotsDerived()) {
            type = POOL_TYPE_CUTSCENE_OBJECT;
            index = chainIndex - objects - projectiles;
        } else {
            // Past the end of the chain the entity belongs to none of the three pools, for
            // instance one not allocated from them; it is still called an object, with slot -1.
            type = POOL_TYPE_OBJECT;
            index = -1;
        }
        break;
    }
    case ENTITY_TYPE_DUMMY:
        type = POOL_TYPE_DUMMY;
        index = ms_pDummyPool->GetIndexFromPool(static_cast<const CDummy*>(entity));
        break;
    case ENTITY_TYPE_PROPANIM:
        type = POOL_TYPE_PROP_ANIM;
        index = ms_pPropAnimPool->GetIndexFromPool(static_cast<const CPropAnim*>(entity));
        break;
    case ENTITY_TYPE_ACCESSORY:
        type = POOL_TYPE_ACCESSORY;
        index = ms_pAccessoryPool->GetIndexFromPool(static_cast<const CAccessory*>(entity));
        break;
    default:
        break;
    }
    *poolType = type;
    if (type != POOL_TYPE_NONE) *slot = index;
}

// The Get calls that take a handle go through GetAt, those that take a slot through GetSlot. Don't
// pass one for the other: a slot is the plain position, counted from 0 as in GetPropByHashID.
CPed* CPools::GetPed(int handle) { return ms_pPedPool->GetAt(handle); }
CVehicle* CPools::GetVehicle(int handle) { return ms_pVehiclePool->GetAt(handle); }
CObject* CPools::GetObject(int handle) { return ms_pObjectPool->GetAt(handle); }
CPropAnim* CPools::GetProp(int handle) { return ms_pPropAnimPool->GetAt(handle); }
CEntity* CPools::GetPropSlot(int slot) { return ms_pPropAnimPool->GetSlot(slot); }
CEntity* CPools::GetVehicleSlot(int slot) { return ms_pVehiclePool->GetSlot(slot); }
// An object of another kind looks just like an empty slot to the caller, so a null here does not
// mean the slot is free.
CEntity* CPools::GetLevelObjectSlot(int slot) {
    CObject* object = ms_pObjectPool->GetSlot(slot);
    return object != nullptr && object->m_nObjectKind == OBJECT_KIND_WORLD ? object : nullptr;
}
int CPools::GetVehicleIndex(const CVehicle* vehicle) { return ms_pVehiclePool->GetIndex(vehicle); }
int CPools::GetObjectIndex(const CObject* object) { return ms_pObjectPool->GetIndex(object); }
int CPools::GetPropIndex(const CPropAnim* prop) { return ms_pPropAnimPool->GetIndex(prop); }

// Only these three kinds are answered; another number gives null. With kind 5 the result is the
// prop GetProp would give for the same handle, as an entity.
CEntity* CPools::GetEntity(int handle, int kind) {
    switch (kind) {
    case 0: return ms_pObjectPool->GetAt(handle);
    case 4: return ms_pBuildingPool->GetAt(handle);
    case 5: return ms_pPropAnimPool->GetAt(handle);
    default: return nullptr;
    }
}

// Walks the pool slot by slot, up to all 260, so it is dear to call often. If two props share a
// hash, the one in the lower slot wins.
CPropAnim* CPools::GetPropByHashID(uint32_t hash) {
    for (int i = 0; i < ms_pPropAnimPool->GetSize(); ++i) {
        CPropAnim* prop = ms_pPropAnimPool->GetSlot(i);
        if (prop != nullptr && prop->m_nHashID == hash) return prop;
    }
    return nullptr;
}

int CPools::GetSFXItemIndex(const SFXItem* item) { return ms_pSFXItemPool->GetIndexFromPool(item); }

// Makes a prop and links it into the systems that must know it. Returns null if no prop was made,
// before a trigger or model has been touched. The steps run in a fixed order: the fields and
// matrix first, since the bounds, the created event and PostConstructor come after and may read
// them.
CPropAnim* CPools::CreatePropAnim(int model, int area, const CMatrix& matrix, float value,
                                  Trigger* trigger, bool hasObstacle, uint32_t hashID) {
    Trigger* placeholder = g_TriggerManager.GetTrigger(0);
    // Trigger 0 stands in for no trigger, so the constructor and PostConstructor get it instead of
    // the caller's null. It is left out of the linking below, or each prop without a trigger would
    // claim it.
    if (trigger == nullptr) trigger = placeholder;
    CPropAnim* prop = new CPropAnim(model, trigger);
    if (prop == nullptr) return nullptr;

    // Kept in eight bits: area 256 would be stored as 0.
    prop->m_nAreaCode = static_cast<uint8_t>(area);
    prop->m_bHasObstacle = hasObstacle;
    prop->m_fValue = value;
    prop->SetModelIndexNoCreate(static_cast<unsigned int>(model));
    prop->SetMatrix(matrix, false);
    prop->UpdateQvlMatrix();
    prop->m_nHashID = hashID;

    if (trigger != nullptr && trigger != placeholder) {
        // A trigger's prop is known by its trigger's name, as one the world
        // data places is: its door record and its locker's state follow it
        // across the area's streaming.
        if (hashID == 0) prop->m_nHashID = trigger->m_nNameHash;
        trigger->m_pProp = prop;
        // The prop keeps the address of the trigger's own pointer, not of the trigger, so it can
        // reach that link directly. The trigger must not move in memory while the prop holds this
        // address.
        prop->m_ppTriggerProp = &trigger->m_pProp;
        // The flags are copied as they stand now; a later change to the trigger's flags does not
        // reach the prop through these lines.
        prop->m_bTriggerLocked = (trigger->m_nFlags & Trigger::kFlagLocked) != 0;
        prop->SetPropFlag(13, (trigger->m_nFlags & Trigger::kFlagDoorTransition) != 0);
    }

    // A model without a description gets no collision set-up instead of a
    // null dereference.
    CBaseModelInfo* info = CModelInfo::GetModelInfo(model);
    if (info != nullptr) {
        // A model without collision borrows the shared bounding-box model. This has to come before
        // the next line, which reads the slot number from the collision model.
        if (info->GetColModel() == nullptr) info->SetColModel(CTempColModels::ms_colModelBBox, false);
        CColStore::GetBoundingBox(info->GetColModel()->m_colSlot) += prop->GetBoundRect();
    }

    // Handlers of this event meet the prop before PostConstructor has run on it, but with its
    // model, matrix, hash and trigger link already set.
    EventHandling::EventTriggers::TriggerOnPropCreated(prop);
    prop->PostConstructor(model, trigger);

    if (info != nullptr && CPAnimModelInfo::IsDoor(*info)) {
        // The mesh is told whether peds can pass: a door locked to peds gives false. The flag is
        // read after PostConstructor, so a change made there counts.
        NPathFinding::CWalkableMeshQueryService::OnDoorPathableChanged(prop, !prop->GetPropFlag(PropFlag::kLockedToPeds));
    }
    return prop;
}

// Deletes what lives in a pool and in the pools chained to it. Fit only for pools of entities, as
// each item is treated as a CEntity. A kind other than 0 does nothing.
void CPools::Clear(CBasePool* pool, int kind) {
    if (pool == nullptr || kind != 0) return;
    const int count = pool->GetNumSlotsDerived();
    for (int i = 0; i < count; ++i) {
        auto* entity = static_cast<CEntity*>(pool->GetSlotDerived(i, true));
        if (entity == nullptr) continue;
        // Taken out of the world before the delete, so the world is not left holding a pointer to
        // freed memory.
        CWorld::Remove(entity);
        delete entity;
    }
}

void CPools::ClearForRestart() {
    Clear(ms_pPedPool, 0);
    Clear(ms_pVehiclePool, 0);
    // The chain makes this pass take the projectiles and cutscene objects as well, so the two
    // calls after it normally meet empty slots.
    Clear(ms_pObjectPool, 0);
    Clear(ms_pProjectilePool, 0);
    Clear(ms_pCutScenePool, 0);
    Clear(ms_pDummyPool, 0);
    Clear(ms_pPropAnimPool, 0);
    Clear(ms_pBuildingPool, 0);
    Clear(ms_pTreadablePool, 0);
    Clear(ms_pAccessoryPool, 0);
    ScriptManager::Purge();
    CheckEmpty();
}

// Adds up the used slots of the pools and changes nothing: 0 means they are all empty, and 3 peds
// with 2 vehicles and nothing else give 5. A new pool has to be added to this list to be counted.
int CPools::CheckEmpty() {
    const CBasePool* pools[] = {
        ms_pPedPool, ms_pColModelPool, ms_pLuaScriptPool, ms_pPropAnimPool, ms_pDummyPool,
        ms_pObjectPool, ms_pPtrNodePool, ms_pEntryInfoNodePool, ms_pPedActionTreePool,
        ms_pObstaclePool, ms_pVehiclePool, ms_pStimulusPool, ms_pProjectilePool,
        ms_pCutScenePool, ms_pSFXItemPool, ms_pEntityEffectKeeperPool,
        ms_pAccessoryContainerPool, ms_pAttitudeSetPool, ms_pTargetingSystemPool,
        ms_pWeaponAccessoryContainerPool, ms_pMotionControllerPool, ms_pJointConstraintPool,
        ms_pFloorMotionDriverPool, ms_pReachDriverPool, ms_pWeaponInventoryItemPool,
        ms_pBuildingPool, ms_pTreadablePool, ms_pAccessoryPool,
    };
    int used = 0;
    for (const CBasePool* pool : pools) {
        if (pool != nullptr) used += pool->GetNoOfUsedSpaces();
    }
    return used;
}
