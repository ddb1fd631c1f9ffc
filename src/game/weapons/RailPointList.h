#pragma once
// The polyline of one balance beam or rail: pooled points chained through
// the world data's point index list (one "next" link per point-pool slot).
// The world data manager makes the pools and the list and hands them here,
// since the props sit below it.
#include <cstdint>

#include "base/Pool.h"
#include "base/Vector.h"
#include "game/core/IndexList.h"

class Point {
public:
    Point() = default;
    explicit Point(const CVector& at) : m_position(at) {}
    virtual ~Point() = default;
    static void* operator new(size_t) noexcept;
    static void operator delete(void* p);

    CVector GetPosition() const { return m_position; }
    CVector m_position;
};

class RailPointList {
public:
    using PointPool = CPool<Point, Point>;
    using ListPool = CPool<RailPointList, RailPointList>;

    // The storage the lists use; null pools leave every list empty.
    static void UseStorage(PointPool* points, ListPool* lists, IndexList* links);
    static PointPool* GetPointPool() { return ms_pPointPool; }
    static ListPool* GetListPool() { return ms_pListPool; }
    static IndexList* GetLinks() { return ms_pLinks; }

    // Why a chain is refused.
    enum class ChainFault { kNone, kEmpty, kLoops, kBroken };
    // Walks the chain from first, at most the point pool's size: empty, a
    // chain that comes back on itself or runs on past the pool, or a link
    // to a slot outside the pool or without a point, is refused.
    static ChainFault CheckChain(uint16_t first);
    static const char* DescribeFault(ChainFault fault);

    // A rail of the given points in order, its chain started and grown in
    // the point index list. Null, with the record named on stderr, for no
    // points, a pool too short for them or a chain that does not hold.
    static RailPointList* Build(const char* name, const CVector* points, int count);

    RailPointList() = default;
    explicit RailPointList(uint16_t first) : m_first(first) {}
    virtual ~RailPointList();
    static void* operator new(size_t) noexcept;
    static void operator delete(void* p);

    // The first point (the walk restarts); null for an empty list.
    Point* Begin();
    // The point after the last one handed out; null at the end, and once
    // as many points as the pool holds were handed out (a damaged chain).
    Point* Next();
    // The point after p; null when p is the last or not in the list.
    const Point* Next(const Point* p) const;
    bool Contains(const Point* p) const;
    float GetBoundingRadius() const { return m_boundingRadius; }
    uint16_t GetFirst() const { return m_first; }

    // Deletes the points and frees the chain.
    void RemoveAllPoints();
    // The box round the points: its centre, the heading from the first
    // point to the last, and the radius the player is tested within.
    void CalculateBoundingRadius(CVector* centre, float* heading);

private:
    static Point* PointAt(uint16_t slot);
    // The link after slot, with a walk that would leave the pool ended.
    static uint16_t LinkOf(uint16_t slot);

    uint16_t m_first = IndexList::kFree;
    uint16_t m_cursor = IndexList::kFree;
    float m_boundingRadius = 0.0f;
    int32_t m_nWalked = 0;  // points handed out since Begin: a walk ends at the pool's size

    static inline PointPool* ms_pPointPool = nullptr;
    static inline ListPool* ms_pListPool = nullptr;
    static inline IndexList* ms_pLinks = nullptr;
};
