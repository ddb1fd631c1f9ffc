#pragma once
// Script-made sources of peds at fixed places: a spawner with up to 40
// spawn locations (a point list whose first point gives position and
// heading, and an optional door trigger). Ambient spawners feed the
// ambient population within their times of day; mission spawners make a
// limited number of peds, a few at a time, and send them at a target or
// hand them to a script callback. All live in the world data's pools.
#include <cstddef>
#include <cstdint>

#include "base/TimeTracker.h"
#include "base/Vector.h"
#include "base/containers/FixedSizedVector.h"
#include "game/core/ScriptFunction.h"
#include "game/peds/PedEnums.h"
#include "game/peds/PedModelsInfo.h"
#include "game/vehicles/VehicleModelsInfo.h"
#include "game/world/References.h"

class CPed;
class CPhysical;
class CSpawner;
class PointList;
class Trigger;

class CSpawnLocation {
public:
    CSpawnLocation() = default;  // for the pools
    CSpawnLocation(unsigned int pointListHash, unsigned int triggerHash, CSpawner* owner);
    virtual ~CSpawnLocation() = default;
    CSpawnLocation(const CSpawnLocation&) = delete;
    CSpawnLocation& operator=(const CSpawnLocation&) = delete;
    // A slot of the "SpawnLoc" pool; null when it is full or missing.
    static void* operator new(size_t) noexcept;
    static void operator delete(void* p);

    PointList* GetPointList() const;
    Trigger* GetTrigger() const;
    // The first point of the list, or false when the list or point is gone.
    bool GetFirstPoint(CVector& position, float* yawDegrees = nullptr) const;
    CVector GetSpawnPos() const;
    // models' choice by the owner's gender flags (-1 when none).
    int GetRandomModelId(CPedModelsInfo* models, bool ignoreUniqueness) const;
    // Makes a ped of the model at the first point (null: model -1, not
    // streamed yet (requested), the door busy, no point or no room).
    CPed* SpawnPed(int model);
    // Forgets the last ped once it stands outside the location's trigger.
    void Update();
    void ClearIfLastSpawned(const CPhysical* entity);

    CSpawner* m_pOwner = nullptr;
    uint32_t m_nPointListHash = 0;
    uint32_t m_nTriggerHash = 0;
    // A registered reference: an ambient spawner's ped carries no link back,
    // so its end must not leave the location pointing at it.
    CPedPtr m_pLastSpawned;
};

class CMissionSpawnLocation : public CSpawnLocation {
public:
    CMissionSpawnLocation() = default;
    CMissionSpawnLocation(unsigned int pointListHash, unsigned int triggerHash, CSpawner* owner)
        : CSpawnLocation(pointListHash, triggerHash, owner) {}
    // A slot of the "MissionSpawnLoc" pool.
    static void* operator new(size_t) noexcept;
    static void operator delete(void* p);

    void AddPedType(PedTypeEnum::Value type) { m_PedModels.AddModelIdsOfType(type); }
    void AddPedModelId(int model) { m_PedModels.AddModelId(model); }
    // A ped of one of the location's models; counted in its model list.
    CPed* SpawnEntity();

    CVehicleModelsInfo m_VehicleModels;  // stays empty
    CPedModelsInfo m_PedModels;
};

class CSpawner {
public:
    static constexpr uint32_t kMaxLocations = 40;
    static constexpr uint8_t kFlagFemale = 0x80;
    static constexpr uint8_t kFlagMale = 0x40;
    static constexpr uint8_t kFlagDisabled = 0x20;

    // The pools' default: no delay, no interval, nothing scheduled, no script.
    CSpawner() = default;
    CSpawner(int, int initialDelay, int interval, int scriptId);
    virtual ~CSpawner();
    CSpawner(const CSpawner&) = delete;
    CSpawner& operator=(const CSpawner&) = delete;
    // A slot of the "Spawner" pool.
    static void* operator new(size_t) noexcept;
    static void operator delete(void* p);

    virtual void OnSpawnedDeath(CPhysical* entity);
    // The point list and trigger by their world-data index (trigger -1:
    // none); null when the list is unknown, the spawner full or the pool.
    virtual CSpawnLocation* AddSpawnLocation(int pointList, int trigger);
    virtual void AddActivePed(CPed* ped);
    virtual bool PotentialSpawnLocation(CSpawnLocation* location);

