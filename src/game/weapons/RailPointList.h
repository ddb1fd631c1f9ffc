#pragma once
// interim(game/weapons): the rail points and rail point lists of the world
// data manager's pools; rails are not placed yet, so a list only holds the
// points put into it, in order, up to a fixed number.
#include <cstdint>

#include "base/Vector.h"

class Point {
public:
    CVector GetPosition() const { return CVector(x, y, z); }
    float x = 0.0f, y = 0.0f, z = 0.0f;
};
class RailPointList {
public:
    static constexpr int kInterimMaxPoints = 16;
    // The point after the given one; null at the end or for a point that is
    // not one of this list's.
    const Point* Next(const Point* point) const {
        const int i = IndexOf(point);
        return i >= 0 && i + 1 < m_nInterimPoints ? &m_aInterimPoints[i + 1] : nullptr;
    }
    const Point* First() const { return m_nInterimPoints > 0 ? &m_aInterimPoints[0] : nullptr; }
    bool Contains(const Point* point) const { return IndexOf(point) >= 0; }
    // Appends a point; false when the list is full.
    bool AddInterimPoint(const CVector& at) {
        if (m_nInterimPoints < 0 || m_nInterimPoints >= kInterimMaxPoints) return false;
        Point& point = m_aInterimPoints[m_nInterimPoints++];
        point.x = at.x;
        point.y = at.y;
        point.z = at.z;
        return true;
    }
    Point m_aInterimPoints[kInterimMaxPoints];
    int32_t m_nInterimPoints = 0;

private:
    int IndexOf(const Point* point) const {
        for (int i = 0; i < m_nInterimPoints && i < kInterimMaxPoints; ++i) {
            if (point == &m_aInterimPoints[i]) return i;
        }
        return -1;
    }
};
