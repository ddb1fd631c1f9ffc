#pragma once
// The player's garages: boxes in the world, each with a door prop, that keep
// up to two of his vehicles (bought bikes) between uses. The two stored
// vehicle slots are shared by every garage and go into the saved game. A
// garage opens when the player walks up while a stored vehicle waits, or
// rides up on one; the stored vehicles not in the world are made again at
// their places inside. When he leaves, the door closes and every vehicle
// inside is taken away, the stored ones keeping their slot. A stored vehicle
// left out of sight elsewhere is brought back the next time a garage opens.
#include <cstdint>

#include "base/Vector.h"
#include "game/core/RefPtr.h"
#include "game/core/SaveRecord.h"

class CEntity;
class CVehicle;

namespace NSaveDataStructures {

// The saved game's image of the two slots (formats/GarageSave.h).
struct SGarageSaveData : SaveRecordImage<40> {};

}  // namespace NSaveDataStructures

// What a garage needs to know of the player this frame.
struct GaragePlayer {
    CEntity* ped = nullptr;      // null: no player (nothing opens or closes)
    CEntity* vehicle = nullptr;  // the vehicle he is in; null on foot
    CEntity* ally = nullptr;     // the ped following him, if any
};

// The services the garages take from the folders above them; game/flow
// installs them at start-up.
struct GarageHooks {
    // Makes a vehicle of the model at the place and heading as a script
    // does; null when none could be made. Without it no vehicle is made.
    CVehicle* (*makeVehicle)(int model, const CVector& at, float heading) = nullptr;
    // Takes a vehicle out of the world and deletes it. Without it the
    // garages do so themselves.
    void (*deleteVehicle)(CVehicle* vehicle) = nullptr;
    // The player now. Without it the world's player ped.
    GaragePlayer (*player)() = nullptr;
};

class CStoredVehicle {
public:
    // Makes the slot's vehicle at the place; nothing when none is made.
    void Restore(const CVector& at, float heading);
    // In the garage: a model and no vehicle in the world.
    bool IsInGarage() const { return m_nModelIndex >= 0 && m_pVehicle.GetEntity() == nullptr; }

    int32_t m_nModelIndex = -1;
    CEntityPtr m_pVehicle;
};

class CGarage {
public:
    enum State : int32_t { kClosed = 0, kOpen = 1, kClosing = 2, kOpening = 3 };
    static constexpr float kDoorOpen = 6.0f;

    void Update();
    // As Update, with the player as the frame found him.
    void Update(const GaragePlayer& player);

    // Squared flat distance from the point to the box's rectangle (0 inside).
    float DistToRectangleSquared(const CVector& p) const;
    bool IsPointInside(const CVector& p, float margin = 0.0f) const;
    bool IsEntityTouching3D(CEntity& e) const;
    bool IsEntityEntirelyInside3D(CEntity& e, float margin) const;
    bool IsAnyVehicleBlockingDoor() const;
    bool IsPlayerOutside(const GaragePlayer& player) const;
    bool ShouldOpen(const GaragePlayer& player) const;
    bool ShouldClose(const GaragePlayer& player) const;

    void FindDoorsEntities();
    void OpenThisGarage();
    void CloseThisGarage();
    bool RestoreAllVehicles();
    void StoreAndRemoveVehicles();
    void RemoveVehiclesBlockingDoorNotInside();

    CVector m_vecMin;
    CVector m_vecMax;
    CVector m_avecVehiclePos[2];
    float m_afVehicleHeading[2] = {};
    int32_t m_nNumVehiclePos = 0;
    int32_t m_nState = kClosed;
    uint8_t m_bIsDeactivated = 0;
    CEntityPtr m_pDoor;
    float m_fDoorOpenness = 0.0f;
};

class CGarages {
public:
    static constexpr int kMaxGarages = 8;
    static constexpr int kMaxStored = 2;
    // Places (and door points of a script's list) a garage keeps.
    static constexpr int kMaxDoors = 2;

    static void SetHooks(const GarageHooks& hooks) { ms_Hooks = hooks; }
    static const GarageHooks& Hooks() { return ms_Hooks; }

    // No garages, both slots empty.
    static void Initialise();
    static void Reset();
    static void Update();

    // A garage of the box between the corners with up to kMaxDoors places
    // (positions and headings) for the stored vehicles; its number, or -1
    // when eight exist already (said once). Places past the second are
    // left (said once).
    static int Add(const CVector& corner1, const CVector& corner2, const CVector* places, const float* headings,
                   int count);
    // No garages; the slots are kept.
    static void RemoveAllGarages();
    static void SetAllIsDeactivated(bool off);
    // A vehicle of the slot still in the world goes; the slot gets the
    // model (-1 or below: empty).
    static void SetStoredVehicle(int slot, int model);
    static int GetStoredVehicleModelIndex(int slot);
    static bool IsStoredVehicle(const CEntity* vehicle);
    static bool IsGarageEmpty();
    static bool VehicleWillBeTeleportedToGarages();
    static void CleanupUnseenVehicles();

    static void SaveToMemoryCard(NSaveDataStructures::SGarageSaveData& data);
    // A damaged or other-version record is named on stderr and changes
    // nothing; false then.
    static bool LoadFromMemoryCard(const NSaveDataStructures::SGarageSaveData& data);

    static int GetNumGarages() { return Store().numGarages; }
    static CGarage* GetGarage(int i) { return i >= 0 && i < GetNumGarages() ? &Store().garages[i] : nullptr; }
    static GaragePlayer Player();
    static void DeleteVehicle(CEntity* vehicle);

private:
    friend class CGarage;
    // Kept on the heap and never destroyed: the registered pointers must
    // not let go of their entities after the pools are gone at exit.
    struct Storage {
        CGarage garages[kMaxGarages];
        uint8_t numGarages = 0;
        CStoredVehicle stored[kMaxStored];
    };
    static Storage& Store();
    static inline GarageHooks ms_Hooks;
};
