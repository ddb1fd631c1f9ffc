#pragma once
// The pool set: the fixed pools of the game's entities and their companions,
// created once at start-up and never destroyed.
#include <cstdint>

#include "base/Pool.h"

class CAccessory;
class CAccessoryContainer;
class CAttitudeSet;
class CAutomobile;
class CBuilding;
class CColModel;
class CCutsceneObject;
class CDummy;
class CEntity;
class CEntryInfoNode;
class CMatrix;
class CMotionController;
class CObject;
class CObstacle;
class CPed;
class CPedActionTree;
class CPlayerPed;
class CProjectile;
class CPropAnim;
class CPtrNode;
class CStimulus;
class CTreadable;
class CVehicle;
class CWeaponAccessoryContainer;
class EntityEffectKeeper;
class FloorMotionDriver;
class JointConstraint;
class LuaScript;
class ReachDriver;
class SFXItem;
class TargetingSystem;
class Trigger;
class cWeaponInventoryItem;

// The numbering by which entity lists and collision queries name an entity
// as (pool type, slot).
enum ePoolType : int32_t {
    POOL_TYPE_NONE = -1,
    POOL_TYPE_PED = 0,
    POOL_TYPE_VEHICLE = 1,
    POOL_TYPE_OBJECT = 2,
    POOL_TYPE_PROJECTILE = 3,
    POOL_TYPE_CUTSCENE_OBJECT = 4,
    POOL_TYPE_DUMMY = 5,
    POOL_TYPE_PROP_ANIM = 6,
    POOL_TYPE_BUILDING = 7,
    POOL_TYPE_TREADABLE = 8,
    POOL_TYPE_ACCESSORY = 9,
};

class CPools {
public:
    static CPool<CPed, CPlayerPed>* ms_pPedPool;
    static CPool<CColModel, CColModel>* ms_pColModelPool;
    static CPool<LuaScript, LuaScript>* ms_pLuaScriptPool;
    static CPool<CPropAnim, CPropAnim>* ms_pPropAnimPool;
    static CPool<CDummy, CDummy>* ms_pDummyPool;
    static CPool<CObject, CObject>* ms_pObjectPool;
    static CPool<CPtrNode, CPtrNode>* ms_pPtrNodePool;
    static CPool<CEntryInfoNode, CEntryInfoNode>* ms_pEntryInfoNodePool;
    static CPool<CPedActionTree, CPedActionTree>* ms_pPedActionTreePool;
    static CPool<CObstacle, CObstacle>* ms_pObstaclePool;
    static CPool<CVehicle, CAutomobile>* ms_pVehiclePool;
    static CPool<CStimulus, CStimulus>* ms_pStimulusPool;
    static CPool<CProjectile, CProjectile>* ms_pProjectilePool;
    static CPool<CCutsceneObject, CCutsceneObject>* ms_pCutScenePool;
    static CPool<SFXItem, SFXItem>* ms_pSFXItemPool;
    static CPool<EntityEffectKeeper, EntityEffectKeeper>* ms_pEntityEffectKeeperPool;
    static CPool<CAccessoryContainer, CAccessoryContainer>* ms_pAccessoryContainerPool;
    static CPool<CAttitudeSet, CAttitudeSet>* ms_pAttitudeSetPool;
    static CPool<TargetingSystem, TargetingSystem>* ms_pTargetingSystemPool;
    static CPool<CWeaponAccessoryContainer, CWeaponAccessoryContainer>* ms_pWeaponAccessoryContainerPool;
    static CPool<CMotionController, CMotionController>* ms_pMotionControllerPool;
    static CPool<JointConstraint, JointConstraint>* ms_pJointConstraintPool;
    static CPool<FloorMotionDriver, FloorMotionDriver>* ms_pFloorMotionDriverPool;
    static CPool<ReachDriver, ReachDriver>* ms_pReachDriverPool;
    static CPool<cWeaponInventoryItem, cWeaponInventoryItem>* ms_pWeaponInventoryItemPool;
    static CPool<CBuilding, CBuilding>* ms_pBuildingPool;
    static CPool<CTreadable, CTreadable>* ms_pTreadablePool;
    static CPool<CAccessory, CAccessory>* ms_pAccessoryPool;

    // Creates every pool of the set; a second call changes nothing.
    static void Initialise();

    // Storage address of a slot (free or not); null for an unknown type.
    static void* GetEntityFromPool(int poolType, int slot);
    // The entity stored in that slot (free or not), cast through its own
    // class; null for an unknown type.
    static CEntity* GetEntityInPool(int poolType, int slot);
    // The entity of an animated prop, for folders that know props only by
    // name; null for null.
    static CEntity* GetPropAnimEntity(CPropAnim* prop);
    // Pool type and slot of an entity; an entity of no pooled type gives
    // pool type -1 and leaves slot as it was.
    static void GetIndexFromPool(const CEntity* entity, int* poolType, int* slot);

    static CPed* GetPed(int handle);
    static CVehicle* GetVehicle(int handle);
    static CObject* GetObject(int handle);
    static CPropAnim* GetProp(int handle);
    // The prop anim of a pool slot as an entity; null for a free slot.
    static CEntity* GetPropSlot(int slot);
    // The vehicle of a pool slot as an entity; null for a free slot.
    static CEntity* GetVehicleSlot(int slot);
    // The object of a pool slot as an entity when the level placed it (its
    // creator code is 1); null otherwise.
    static CEntity* GetLevelObjectSlot(int slot);
    static int GetVehicleIndex(const CVehicle* vehicle);
    static int GetObjectIndex(const CObject* object);
    static int GetPropIndex(const CPropAnim* prop);
    // The persistent script entity of a handle: kind 0 object, 4 building,
    // 5 prop anim.
    static CEntity* GetEntity(int handle, int kind);
    static CPropAnim* GetPropByHashID(uint32_t hash);
    static int GetSFXItemIndex(const SFXItem* item);

    static CPropAnim* CreatePropAnim(int model, int area, const CMatrix& matrix, float value,
                                     Trigger* trigger, bool hasObstacle, uint32_t hashID);

    static void ClearForRestart();
    // kind 0: remove from the world and delete every live entity of the pool
    // and of its derived chain. Other kinds do nothing.
    static void Clear(CBasePool* pool, int kind);
    // Counts the used slots of every pool.
    static int CheckEmpty();
};
