#pragma once
// A 2D polygon in trigger space with a height, a depth and an optional
// placement model; the corners are 2D points of the world data manager's
// pool, chained through its 2D point list.
#include <cstddef>
#include <cstdint>

#include "base/Archive.h"
#include "base/Vector.h"

class Perimeter : public IArchivable {
public:
    static constexpr int kMaxCorners = 2350;  // the 2D point pool

    explicit Perimeter(int owner = -2);
    ~Perimeter() override;
    // A slot of the perimeter pool; null when the pool is full or missing.
    static void* operator new(size_t) noexcept;
    static void operator delete(void* p);

    // Drops the corners, then reads a "PERIMETER" block.
    void ReadFromArchive(Archive& archive) override;
    void WriteToArchive(Archive&) const override {}

    // A null name changes nothing.
    void SetPlacementName(const char* name);
    void RemoveAllPoints();
    // Appends one corner from the 2D point pool (false when the pool is
    // full); the list must be the one being built.
    bool AddPoint(const CVector2D& p);
    void SetBoundingBox(float minX, float minY, float maxX, float maxY);
    // The corners, in order, into out (at most max); their number.
    int GetPoints(CVector2D* out, int max) const;
    int GetNumPoints() const;

    // p in trigger space.
    bool IsPointWithin2D(const CVector2D& p) const;
    bool IsPointWithin2D(const CVector2D& p, float margin) const;
    CVector2D CalculateCenterPoint() const { return CVector2D(0.0f, 0.0f); }
    float CalculateMaxRadiusFromInnerPoint(const CVector2D& p) const;
    bool ConstrainPoint(CVector& p, float margin) const;
    static CVector ClosestPointOnLine(const CVector& a, const CVector& b, const CVector& p);

    uint16_t m_nPointsHead = 0xFFFF;
    float m_fHeight = 0.0f;
    float m_fDepth = 0.0f;
    int32_t m_nPlacementModel = -1;
    int8_t m_nKind = 0;
    int32_t m_nOwner = -2;
    int8_t m_nPlacementSlot = -1;
    float m_fMinX = 0.0f;
    float m_fMinY = 0.0f;
    float m_fMaxX = 0.0f;
    float m_fMaxY = 0.0f;

private:
    void BuildBoundingBox();
    // The crossing test over the corners.
    static bool Crosses(const CVector2D* corners, int n, const CVector2D& p);
};

// The perimeter most recently created by the placement file being read;
// null at the start of each file and once that perimeter is deleted.
inline Perimeter* g_pPerimeter = nullptr;
