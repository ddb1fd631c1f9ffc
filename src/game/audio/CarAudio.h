#pragma once
// The sounds of motor vehicles near the listener that are not bicycles:
// one item per vehicle in a fixed queue of seven the façade owns. Ordinary
// cars, trucks and police bikes play idle and cruise loops of a rotating
// set of engines, a siren and a stop sound; the bulldozer one engine sound
// driven by its callback; arcade cars two engine loops, a pass-by and
// pedal sounds. The scooter, the mower and the go-kart have their own
// updates (SmallVehicleSounds.cpp).
#include <cstdint>

#include "base/Vector.h"
#include "game/audio/SFXItem.h"
#include "game/core/RefPtr.h"
#include "game/core/SoundServices.h"

class CEntity;

// Slewed once a frame by the bulldozer's sound item.
void BulldozerEngineProc(float distance, float approach, CEntity* host, SFXItem* item);
// The scooter's skid sound follows the transmission and the wheels.
void CarSkidUpdateProc(float distance, float approach, CEntity* host, SFXItem* item);
// |current speed| / top speed of an arcade car.
float CalcArcVelocityTweak(const SoundVehicle& vehicle);
// The entity when it is a vehicle of the automobile type, else null.
CEntity* GetEntityAsAutomobile(CEntity* entity);

class CarAudioItem {
public:
    // The number (1 to 4) of the engine the next ordinary car gets.
    static inline int LastChosenEngine = 1;

    CarAudioItem() = default;

    void InitCarItem(CEntity* vehicle, int slot);
    void CleanupCarItem();
    void UpdateCarItem();
    void UpdateGenericAIVehicle(float unused = 0.0f);
    void UpdateArcadeRacer();
    void UpdateScooter();
    void UpdateMower();
    void UpdateGoKart();
    void HandleSkids();

    CEntity* Vehicle() const { return m_pVehicle.GetEntity(); }
    int Slot() const { return m_nSlot; }
    // Where the vehicle stood at its last update: the sounds follow it.
    const CVector* Position() const { return &m_vPosition; }
    uint32_t IdleSound() const { return m_nIdleSound; }
    uint32_t CruiseSound() const { return m_nCruiseSound; }
    // The engine loops' volumes aimed at by the last update, before the
    // category volume (ordinary cars; the small engines' played volumes).
    int IdleAim() const { return m_nIdleAim; }
    int CruiseAim() const { return m_nCruiseAim; }
    int SpecialBank() const { return m_nSpecialBank; }

    // The seven references (their roles by vehicle kind are the queue's
    // table): idle loop, cruise loop, third sound, skid sound, turn sound,
    // one-shot and siren loop.
    SFXItemPtr m_IdleLoop;
    SFXItemPtr m_CruiseLoop;
    SFXItemPtr m_ThirdSound;
    SFXItemPtr m_SkidSound;
    SFXItemPtr m_TurnSound;
    SFXItemPtr m_OneShot;
    SFXItemPtr m_SirenLoop;
    uint32_t m_nNextCurbBumpTime = 0;
    int m_nEnginePitchOffset = 0;
    int m_aWheelSurfaces[4] = {};

private:
    // A one-shot at the vehicle (the small engines' form).
    SFXItem* OneShot(const char* name, int curve, bool follow, bool occlusion = true, int pitch = 0);
    bool ReadVehicle(SoundVehicle* out) const;
    // The ordinary engine's update from the record the item's update read.
    void UpdateEngines(const SoundVehicle& v);

    CEntityPtr m_pVehicle;
    uint32_t m_nIdleSound = 0;
    uint32_t m_nCruiseSound = 0;
    bool m_bBikeBanks = false;
    int m_nSlot = -1;
    float m_fSmoothedSpeed = 0.0f;
    float m_fSmoothedTurn = 0.0f;
    uint32_t m_nEngineStartTime = 0;
    float m_fLastCruiseSpeed = -1.0f;
    float m_fHighestCruiseSpeed = -1.0f;
    int m_nSpecialBank = -1;
    CVector m_vPosition;
    int m_nIdleAim = 0;
    int m_nCruiseAim = 0;
};

class CarQueue {
public:
    static constexpr int kMaxItems = 7;

    CarQueue(int count, int itemSize);
    ~CarQueue();
    CarQueue(const CarQueue&) = delete;
    CarQueue& operator=(const CarQueue&) = delete;

    void AddCarItem(CEntity* vehicle);
    void RemoveCarItem(CEntity* vehicle);
    CarAudioItem* FindCarItem(CEntity* vehicle);
    bool CarExists(CEntity* vehicle) { return FindCarItem(vehicle) != nullptr; }
    int FindFreeCarSlot();
    void ServiceCarQueue();
    void Clear();
    CarAudioItem* Item(int slot) { return slot >= 0 && slot < m_nCount ? m_apItems[slot] : nullptr; }

private:
    CarAudioItem* m_apItems[kMaxItems] = {};
    int m_nHint = 0;
    int m_nCount = 0;
    int m_nItemSize = 0;
};