    // From a random start, wrapping: the first potential location; -1.
    int GetRandomSpawnLocationIdx();
    // Of the locations within 2 in height of p: the nearest on even frames,
    // the second nearest (maybe none) on odd ones.
    CSpawnLocation* GetNearSpawnLocation(const CVector& p);
    bool IsDisabled() const { return (m_nFlags & kFlagDisabled) != 0; }
    void SetDisabled(bool on);
    void SetSexGeneration(bool female, bool male);

    int32_t m_nInitialDelay = 0;
    int32_t m_nInterval = 0;
    int32_t m_nNextSpawnTime = -1;
    int32_t m_nScriptId = -1;
    uint8_t m_nFlags = kFlagFemale | kFlagMale;
    FixedSizedVector<CSpawnLocation*, kMaxLocations> m_aLocations;

protected:
    // Unknown point list or full list: null, and nothing added.
    bool CanAddLocation(int pointList, unsigned int* pointHash, unsigned int* triggerHash) const;
    static int NowMs();
};

class CAmbientSpawner : public CSpawner {
public:
    static constexpr uint32_t kMaxPeriods = 10;
    static constexpr uint8_t kFlagExclusive = 0x80;
    static constexpr uint8_t kFlagOverridden = 0x40;
    static constexpr uint8_t kFlagOverrideActive = 0x20;

    CAmbientSpawner() = default;
    CAmbientSpawner(int, int, int initialDelay, int interval, int scriptId)
        : CSpawner(0, initialDelay, interval, scriptId) {}
    ~CAmbientSpawner() override = default;
    // A slot of the "AmbientSpawners" pool.
    static void* operator new(size_t) noexcept;
    static void operator delete(void* p);

    bool PotentialSpawnLocation(CSpawnLocation* location) override;
    // [start, start + duration], the end wrapped past midnight; false when
    // the spawner holds its 10 periods.
    bool AddSpawnPeriod(int startMinute, int durationMinutes);
    bool Active() const;
    void Update();
    bool IsExclusive() const { return (m_nAmbientFlags & kFlagExclusive) != 0; }
    void SetExclusive(bool on);
    void SetOverrideActive(bool active);
    void ClearOverrideActive() { m_nAmbientFlags &= static_cast<uint8_t>(~(kFlagOverridden | kFlagOverrideActive)); }

    uint8_t m_nAmbientFlags = 0;
    // Minutes of the day.
    FixedSizedVector<CTimePeriod, kMaxPeriods> m_aPeriods;
};

class CMissionSpawner : public CSpawner {
public:
    static constexpr uint8_t kFlagScriptActivated = 0x80;
    static constexpr uint8_t kFlagAttackRule3 = 0x40;

    CMissionSpawner() = default;
    CMissionSpawner(int maxTotal, int maxActive, int scriptId, unsigned int triggerHash, int, int initialDelay,
                    int interval);
    ~CMissionSpawner() override;
    // A slot of the "MissionSpawners" pool.
    static void* operator new(size_t) noexcept;
    static void operator delete(void* p);

    void OnSpawnedDeath(CPhysical* entity) override;
    CSpawnLocation* AddSpawnLocation(int pointList, int trigger) override;
    void AddActivePed(CPed* ped) override;

    void SetAttackTarget(CPed* ped, bool rule3);
    void SetActivated(bool on);
    // Maximum total = peds spawned so far.
    void SetExhausted() { m_nMaxTotal = static_cast<int8_t>(GetTotalNumPedsSpawned()); }
    bool Active();
    // Whether it can still produce.
    bool Update();
    int GetTotalNumPedsSpawned() const;
    int GetTotalNumVehiclesSpawned() const;
    bool Exhausted() const;

    int8_t m_nMaxTotal = 0;
    int8_t m_nMaxActive = 0;
    uint32_t m_nActivationTrigger = 0;
    CPedPtr m_pAttackTarget;
    uint8_t m_nMissionFlags = 0;
    // Called with the ped's unique id and this spawner's handle.
    ScriptFunction m_Callback;
    FixedSizedVector<CPhysical*, kMaxLocations> m_aActivePeds;
};
