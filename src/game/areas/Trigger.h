#pragma once
// A named volume of the world: a perimeter placed at a position, turned by a
// yaw and reaching from a depth below to a height above; with its door state
// and the prop that may stand on it.
#include <cstddef>
#include <cstdint>

#include "base/Archive.h"
#include "base/Vector.h"

class CPropAnim;
class Perimeter;
class CAreaPopulationInfo;
class CAreaAmbientVehicleInfo;

class Trigger : public IArchivable {
public:
    static constexpr uint8_t kFlagMissionSpecific = 0x80;
    static constexpr uint8_t kFlagLocked = 0x40;
    static constexpr uint8_t kFlagPlayersOnly = 0x20;
    static constexpr uint8_t kFlagDoorTransition = 0x10;
    static constexpr uint8_t kFlagPropStreaming = 0x08;

    explicit Trigger(int owner = -2);
    ~Trigger() override;
    Trigger(const Trigger&) = delete;
    Trigger& operator=(const Trigger&) = delete;
    // A slot of the trigger pool; null when the pool is full or missing.
    static void* operator new(size_t) noexcept;
    static void operator delete(void* p);

    // Reads a "TRIGGER" block.
    void ReadFromArchive(Archive& archive) override;
    void WriteToArchive(Archive&) const override {}

    CVector WorldToTrigger(const CVector& p) const;
    CVector2D WorldToTrigger(const CVector2D& p) const;
    CVector TriggerToWorld(const CVector& q) const;
    CVector2D TriggerToWorld(const CVector2D& q) const;

    bool IsPointWithin2D(const CVector2D& p) const;
    // Strictly between the bottom (z - depth) and the top.
    bool IsPointWithin3D(const CVector& p) const;
    bool IsPointWithin3D(const CVector& p, float margin) const;
    float GetHighestPointZ() const;
    CVector2D CalculateCenterPoint() const { return CVector2D(m_vecPosition.x, m_vecPosition.y); }
    float CalculateMaxRadiusFromInnerPoint(const CVector2D& p) const;
    bool ConstrainPoint(CVector& p, float margin) const;

    // Longer than three characters and starting with "DT_" or "_DT_".
    static bool IsDoorTransition(const char* name);

    void SetDoorOpened(bool open);
    bool GetDoorOpened() const;
    void SetDoorLocked(bool locked);
    bool GetDoorLocked() const;
    void SetDoorLockedToPeds(bool locked);
    bool GetDoorLockedToPeds() const;

    // Keep copies of the given infos.
    void SetPopulationInfo(const CAreaPopulationInfo& info);
    void SetAmbientVehicleInfo(const CAreaAmbientVehicleInfo& info);
    void ClearAmbientInfo();

    CVector m_vecPosition;
    CVector m_vecYawPitchRoll;  // degrees
    CPropAnim* m_pProp = nullptr;
    Perimeter* m_pPerimeter = nullptr;
    CAreaPopulationInfo* m_pPopulationInfo = nullptr;
    CAreaAmbientVehicleInfo* m_pAmbientVehicleInfo = nullptr;
    uint32_t m_nNameHash = 0;
    int32_t m_nOwner = -2;
    float m_fHeightScale = 0.0f;
    float m_fYaw = 0.0f;  // radians
    int8_t m_nAreaCode = 0;
    int8_t m_nKind = 0;
    int8_t m_nPlacementSlot = -1;
    uint8_t m_nFlags = kFlagPropStreaming;
};
