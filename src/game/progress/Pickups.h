#pragma once
// The pickups: a fixed table of 300 slots named by handles (the slot in the
// low 16 bits, its reuse counter in the high 16 bits, -1 none), made by
// scripts, broken props and thrown weapons, the world's pickup points,
// collectibles, peds handing things over and dead peds. Once a frame each
// pickup near the player gets its world object, may be taken, expires or
// comes back; objects are dropped beyond 40 m. The manager remembers placed
// pickups that were taken and the respawn times of placed ones, so an area
// reload neither places a taken one again nor restarts its timer.
#include <cstdint>

#include "base/ColourTypes.h"
#include "base/Vector.h"
#include "game/progress/Pickup.h"
#include "game/tuning/ObjectButes.h"

class CDummyObject;
class CEntity;
class CObject;
class CPed;

// A placed pickup's id (GenPseudoUId; all ones: empty) and the time it
// comes back.
struct PickupRespawnRecord {
    uint32_t id = 0xFFFFFFFFu;
    uint32_t time = 0;
};

class CPickups {
public:
    static constexpr int kNumPickups = 300;
    static constexpr int kMaxClosePickups = 20;
    static constexpr int kNumNonRespawnable = 250;
    static constexpr int kNumRespawnable = 100;
    static constexpr int kMaxCapacityMsgs = 5;
    static constexpr uint16_t kMaxUniqueCounter = 65534;
    static constexpr float kObjectRange = 40.0f;

    // Empties every table and reads the class colours (also on restart).
    static void Init();
    static int CreatePickup(CVector pos, int model, const PickupButes* butes, bool collectible,
                            unsigned int placementId, unsigned char placementSlot, bool placed);
    static int GenerateNewOne(CVector pos, int model, bool settle, const PickupButes* butes, CVector* direction,
                              int spreadDegrees);
    static int GenerateNewOneFromPlacementTool(unsigned int placementId, CVector pos, int model,
                                               const PickupButes* butes);
    static int GenerateNewOneAsCollectible(unsigned short collectibleIndex, CDummyObject* placeholder);
    // A collectible's pickup at a placement, its object built at once and
    // kept with the placement file of that slot.
    static int GenerateCollectible(short collectibleIndex, unsigned int placementId, unsigned char placementSlot,
                                   const CVector& pos, int model);
    static int GenerateNewOne(CPed* ped, int model, const PickupButes* butes);
    static void GenerateDeadPedPickups(CPed* ped);
    static bool CanBeDropped(CPed* ped, int model, const ObjectButes* butes);

    static void RemovePickup(int handle, bool deleteObject);
    static void RemoveAllPickups();
    static void RemoveAllPickupsOfType(int model);
    // A pickup a ped held is let fall again when the ped goes.
    static void ResettlePickup(int handle);

    static void Update();
    static void GetPickupsInRadius(const CVector& centre, float radius, bool sort);
    static CPickup* FindPickUpForThisObject(const CObject* object);
    static void DoPickUpEffects(CEntity* entity);

    static int GetNewUniquePickupIndex(int slot);
    static int GetActualPickupIndex(int handle);
    // The slot a handle names, null when stale or -1.
    static CPickup* Get(int handle);
    static uint32_t GenPseudoUId(int model, const CVector& pos);

    static void SetPickupPickedUp(const CPickup& pickup);
    static bool GetPickupPickedUp(int model, const CVector& pos);
    static void SavePickupRespawnState(const CPickup& pickup);
    static bool RestorePickupRespawnState(CPickup& pickup);

    static void MaxCapacityMsgTriggerShow(CPickup* pickup);
    static void MaxCapacityMsgSetShown(CPickup* pickup);
    static bool MaxCapacityMsgWasShown(const CPickup* pickup);
    static void MaxCapacityMsgReset(CPickup* pickup);

    // Reads the class colours from the text of "Config/Dat/colours.dat";
    // unknown classes and broken lines are passed over with a message.
    static void LoadColoursFromText(const char* text, size_t size, const char* file);

    static CPickup aPickUps[kNumPickups];
    static inline int ClosestPickups[kMaxClosePickups] = {};
    static inline int CurrentNumClosePickups = 0;
    static inline uint32_t _nonRespawnablePickups[kNumNonRespawnable] = {};
    static inline bool _nonRespawnablePickupStates[kNumNonRespawnable] = {};
    static inline int _nonRespawnableWriteOfs = 0;
    using RespawnRecord = PickupRespawnRecord;
    static inline RespawnRecord _respawnablePickups[kNumRespawnable] = {};
    static inline int _respawnableWriteOfs = 0;
    static inline CRGBA PickupColours[PickupClassEnum::Count] = {};
    static inline CPickup* ms_aMaxCapacityMsgPickups[kMaxCapacityMsgs] = {};
    static inline int ms_iNumMaxCapacityMsgPickups = 0;
    static inline bool IgnoreDistance = false;
    static PickupButes _defaultButes;

private:
    static void LoadColours();
};
