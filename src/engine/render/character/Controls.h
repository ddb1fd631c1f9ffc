#pragma once
// Matrices built from a bone's transform control. Matrices are 3 × 4, row
// by row, translation in the fourth column; A × B applies B first.
#include "formats/CharacterImage.h"
#include "host/gx/GX.h"

// T × R × S of the control (the stored matrix with the matrix flag).
void CTRLBuildMatrix(const formats::CTRLControl& control, Mtx out);
// S⁻¹ × R⁻¹ × T⁻¹ of the control (the general inverse of a stored matrix).
void CTRLBuildInverseMatrix(const formats::CTRLControl& control, Mtx out);

namespace chrmtx {
// The inverse of an affine 3 × 4 matrix; identity when it is singular.
void Inverse(const Mtx m, Mtx out);
}  // namespace chrmtx
