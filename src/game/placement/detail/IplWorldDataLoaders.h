#pragma once
// The placement loaders of the world data a placement slot carries:
// perimeters, triggers (each takes the perimeter the same file created
// last), point lists, paths and rails.
#include <cstdint>
#include <string>
#include <vector>

#include "base/Vector.h"
#include "game/areas/Perimeter.h"
#include "game/core/PointsOfInterest.h"
#include "game/core/WorldPathPoint.h"
#include "game/placement/IplFileFormat.h"

class CPropAnim;
class Path;
class PointList;
class Trigger;

// The name as placement files' world data is keyed: a leading "_" when it
// has none, upper-cased.
void PlacementName(const char* name, int length, char (&out)[260]);

class PerimeterLoaderImpl : public IplFileFormat::PerimeterLoader {
public:
    static constexpr uint32_t kMaxValues = 21;
    // A writer gives an even number of at most 20 values (ten corners).
    static constexpr uint32_t kMaxPairValues = 20;

    // The start of a placement file: no perimeter carries over from the last.
    static void BeginFile() { g_pPerimeter = nullptr; }

    void Begin(const char* name, int length, uint32_t unused, float height, float depth, uint32_t n) override;
    void SetPointsElement(int i, float value) override;
    void End() override;

    int8_t m_nSlot = -1;

private:
    uint32_t m_nValues = 0;
    float m_aValues[kMaxValues] = {};
    Perimeter* m_pPerimeter = nullptr;
};

class TriggerLoaderImpl : public IplFileFormat::TriggerLoader {
public:
    void Begin(const char* name, int length, uint32_t area) override;
    void SetPosn(float x, float y, float z) override;
    void SetYawpitchroll(float yaw, float pitch, float roll) override;
    void SetYaw(float degrees) override;
    void SetZheight(float height) override;
    void SetIsMissionSpecific(float value) override;
    void SetIsLocked(float value) override;
    void End(uint32_t, uint32_t, uint32_t, uint32_t, uint32_t) override;

    int8_t m_nSlot = -1;
    Trigger* GetTrigger() const { return m_pTrigger; }

private:
    Trigger* m_pTrigger = nullptr;
    bool m_bDoorTransition = false;
};

class PointLoaderImpl : public IplFileFormat::PointLoader {
public:
    static constexpr int8_t kPlacementKind = 5;
    void Begin(const char* name, int length, uint32_t area) override;
    void SetPosn(float x, float y, float z) override;
    void SetYawpitchroll(float yaw, float pitch, float roll) override;
    void End(float value, const char* text, int textLength, const char* pickup, int pickupLength,
             const char* emitter, int emitterLength, uint32_t first, uint32_t second, uint32_t third, uint32_t i1,
             uint32_t i2, uint32_t i3, const char* text2, int text2Length, const char* attributes,
             int attributesLength) override;

    int8_t m_nSlot = -1;
    PointList* GetPointList() const { return m_pList; }

private:
    PointList* m_pList = nullptr;
    CVector m_pos;
    float m_fYaw = 0.0f;
};

class PathPointsLoaderImpl : public IplFileFormat::PathPointsLoader {
public:
    void SetPosn(float x, float y, float z) override { m_point.m_vecPosition = CVector(x, y, z); }
    void SetYawpitchroll(float yaw, float pitch, float roll) override {
        m_point.m_vecYawPitchRoll = CVector(yaw, pitch, roll);
    }
    void End(float value, uint32_t integer, uint32_t) override {
        m_point.m_fWaitTime = value;
        m_point.m_nId = static_cast<int32_t>(integer);
    }
    WorldPathPoint m_point;
};

class PathLoaderImpl : public IplFileFormat::PathLoader {
public:
    void Begin(const char* name, int length, uint32_t first, uint32_t second, uint32_t n) override;
    IplFileFormat::PathPointsLoader* BeginPointsElement(int) override { return &m_points; }
    void EndPointsElement(int, IplFileFormat::PathPointsLoader*) override;

    int8_t m_nSlot = -1;
    Path* GetPath() const { return m_pPath; }

private:
    Path* m_pPath = nullptr;
    PathPointsLoaderImpl m_points;
};

// A point-of-interest list is handed to the AI's points of interest
// (game/core/PointsOfInterest.h), its names cut to their buffers.
class PoiPointsLoaderImpl : public IplFileFormat::PoiPointsLoader {
public:
    void Begin(const char* gender, int genderLength, const char* name, int nameLength, const char* pointType,
               int pointTypeLength, const char* pedType, int pedTypeLength, uint32_t typeValue) override;
    void SetPosn(float x, float y, float z) override { m_point.position = CVector(x, y, z); }
    void SetYawpitchroll(float yaw, float pitch, float roll) override { m_point.yawPitchRoll = CVector(yaw, pitch, roll); }
    void End(const uint32_t (&values)[11], float value, uint32_t value12, uint32_t value13) override;

    void* m_pList = nullptr;

private:
    char m_gender[24] = {};
    char m_name[32] = {};
    char m_type[24] = {};
    char m_pedType[24] = {};
    PlacedPOI m_point;
};

class PoiLoaderImpl : public IplFileFormat::PoiLoader {
public:
    void Begin(const char* name, int length, uint32_t value, uint32_t n) override;
    IplFileFormat::PoiPointsLoader* BeginPointsElement(int) override { return m_points.m_pList != nullptr ? &m_points : nullptr; }

    int8_t m_nSlot = -1;

private:
    PoiPointsLoaderImpl m_points;
};

// A rail becomes a prop of the rail model placed at the middle of its points
// and turned from the first point towards the last, holding its points as
// a rail list. A rail without points, or more than the pool holds, is left
// out and named.
class RailLoaderImpl : public IplFileFormat::RailLoader {
public:
    static constexpr int kRailModel = 10082;
    void Begin(const char* name, int length, uint32_t area, uint32_t n) override;
    void SetPointsElement(int i, float x, float y, float z) override;
    void End() override;

    int8_t m_nSlot = -1;
    CPropAnim* GetProp() const { return m_pProp; }

private:
    CPropAnim* m_pProp = nullptr;
    std::string m_name;
    uint32_t m_nArea = 0;
    std::vector<CVector> m_points;
    bool m_bTooMany = false;
};
