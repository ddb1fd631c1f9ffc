#pragma once
// The sounds of ridden bicycles near the listener: a pedalling-state sound
// (coasting, braking, cranking), a rolling loop by the surface under the
// front wheel (or an air loop while airborne) and a skid loop the bike's
// physics feeds; one-shots for gears, take-offs and kerb bumps. The items
// live in a fixed queue of seven the façade owns: its vehicle check adds
// and removes bikes, its service updates the queue.
#include <cstdint>

#include "base/Vector.h"
#include "game/audio/SFXItem.h"
#include "game/core/RefPtr.h"
#include "game/core/SoundServices.h"

class CEntity;

// Volume 0 to 1024 by whole metres 0 to 50 from the listener.
extern const int gBikeTable[51];

// 0 to 1 by the drive speed; 0 while the bike hardly moves.
float CalcVelocityTweak(const SoundVehicle& bike);
// The update callback of the pedalling-state sounds of states 2 and above.
void BikeUpdateProc(float distance, float approach, CEntity* host, SFXItem* item);

class CBikeAudioItem {
public:
    CBikeAudioItem() = default;

    void InitBikeItem(CEntity* bike, int slot);
    void UpdateBikeItem();
    void CleanupBikeItem();
    // The state the bike's pedalling calls for; true (with its sound) when
    // it changed.
    bool GetRightSoundForState(const SoundVehicle& bike, int* state, uint32_t* sound);
    bool GetRightSoundForSurface(const SoundVehicle& bike, int* surface, uint32_t* sound);
    void HandleBikeSkid(const SoundVehicle& bike);
    // The bike physics' skid of a bike (scooters play a one-shot; other
    // bikes a loop on their item); the float is not read.
    static void HandleSkids(CEntity* bike, int surface, float unused);

    CEntity* Bike() const { return m_pBike.GetEntity(); }
    int Slot() const { return m_nSlot; }
    int State() const { return m_nState; }
    int TakeOffs() const { return m_nTakeOffs; }
    // The sounds the item holds.
    SFXItem* StateSound() const { return m_StateSound.Get(); }
    SFXItem* SurfaceLoop() const { return m_SurfaceLoop.Get(); }
    SFXItem* SkidLoop() const { return m_SkidLoop.Get(); }
    // The rolling loop's volume (before the category) and the skid loop's
    // of the last update.
    int LoopVolume() const { return m_nLoopVolume; }
    int SkidVolume() const { return m_nSkidVolume; }

    // The wheels' remembered surfaces of the kerb bumps, shared by all
    // items (-1 none yet).
    static inline int ms_nBumpSurface[2] = {-1, -1};

private:
    void PlayOneShot(const char* name);

    CEntityPtr m_pBike;
    SFXItemPtr m_StateSound;
    SFXItemPtr m_SurfaceLoop;
    SFXItemPtr m_SkidLoop;
    int m_nState = -1;
    int m_nSlot = -1;
    bool m_bInWater = false;
    bool m_bOnGround = true;
    int m_nTakeOffs = 0;
    // Where the bike stands: the sounds follow it.
    CVector m_vPosition;
    int m_nCurve = 2;
    int m_nLoopVolume = 0;
    int m_nSkidVolume = 0;
    // Whether each wheel has touched the ground since the item began: its
    // first contact only sets the remembered surface, so that getting on a
    // bike standing on the road bumps neither wheel.
    bool m_abWheelSettled[2] = {false, false};
};

class CBikeQueue {
public:
    static constexpr int kMaxItems = 7;

    CBikeQueue(long count, long size);
    ~CBikeQueue();
    CBikeQueue(const CBikeQueue&) = delete;
    CBikeQueue& operator=(const CBikeQueue&) = delete;

    void ServiceBikeQueue();
    void AddBikeItem(CEntity* bike);
    void RemoveBikeItem(CEntity* bike);
    int FindFreeBikeSlot();
    CBikeAudioItem* FindBikeItem(CEntity* bike);
    bool BikeExists(CEntity* bike) { return FindBikeItem(bike) != nullptr; }
    void Clear();
    CBikeAudioItem* Item(int slot) { return slot >= 0 && slot < m_nCount ? m_apItems[slot] : nullptr; }

private:
    CBikeAudioItem* m_apItems[kMaxItems] = {};
    int m_nHint = 0;
    int m_nCount = 0;
    long m_nSize = 0;
};
