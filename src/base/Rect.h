#pragma once
// A float rectangle: left (smallest x), top (largest y), right (largest x),
// bottom (smallest y). The empty rectangle is inside-out so that adding any
// point or rectangle makes it exactly that point or rectangle.
#include "base/Vector.h"

class CRect {
public:
    float left, top, right, bottom;

    CRect() { Init(); }
    CRect(float l, float t, float r, float b) : left(l), top(t), right(r), bottom(b) {}

    void Init() {
        left = bottom = 1000000.0f;
        right = top = -1000000.0f;
    }
    // Left past right or bottom past top; the empty rectangle is invalid.
    bool IsInvalid() const { return left > right || bottom > top; }

    // Edges count as inside.
    bool IsInside(const CVector2D& p) const {
        return left <= p.x && p.x <= right && bottom <= p.y && p.y <= top;
    }
    bool IsInside(const CVector2D& p, float margin) const {
        return left - margin <= p.x && p.x <= right + margin && bottom - margin <= p.y && p.y <= top + margin;
    }
    // Touching edges intersect.
    bool DoesIntersect(const CRect& r) const {
        return !(left > r.right || right < r.left || bottom > r.top || top < r.bottom);
    }

    void Add(float x, float y) {
        if (x < left) left = x;
        if (x > right) right = x;
        if (y < bottom) bottom = y;
        if (y > top) top = y;
    }
    CRect& operator+=(const CVector2D& p) {
        Add(p.x, p.y);
        return *this;
    }
    CRect& operator+=(const CRect& r) {
        if (r.left < left) left = r.left;
        if (r.right > right) right = r.right;
        if (r.bottom < bottom) bottom = r.bottom;
        if (r.top > top) top = r.top;
        return *this;
    }
};
