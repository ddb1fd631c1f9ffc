/*
 * Builds, walks and frees the chains of pooled points that make up rails. A point and its link
 * share one slot number: the point pool holds the position and the index list the number of the
 * next slot, so a walk steps through PointAt and LinkOf. UseStorage has to come first, since Build
 * refuses a rail unless all three stores are there. Build allocates, links and then checks the
 * chain, and hands the caller a list that gives back its points and links when deleted. Walks are
 * bounded by the pool's size, so a chain that loops cannot hang them.
 */
#include "game/weapons/RailPointList.h"

#include <algorithm>
#include <cstdio>

#include "base/General.h"

namespace {

constexpr float kBoundingMargin = 3.0f;

// The most links any walk follows: a chain never holds more points than
// the pool has slots.
int WalkLimit() {
    // Without a pool the limit is 0: the walks then run no step and CheckChain answers kBroken.
    const RailPointList::PointPool* pool = RailPointList::GetPointPool();
    return pool != nullptr ? pool->GetSize() : 0;
}

}  // namespace

// Being noexcept, a null from here makes the whole new-expression null with no constructor run,
// which is how Build notices a full pool.
void* Point::operator new(size_t) noexcept { return NewFromPool(RailPointList::GetPointPool()); }
void Point::operator delete(void* p) { DeleteToPool(RailPointList::GetPointPool(), p); }

void* RailPointList::operator new(size_t) noexcept { return NewFromPool(ms_pListPool); }
void RailPointList::operator delete(void* p) { DeleteToPool(ms_pListPool, p); }

// Keeps bare pointers and frees nothing. Slots held by living lists are looked up in whatever
// storage is set now, so it should not be swapped under them.
void RailPointList::UseStorage(PointPool* points, ListPool* lists, IndexList* links) {
    ms_pPointPool = points;
    ms_pListPool = lists;
    ms_pLinks = links;
}

Point* RailPointList::PointAt(uint16_t slot) {
    return ms_pPointPool != nullptr && slot < ms_pPointPool->GetSize() ? ms_pPointPool->GetSlot(slot) : nullptr;
}

// No link list reads as the end of the chain, so callers stop instead of following a bad slot.
uint16_t RailPointList::LinkOf(uint16_t slot) {
    if (ms_pLinks == nullptr) return IndexList::kEnd;
    int unused = 0;
    return ms_pLinks->GetNodes(slot, unused, false);
}

RailPointList::ChainFault RailPointList::CheckChain(uint16_t first) {
    if (first == IndexList::kFree || first == IndexList::kEnd) return ChainFault::kEmpty;
    const int limit = WalkLimit();
    uint16_t slot = first;
    // With a pool of 4, a sound chain of 4 points meets kEnd on the fourth pass, while 0 -> 1 -> 0
    // uses up all four passes and is reported as a loop.
    for (int n = 0; n < limit; ++n) {
        if (PointAt(slot) == nullptr) return ChainFault::kBroken;
        // The link list has its own count, so a slot that is good in the pool must still be tested
        // before its link is read.
        if (ms_pLinks == nullptr || slot >= ms_pLinks->GetCount()) return ChainFault::kBroken;
        const uint16_t next = LinkOf(slot);
        if (next == IndexList::kEnd) return ChainFault::kNone;
        if (next == IndexList::kFree) return ChainFault::kBroken;
        slot = next;
    }
    // More links than the pool has points: the chain comes round again.
    return limit > 0 ? ChainFault::kLoops : ChainFault::kBroken;
}

// The words finish the sentence "its point chain ..." that Build prints.
const char* RailPointList::DescribeFault(ChainFault fault) {
    switch (fault) {
    case ChainFault::kNone: return "sound";
    case ChainFault::kEmpty: return "has no points";
    case ChainFault::kLoops: return "loops back on itself";
    case ChainFault::kBroken: return "links to a point outside the pool";
    }
    return "is damaged";
}

RailPointList* RailPointList::Build(const char* name, const CVector* points, int count) {
    const char* label = name != nullptr ? name : "";
    if (count <= 0 || points == nullptr) {
        std::fprintf(stderr, "rail \"%s\": no points; the rail is left out\n", label);
        return nullptr;
    }
    if (ms_pLinks == nullptr || ms_pListPool == nullptr || ms_pPointPool == nullptr) {
        std::fprintf(stderr, "rail \"%s\": no rail storage; the rail is left out\n", label);
        return nullptr;
    }
    Point* first = new Point(points[0]);
    const int firstSlot = first != nullptr ? ms_pPointPool->GetIndexFromPool(first) : -1;
    // The chain must start at the point's own slot, because links and points are matched by slot
    // number.
    if (firstSlot < 0 || ms_pLinks->InitList(firstSlot) != firstSlot) {
        delete first;
        std::fprintf(stderr, "rail \"%s\": the point pool is full; the rail is left out\n", label);
        return nullptr;
    }
    RailPointList* list = new RailPointList(static_cast<uint16_t>(firstSlot));
    if (list == nullptr) {
        // No list owns the first point yet, so its link and the point are given back by hand. From
        // here on, deleting the list does both.
        ms_pLinks->ClearNodes(firstSlot);
        delete first;
        std::fprintf(stderr, "rail \"%s\": the rail list pool is full; the rail is left out\n", label);
        return nullptr;
    }
    for (int i = 1; i < count; ++i) {
        Point* point = new Point(points[i]);
        const int slot = point != nullptr ? ms_pPointPool->GetIndexFromPool(point) : -1;
        if (slot < 0 || slot >= ms_pLinks->GetCount()) {
            // This point is not linked yet, so the list's destructor would not reach it; the
            // earlier ones go with the list.
            delete point;
            delete list;
            std::fprintf(stderr, "rail \"%s\": %d points do not fit the point pool; the rail is left out\n", label,
                         count);
            return nullptr;
        }
        // AddNode is told the slot but not the chain, so it relies on InitList above having
        // started this rail's chain.
        ms_pLinks->AddNode(slot);
    }
    const ChainFault fault = CheckChain(list->m_first);
    if (fault != ChainFault::kNone) {
        std::fprintf(stderr, "rail \"%s\": its point chain %s; the rail is left out\n", label, DescribeFault(fault));
        delete list;
        return nullptr;
    }
    return list;
}

