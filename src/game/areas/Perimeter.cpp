/*
 * Stores a polygon as a chain of pooled 2D corners and answers containment, distance and clamping
 * questions about it. Reading a block drops the old corners, appends the new ones and then derives
 * the bounding box that the plain containment test relies on. The geometric queries first copy the
 * chain into a temporary array through GetPoints and work on that. Corner storage and the index
 * list are shared by all perimeters through DATManager, so one perimeter's corners must be added
 * completely before another's are begun.
 */
#include "game/areas/Perimeter.h"

#include <algorithm>
#include <cmath>
#include <new>
#include <vector>

#include "base/GameString.h"
#include "base/Pool.h"
#include "game/streaming/ModelInfo.h"
#include "game/collision/Collision.h"
#include "game/areas/DATManager.h"
#include "formats/WorldData.h"

// Being noexcept, a null return makes the new expression yield null without running the
// constructor, so callers must test the result.
void* Perimeter::operator new(size_t) noexcept {
    return DATManager::ms_pPerimeterPool != nullptr ? DATManager::ms_pPerimeterPool->New() : nullptr;
}

void Perimeter::operator delete(void* p) {
    if (DATManager::ms_pPerimeterPool != nullptr) DATManager::ms_pPerimeterPool->Delete(static_cast<Perimeter*>(p));
}

Perimeter::Perimeter(int owner) : m_nKind(static_cast<int8_t>(DATManager::GetCurrentKind())), m_nOwner(owner) {}

Perimeter::~Perimeter() {
    // Triggers read after it from the same placement file get none.
    if (g_pPerimeter == this) g_pPerimeter = nullptr;
    // The corners live in the shared pool, not in this object, so they would stay occupied if they
    // were not given back here.
    RemoveAllPoints();
}

void Perimeter::SetPlacementName(const char* name) {
    if (name == nullptr) return;
    m_nPlacementModel = CModelInfo::LoadingGetModelIndex(name);
}

void Perimeter::RemoveAllPoints() {
    CPool<CVector2D>* pool = DATManager::ms_pVector2Pool;
    uint16_t node = m_nPointsHead;
    while (node != IndexList::kEnd && node != IndexList::kFree) {
        int index = 0;
        // The call hands back both the slot index and the following node, so the walk can go on
        // although this node is being released.
        node = DATManager::s_Vector2List.GetNodes(node, index, true);
        if (pool != nullptr) {
            if (CVector2D* v = pool->GetSlot(index)) pool->Delete(v);
        }
    }
    m_nPointsHead = IndexList::kFree;
}

// The list is told only the index, not the head, so AddNode extends whichever chain was started
// last. The first corner starts a chain and its node becomes the head; adding to an older
// perimeter would put the corner in the wrong chain.
bool Perimeter::AddPoint(const CVector2D& p) {
    CPool<CVector2D>* pool = DATManager::ms_pVector2Pool;
    if (pool == nullptr) return false;
    CVector2D* v = pool->New();
    if (v == nullptr) return false;
    // The pool hands out a bare slot, so the corner is constructed in place.
    new (v) CVector2D(p);
    const int index = pool->GetIndexFromPool(v);
    if (m_nPointsHead == IndexList::kFree) {
        m_nPointsHead = static_cast<uint16_t>(DATManager::s_Vector2List.InitList(index));
    } else {
        DATManager::s_Vector2List.AddNode(index);
    }
    return true;
}

void Perimeter::SetBoundingBox(float minX, float minY, float maxX, float maxY) {
    m_fMinX = minX;
    m_fMinY = minY;
    m_fMaxX = maxX;
    m_fMaxY = maxY;
}

// Returns the full number of corners even when max is smaller, which lets GetNumPoints count with
// a null buffer. The step limit ends the walk even if the chain loops back on itself.
int Perimeter::GetPoints(CVector2D* out, int max) const {
    CPool<CVector2D>* pool = DATManager::ms_pVector2Pool;
    if (pool == nullptr) return 0;
    int n = 0;
    uint16_t node = m_nPointsHead;
    const int bound = DATManager::s_Vector2List.GetCount();
    for (int steps = 0; node != IndexList::kEnd && node != IndexList::kFree && steps < bound; ++steps) {
        int index = 0;
        node = DATManager::s_Vector2List.GetNodes(node, index, false);
        const CVector2D* v = pool->GetSlot(index);
        if (v == nullptr) continue;
        if (out != nullptr && n < max) out[n] = *v;
        ++n;
    }
    return n;
}

