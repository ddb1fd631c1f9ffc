#pragma once
// Small vector helpers of the effect code: directions through a matrix's
// rows, and normalised copies.
#include "base/Matrix.h"
#include "base/Vector.h"

namespace fxmaths {
constexpr float kPi = 3.14159265f;
// The effect step, seconds.
constexpr float kStep = 0.04f;
// A direction through the matrix's rows (no translation).
inline CVector Turn(const CMatrix& m, const CVector& v) { return m.right * v.x + m.forward * v.y + m.up * v.z; }
inline CVector Point(const CMatrix& m, const CVector& v) { return Turn(m, v) + m.pos; }
inline CVector Normalised(CVector v) {
    v.Normalize();
    return v;
}
}  // namespace fxmaths