RailPointList::~RailPointList() { RemoveAllPoints(); }

Point* RailPointList::Begin() {
    if (m_first == IndexList::kFree) return nullptr;
    // The cursor is one step ahead: it holds the slot Next will hand out, not the one returned
    // here. There is one cursor per list, so a second Begin restarts a walk in progress.
    m_cursor = LinkOf(m_first);
    m_nWalked = 1;
    return PointAt(m_first);
}

Point* RailPointList::Next() {
    if (m_cursor == IndexList::kFree || m_cursor == IndexList::kEnd) return nullptr;
    if (m_nWalked >= WalkLimit()) {
        m_cursor = IndexList::kEnd;
        return nullptr;
    }
    ++m_nWalked;
    Point* point = PointAt(m_cursor);
    m_cursor = point != nullptr ? LinkOf(m_cursor) : IndexList::kEnd;
    return point;
}

// Searches from the head by address, not position, and leaves the cursor alone, so it can be used
// during a Begin/Next walk.
const Point* RailPointList::Next(const Point* p) const {
    if (p == nullptr || m_first == IndexList::kFree) return nullptr;
    const int limit = WalkLimit();
    uint16_t slot = m_first;
    for (int n = 0; n < limit; ++n) {
        const Point* point = PointAt(slot);
        if (point == nullptr) return nullptr;
        const uint16_t next = LinkOf(slot);
        if (point == p) return next == IndexList::kEnd || next == IndexList::kFree ? nullptr : PointAt(next);
        if (next == IndexList::kEnd || next == IndexList::kFree) return nullptr;
        slot = next;
    }
    return nullptr;
}

bool RailPointList::Contains(const Point* p) const {
    if (p == nullptr || m_first == IndexList::kFree) return false;
    const int limit = WalkLimit();
    uint16_t slot = m_first;
    for (int n = 0; n < limit; ++n) {
        const Point* point = PointAt(slot);
        if (point == nullptr) return false;
        if (point == p) return true;
        slot = LinkOf(slot);
        if (slot == IndexList::kEnd || slot == IndexList::kFree) return false;
    }
    return false;
}

void RailPointList::RemoveAllPoints() {
    if (m_first == IndexList::kFree) return;
    const int limit = WalkLimit();
    uint16_t slot = m_first;
    for (int n = 0; n < limit; ++n) {
        Point* point = PointAt(slot);
        if (point == nullptr) break;
        const uint16_t next = LinkOf(slot);
        delete point;
        if (next == IndexList::kEnd || next == IndexList::kFree) break;
        slot = next;
    }
    // The links are freed after the loop because the loop still reads them. Marking the list empty
    // afterwards makes a second call, such as the destructor's, do nothing.
    if (ms_pLinks != nullptr) ms_pLinks->ClearNodes(m_first);
    m_first = IndexList::kFree;
    m_cursor = IndexList::kFree;
}

void RailPointList::CalculateBoundingRadius(CVector* centre, float* heading) {
    // The box starts inside out, so the first point sets both corners.
    CVector lo(3.4028235e38f, 3.4028235e38f, 3.4028235e38f);
    CVector hi(-3.4028235e38f, -3.4028235e38f, -3.4028235e38f);
    CVector first, last;
    bool any = false;
    const int limit = WalkLimit();
    int n = 0;
    for (const Point* p = Begin(); p != nullptr && n < limit; p = Next(), ++n) {
        const CVector at = p->GetPosition();
        if (!any) first = at;
        any = true;
        last = at;
        lo = CVector(std::min(lo.x, at.x), std::min(lo.y, at.y), std::min(lo.z, at.z));
        hi = CVector(std::max(hi.x, at.x), std::max(hi.y, at.y), std::max(hi.z, at.z));
    }
    if (!any) {
        // No points: nothing to test the player against.
        m_boundingRadius = 0.0f;
        // The centre and heading are left as the caller had them.
        return;
    }
    const CVector half = (hi - lo) * 0.5f;
    if (centre != nullptr) *centre = lo + half;
    if (heading != nullptr) *heading = CGeneral::GetHeading(first, last);
    // Half the box's diagonal plus the margin: a flat box of 8 by 6 has half sizes 4 and 3, so 5 +
    // 3 gives 8. The radius stays 0 until this method has run, as Build does not call it.
    m_boundingRadius = half.Magnitude() + kBoundingMargin;
}