int Perimeter::GetNumPoints() const { return GetPoints(nullptr, 0); }

void Perimeter::BuildBoundingBox() {
    std::vector<CVector2D> corners(static_cast<size_t>(GetNumPoints()));
    const int n = GetPoints(corners.data(), static_cast<int>(corners.size()));
    // Without corners the box keeps its earlier values; the containment tests refuse such a
    // perimeter by its corner count instead.
    if (n == 0) return;
    float minX = corners[0].x, maxX = corners[0].x, minY = corners[0].y, maxY = corners[0].y;
    for (int i = 1; i < n; ++i) {
        minX = std::min(minX, corners[static_cast<size_t>(i)].x);
        maxX = std::max(maxX, corners[static_cast<size_t>(i)].x);
        minY = std::min(minY, corners[static_cast<size_t>(i)].y);
        maxY = std::max(maxY, corners[static_cast<size_t>(i)].y);
    }
    SetBoundingBox(minX, minY, maxX, maxY);
}

void Perimeter::ReadFromArchive(Archive& archive) {
    RemoveAllPoints();
    char text[24];
    GameString name(text, sizeof text);
    archive.Read(&name, 24, formats::dat::kPlacement);
    // An empty name means no placement model, stored as -1.
    m_nPlacementModel = name.GetLength() > 0 ? CModelInfo::LoadingGetModelIndex(name.c_str()) : -1;
    bool isDoor = false;
    archive.Read(&isDoor, formats::dat::kIsDoor);
    archive.Read(&m_fHeight, formats::dat::kHeight);
    archive.Read(&m_fDepth, formats::dat::kDepth);
    int count = 0;
    archive.Read(&count, formats::dat::kPerimeterPointCount);
    m_nKind = static_cast<int8_t>(DATManager::GetCurrentKind());
    // A count beyond what is written stops at the first missing corner; no
    // perimeter holds more corners than the pool.
    for (int i = 0; i < count && i < kMaxCorners; ++i) {
        CVector2D p;
        if (!archive.Read(&p.x, formats::dat::kPerimeterPointX)) break;
        archive.Read(&p.y, formats::dat::kPerimeterPointY);
        AddPoint(p);
    }
    // Has to follow the corners, since IsPointWithin2D without a margin rejects points by this box
    // first.
    BuildBoundingBox();
}

// Even-odd test: each edge crossed by a ray from p towards +x flips the result, for either
// winding. An edge counts its lower end but not its upper one, so a corner level with p is not
// counted twice and horizontal edges never count. For the square (0,0), (4,0), (4,4), (0,4) and p
// (1,1), only the edge at x 4 flips (0 < 12), so p is inside. Comparing products avoids a division
// by the edge's height.
bool Perimeter::Crosses(const CVector2D* c, int n, const CVector2D& p) {
    bool inside = false;
    for (int i = 0, j = n - 1; i < n; j = i++) {
        const CVector2D& a = c[j];
        const CVector2D& b = c[i];
        const float lhs = (p.y - b.y) * (a.x - b.x);
        const float rhs = (p.x - b.x) * (a.y - b.y);
        if ((p.y < a.y && b.y <= p.y && lhs > rhs) || (p.y >= a.y && p.y < b.y && lhs < rhs)) inside = !inside;
    }
    return inside;
}

bool Perimeter::IsPointWithin2D(const CVector2D& p) const {
    std::vector<CVector2D> c(static_cast<size_t>(GetNumPoints()));
    const int n = GetPoints(c.data(), static_cast<int>(c.size()));
    if (n < 3) return false;
    // The comparisons are strict, so a point exactly on the box's border counts as outside.
    if (!(p.x > m_fMinX && p.x < m_fMaxX && p.y > m_fMinY && p.y < m_fMaxY)) return false;
    return Crosses(c.data(), n, p);
}

