#pragma once

#include "base/Vector.h"

// Peds steer, avoid and line up in the ground plane: heights do not count.
namespace groundplane {

inline CVector Horizontal(const CVector& v) { return CVector(v.x, v.y, 0.0f); }

// The unit vector along v in the ground plane; zero when v has no length
// there.
inline CVector HorizontalUnit(const CVector& v) {
    CVector h = Horizontal(v);
    h.Normalize();
    return h;
}

}  // namespace groundplane
