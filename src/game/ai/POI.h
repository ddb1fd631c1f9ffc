#pragma once
// Points of interest: spots where ambient peds gather (sit, watch, hang
// out, play a scripted scene). A point holds up to ten peds; static points
// come from the world data and placement files, dynamic ones are made
// where peds meet and expire once nearly empty. Points are placeables,
// never added to the world.
#include <cstdint>
#include <cstddef>

#include "game/world/Placeable.h"
#include "game/world/References.h"

class CPed;
class CPOIGroup;

class CPOI : public CPlaceable {
public:
    static constexpr int kMaxPeds = 10;
    static constexpr int kNoType = 16;
    static constexpr int kAnyPedType = 12;
    static constexpr int kExitWander = 10;
    static constexpr int kExitIdle = 9;

    CPOI();
    ~CPOI() override;
    CPOI(const CPOI&) = delete;
    CPOI& operator=(const CPOI& other);

    virtual bool AvailableToPed(CPed* ped);
    virtual void ClearPed(int slot);

    bool AddPed(CPed* ped, bool ambientRelease);
    void ReleasePed(CPed* ped);
    void ReleaseAllPeds();
    void SetAmbientReleaseStatus(CPed* ped, bool release);
    int GetCurrentPedCount() const;
    bool IsFull() const;
    // Empties the group (a new one) and makes it the point's.
    void PlugInPedGroup(CPOIGroup* group);
    void DeletePOIGroup();
    void SetActivated(bool on);
    bool Scripted() const { return m_nType > 2 && m_nType < 16; }
    int SlotOf(const CPed* ped) const;
    CPed* GetPed(int slot) const;
    // The maximum as it counts (0 or less: all ten).
    int Capacity() const { return m_nMaxPeds > 0 && m_nMaxPeds <= kMaxPeds ? m_nMaxPeds : kMaxPeds; }
    void SetPlacedHeading(float radians);

    struct Slot {
        CPedPtr ped;
        bool ambientRelease = true;
    };
    Slot m_aSlots[kMaxPeds];
    float m_fHeading = 0.0f;
    CPOIGroup* m_pGroup = nullptr;
    int32_t m_nType = kNoType;
    int32_t m_nGender = 0;
    int32_t m_nPedType = kAnyPedType;
    int32_t m_nExitObjective = kExitWander;
    bool m_bHasGroup = false;
    int8_t m_nMaxPeds = 0;
    bool m_bActivated = false;
    bool m_bNoAmbientPeds = false;

protected:
    // Shared by the static and dynamic forms: the ped out, the slot empty.
    void EmptySlot(int slot);
};

class CStaticPOI : public CPOI {
public:
    static constexpr int kNumPeriods = 20;

    static void* operator new(size_t) noexcept;
    static void operator delete(void* p);
    // The embedded scenario copy is no pool object.
    static void* operator new(size_t, void* where) noexcept { return where; }

    CStaticPOI() = default;
    ~CStaticPOI() override;
    CStaticPOI& operator=(const CStaticPOI& other);

    // A pooled point's position is also its entry in POIPositions, which
    // the manager's frame reads: the point moves through these alone, and
    // hands its position out read-only.
    void SetPosition(float x, float y, float z);
    void SetPosition(const CVector& p) { SetPosition(p.x, p.y, p.z); }
    const CVector& GetPosition() const { return CPlaceable::GetPosition(); }

    bool AvailableToPed(CPed* ped) override;

    void SetMorning(bool on) { m_abPeriods[0] = m_abPeriods[1] = on; }
    void SetLunch(bool on) { m_abPeriods[3] = m_abPeriods[4] = on; }
    bool InPeriod(int period) const { return period >= 0 && period < kNumPeriods && m_abPeriods[period]; }
    // Whether the point is a live member of the static pool.
    bool IsPooled() const;

private:
    // Writes the position into the pooled point's entry.
    void KeepPositionInStep() const;

public:
    uint32_t m_nName = 0;
    bool m_abPeriods[kNumPeriods] = {};
    float m_fRadius = 0.0f;
    int8_t m_nPlacementSlot = -1;
    int8_t m_nOverrideLimit = 0;
    bool m_bUseRadius = false;
    bool m_bIgnorePopulation = false;
};

class CDynamicPOI : public CStaticPOI {
public:
    static void* operator new(size_t) noexcept;
    static void operator delete(void* p);

    CDynamicPOI() = default;
    explicit CDynamicPOI(float lifetime) : m_fLifetime(lifetime) {}
    ~CDynamicPOI() override;

    void ClearPed(int slot) override;
    virtual int GetPOIType() const { return 2; }
    // Ages while its group holds at most one ped.
    void Update(float seconds);
    void RemoveAll();

    float m_fLifetime = 0.0f;
};