// The distance to the outline is negative inside, so a positive margin widens the perimeter and a
// negative one shrinks it. A point 2 units inside has -2: it passes a margin of -1 but not one of
// -3. The bounding box is not consulted, as a positive margin reaches beyond it.
bool Perimeter::IsPointWithin2D(const CVector2D& p, float margin) const {
    std::vector<CVector2D> c(static_cast<size_t>(GetNumPoints()));
    const int n = GetPoints(c.data(), static_cast<int>(c.size()));
    if (n < 3) return false;
    const bool inside = Crosses(c.data(), n, p);
    float nearest = 1000000.0f;
    const CVector point(p.x, p.y, 0.0f);
    for (int i = 0, j = n - 1; i < n; j = i++) {
        const CVector a(c[static_cast<size_t>(j)].x, c[static_cast<size_t>(j)].y, 0.0f);
        const CVector b(c[static_cast<size_t>(i)].x, c[static_cast<size_t>(i)].y, 0.0f);
        nearest = std::min(nearest, CCollision::DistToLine(a, b, point));
    }
    const float signedDistance = inside ? -nearest : nearest;
    return signedDistance <= margin;
}

// The farthest part of a polygon from any point is one of its corners, so checking the corners is
// enough for a circle around p that covers it. Gives 0 without corners.
float Perimeter::CalculateMaxRadiusFromInnerPoint(const CVector2D& p) const {
    std::vector<CVector2D> c(static_cast<size_t>(GetNumPoints()));
    const int n = GetPoints(c.data(), static_cast<int>(c.size()));
    float best = 0.0f;
    for (int i = 0; i < n; ++i) {
        const float dx = c[static_cast<size_t>(i)].x - p.x;
        const float dy = c[static_cast<size_t>(i)].y - p.y;
        best = std::max(best, std::sqrt(dx * dx + dy * dy));
    }
    return best;
}

// Projects p on the segment and clamps to its ends. With a (0,0,0) and b (10,0,0), p (3,4,0) gives
// t 3 and the point (3,0,0), while an x of 12 gives b. A segment of no length returns a, which
// avoids dividing by zero.
CVector Perimeter::ClosestPointOnLine(const CVector& a, const CVector& b, const CVector& p) {
    const CVector ab(b.x - a.x, b.y - a.y, b.z - a.z);
    const float length = std::sqrt(ab.x * ab.x + ab.y * ab.y + ab.z * ab.z);
    if (length <= 0.0f) return a;
    const CVector d(ab.x / length, ab.y / length, ab.z / length);
    const float t = (p.x - a.x) * d.x + (p.y - a.y) * d.y + (p.z - a.z) * d.z;
    if (t <= 0.0f) return a;
    if (t >= length) return b;
    return CVector(a.x + t * d.x, a.y + t * d.y, a.z + t * d.z);
}

// Moves p so that its signed distance to the outline is at most margin, leaving z alone. True
// means only that there are enough corners to work with, not that p was moved.
bool Perimeter::ConstrainPoint(CVector& p, float margin) const {
    std::vector<CVector2D> c(static_cast<size_t>(GetNumPoints()));
    const int n = GetPoints(c.data(), static_cast<int>(c.size()));
    if (n < 3) return false;
    const CVector point(p.x, p.y, 0.0f);
    CVector nearest = point;
    float distance = 1000000.0f;
    for (int i = 0, j = n - 1; i < n; j = i++) {
        const CVector a(c[static_cast<size_t>(j)].x, c[static_cast<size_t>(j)].y, 0.0f);
        const CVector b(c[static_cast<size_t>(i)].x, c[static_cast<size_t>(i)].y, 0.0f);
        const CVector q = ClosestPointOnLine(a, b, point);
        const float dx = q.x - point.x, dy = q.y - point.y;
        const float d = std::sqrt(dx * dx + dy * dy);
        if (d < distance) {
            distance = d;
            nearest = q;
        }
    }
    const bool inside = Crosses(c.data(), n, CVector2D(p.x, p.y));
    float dx, dy;
    // Both branches make (dx, dy) point outwards, so the same formula below serves points on
    // either side.
    if (inside) {
        distance = -distance;
        dx = nearest.x - point.x;
        dy = nearest.y - point.y;
    } else {
        dx = point.x - nearest.x;
        dy = point.y - nearest.y;
    }
    const float length = std::sqrt(dx * dx + dy * dy);
    // A point lying on the outline gives a zero vector, which must not be divided by its length.
    if (length > 0.0f) {
        dx /= length;
        dy /= length;
    }
    if (distance > margin) {
        // For a right-hand edge at x 4 and a margin of -1, a point at x 6 has distance 2 and lands
        // at 4 - 1 = 3; one at 3.5 has -0.5 and also lands at 3.
        p.x = nearest.x + margin * dx;
        p.y = nearest.y + margin * dy;
    }
    return true;
}
