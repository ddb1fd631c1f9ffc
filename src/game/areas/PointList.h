#pragma once
// Named, ordered lists of world points (transition destinations, area
// pickups, sound emitters and places scripts name). The points are world
// points of the world data manager's pool, chained through its world point
// list.
#include <cstddef>
#include <cstdint>

#include "base/Archive.h"
#include "base/Vector.h"

class PickupButes;

class WorldPoint {
public:
    static constexpr uint8_t kFlagOcclusion = 0x80;
    static constexpr uint8_t kFlagStream = 0x40;
    static constexpr uint8_t kFlagMissionBang = 0x20;   // "!name"
    static constexpr uint8_t kFlagMissionMinus = 0x10;  // "-name"
    static constexpr int32_t kMissionNone = -2;
    static constexpr int32_t kMissionNotFound = -1000000;

    WorldPoint() = default;
    // A slot of the point pool; null when the pool is full or missing.
    static void* operator new(size_t) noexcept;
    static void operator delete(void* p);

    // The pickup model of that model name; 0 for an empty or unknown name.
    void SetPickupName(const char* name);
    // The pickup record of that name under the pickup data node, the default
    // one for an empty name.
    void SetPickupButes(const char* name);
    // "MISSIONNAME": empty, "!name", "-name", "NONE" or a mission name.
    void SetMission(const char* name);
    // "POINTSFXID" and "POINTSOUNDBANKID".
    void SetSound(const char* sfx, const char* bank);
    void SetVolume(float value);
    static uint8_t SoundLevelClass(int sml);

    CVector m_vecPosition;
    int32_t m_nMission = -1;
    uint32_t m_nLabelHash = 0;
    // The stream's name hash when kFlagStream is set, else the emitter id
    // (low 16 bits) and the bank index.
    uint32_t m_nStreamHash = 0;
    uint16_t m_nEmitterId = 0;
    int16_t m_nBankIndex = -1;
    PickupButes* m_pPickupButes = nullptr;
    float m_fYaw = 0.0f;  // degrees
    uint16_t m_nPickupModel = 0;
    uint8_t m_nStartHour = 0;
    uint8_t m_nEndHour = 0;
    uint8_t m_nSoundLevelClass = 2;
    uint8_t m_nVolume = 0;
    uint8_t m_nWeatherMask = 0;
    uint8_t m_nFadeInTime = 0;
    uint8_t m_nFadeOutTime = 0;
    uint8_t m_nFlags = 0;
};

class PointList : public IArchivable {
public:
    explicit PointList(int owner = -2);
    ~PointList() override;
    PointList(const PointList&) = delete;
    PointList& operator=(const PointList&) = delete;
    static void* operator new(size_t) noexcept;
    static void operator delete(void* p);

    // Drops the points, then reads a "POINT" block.
    void ReadFromArchive(Archive& archive) override;
    void WriteToArchive(Archive&) const override {}

    // Iteration with the list's own cursor: one at a time per list.
    WorldPoint* Begin();
    WorldPoint* Next();
    int Size() const;
    void RemoveAllPoints();
    // Appends a point (the list must be the one being built).
    void AddPoint(WorldPoint* point);

    uint16_t m_nPointsHead = 0xFFFF;
    uint16_t m_nCursor = 0xFFFF;
    uint32_t m_nNameHash = 0;
    int8_t m_nAreaCode = 0;
    int8_t m_nKind = 0;
    int32_t m_nOwner = -2;
    int8_t m_nPlacementSlot = -1;
    bool m_bWalkIn = false;  // "SV_" names
    bool m_bDoor = false;    // "DT_" names

private:
    // False when the point's first label is missing.
    static bool ReadPoint(Archive& archive, WorldPoint& point);
};
