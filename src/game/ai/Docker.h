#pragma once
// A docker: dock locations at doors where ambient peds leave the world,
// during the docker's active periods of the day. Scripts make dockers and
// own them; both dockers and their locations live in the world data
// manager's pools, and a full pool or list refuses a new one.
#include <cstddef>
#include <cstdint>

#include "base/TimeTracker.h"
#include "base/Vector.h"
#include "base/containers/FixedSizedVector.h"

class CDocker;
class CPed;
class CPropAnim;
class Trigger;

class CDockLocation {
public:
    CDockLocation() = default;
    CDockLocation(int pointList, int trigger, CDocker* docker)
        : m_nPointList(pointList), m_nTrigger(trigger), m_pDocker(docker) {}
    // From the dock-location pool; null when it is full or not made.
    static void* operator new(size_t) noexcept;
    static void operator delete(void* p);

    // The first point of its point list; the zero vector when that is gone.
    CVector GetPosition() const;
    // The prop of its trigger, null when none.
    CPropAnim* GetDoor() const;
    bool IsStillValid() const;
    bool SuitableForPed(const CPed* ped, float minRange, float maxRange, bool heightCheck, bool facingCheck) const;
    // Whether the door is locked to peds (a trigger without a prop keeps
    // the state under its name).
    bool LockedToPeds() const;

    int32_t m_nPointList = -1;
    int32_t m_nTrigger = -1;
    CDocker* m_pDocker = nullptr;

private:
    Trigger* GetTrigger() const;
};

class CDocker {
public:
    static constexpr uint32_t kMaxLocations = 40;
    static constexpr uint32_t kMaxPeriods = 10;
    static constexpr int kMinutesPerDay = 1440;
    static constexpr float kMaxHeightDifference = 4.0f;

    enum Flags : uint8_t {
        kFacingCheck = 0x01,
        kHeightCheck = 0x02,
        kHurry = 0x04,
        kKidsOnly = 0x08,
        kPatrolPeds = 0x10,
        kFemale = 0x20,
        kMale = 0x40,
        kInPeriod = 0x80,
    };
    enum OverrideBits : uint8_t { kOverridden = 0x80, kOverrideActive = 0x40 };

    // ownerScriptId: the script that made it (-2 when none ran).
    explicit CDocker(int ownerScriptId = -2) : m_nOwnerScriptId(ownerScriptId) {}
    // Gives its locations back to their pool.
    ~CDocker();
    CDocker(const CDocker&) = delete;
    CDocker& operator=(const CDocker&) = delete;
    // From the docker pool; null when it is full or not made.
    static void* operator new(size_t) noexcept;
    static void operator delete(void* p);

    // Null when the docker holds 40 or the pool is full.
    CDockLocation* AddDockLocation(int pointList, int trigger);
    // [start, start + length], the end wrapped past midnight; false when
    // ten are held.
    bool AddActivePeriod(int startMinute, int lengthMinutes);
    // Whether the docker works now; follows the clock into the in-a-period
    // and hurry bits.
    bool Active();
    CDockLocation* GetRandomNearbyDockLocation(const CPed* ped) const;
    CDockLocation* GetClosestFleeDockLocation(const CPed* ped, float& distance) const;
    bool Holds(const CDockLocation* location) const;

    bool HasFlag(uint8_t flag) const { return (m_nFlags & flag) != 0; }
    void SetFlag(uint8_t flag, bool on) { m_nFlags = on ? uint8_t(m_nFlags | flag) : uint8_t(m_nFlags & ~flag); }
    void SetOverrideActive(bool active) { m_nOverride = uint8_t(kOverridden | (active ? kOverrideActive : 0)); }
    void ClearOverrideActive() { m_nOverride = uint8_t(m_nOverride & ~kOverridden); }

    FixedSizedVector<CDockLocation*, kMaxLocations> m_aLocations;
    FixedSizedVector<CTimePeriod, kMaxPeriods> m_aPeriods;
    int32_t m_nOwnerScriptId = -2;
    uint8_t m_nFlags = kHeightCheck | kFemale | kMale;
    uint8_t m_nOverride = 0;
    int8_t m_nMinsToHurry = 0;
    int8_t m_nRunPercentage = 0;
    int8_t m_nChanceToDock = 100;
    float m_fMinRange = 1.0f;
    float m_fMaxRange = 30.0f;

private:
    bool Receives(const CPed* ped) const;
};
