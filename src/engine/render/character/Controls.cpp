/*
 * Turns a bone's transform control into a matrix or its inverse. A stored matrix is copied, or
 * inverted in general form; otherwise the result is put together from whichever of rotation, scale
 * and translation the type flags name, starting from identity. The inverse undoes the same parts
 * in reverse order, so the two builders must change together.
 */
#include "engine/render/character/Controls.h"

#include <cmath>

#include "engine/render/device/QvlEngine.h"

namespace {

constexpr float kDegToRad = 0.017453292f;

// Axes 0, 1 and 2 are x, y and z. For axis 2, a is 0 and b is 1, so 90 degrees takes +x to +y.
void Rotation3(float (*r)[3], int axis, float radians) {
    float c = std::cos(radians), s = std::sin(radians);
    for (int i = 0; i < 3; ++i)
        for (int j = 0; j < 3; ++j) r[i][j] = i == j ? 1.0f : 0.0f;
    int a = (axis + 1) % 3, b = (axis + 2) % 3;
    r[a][a] = c;
    r[a][b] = -s;
    r[b][a] = s;
    r[b][b] = c;
}

// out = out × (rotation about axis); an angle of exactly 0 changes nothing.
void MulRotation(Mtx out, int axis, float degrees) {
    if (degrees == 0.0f) return;
    float r[3][3];
    Rotation3(r, axis, degrees * kDegToRad);
    Mtx t;
    for (int i = 0; i < 3; ++i) {
        for (int j = 0; j < 3; ++j) t[i][j] = out[i][0] * r[0][j] + out[i][1] * r[1][j] + out[i][2] * r[2][j];
        t[i][3] = out[i][3];
    }
    qvlmtx::Copy(t, out);
}

// Expects a unit quaternion with w last and does not normalise it; (0, 0, 0, 1) gives identity.
void QuatMatrix(float x, float y, float z, float w, Mtx out) {
    out[0][0] = 1 - 2 * (y * y + z * z);
    out[0][1] = 2 * (x * y - w * z);
    out[0][2] = 2 * (x * z + w * y);
    out[1][0] = 2 * (x * y + w * z);
    out[1][1] = 1 - 2 * (x * x + z * z);
    out[1][2] = 2 * (y * z - w * x);
    out[2][0] = 2 * (x * z - w * y);
    out[2][1] = 2 * (y * z + w * x);
    out[2][2] = 1 - 2 * (x * x + y * y);
    out[0][3] = out[1][3] = out[2][3] = 0.0f;
}

}  // namespace

void CTRLBuildMatrix(const formats::CTRLControl& c, Mtx out) {
    if (c.type & formats::CTRLControl::kMatrix) {
        for (int i = 0; i < 3; ++i)
            for (int j = 0; j < 4; ++j) out[i][j] = c.f[i * 4 + j];
        return;
    }
    qvlmtx::Identity(out);
    const float* q = c.Rotation();
    if (c.type & formats::CTRLControl::kQuat) {
        QuatMatrix(q[0], q[1], q[2], q[3], out);
    } else if (c.type & formats::CTRLControl::kEuler) {
        // Each call multiplies on the right, giving Rz × Ry × Rx: a point is turned about x first.
        // The quaternion wins if both flags are set.
        MulRotation(out, 2, q[2]);
        MulRotation(out, 1, q[1]);
        MulRotation(out, 0, q[0]);
    }
    // Scaling the columns puts the scale before the rotation. The fourth column is left out, so
    // translation is not scaled.
    if (c.type & formats::CTRLControl::kScale) {
        for (int i = 0; i < 3; ++i)
            for (int j = 0; j < 3; ++j) out[i][j] *= c.Scale()[j];
    }
    if (c.type & formats::CTRLControl::kTranslate) {
        for (int i = 0; i < 3; ++i) out[i][3] = c.Translation()[i];
    }
}

void CTRLBuildInverseMatrix(const formats::CTRLControl& c, Mtx out) {
    if (c.type & formats::CTRLControl::kMatrix) {
        Mtx m;
        CTRLBuildMatrix(c, m);
        chrmtx::Inverse(m, out);
        return;
    }
    qvlmtx::Identity(out);
    const float* q = c.Rotation();
    bool rotated = false;
    if (c.type & formats::CTRLControl::kQuat) {
        // For a unit quaternion, negating x, y and z gives the inverse rotation.
        QuatMatrix(-q[0], -q[1], -q[2], q[3], out);
        rotated = true;
    } else if (c.type & formats::CTRLControl::kEuler) {
        // Both the order and the signs are reversed from the forward build.
        MulRotation(out, 0, -q[0]);
        MulRotation(out, 1, -q[1]);
        MulRotation(out, 2, -q[2]);
        rotated = true;
    }
    if (c.type & formats::CTRLControl::kTranslate) {
        const float* t = c.Translation();
        for (int i = 0; i < 3; ++i) {
            // The translation must pass through the inverse rotation. With 90 degrees about z and
            // t = (1, 0, 0), the column becomes (0, 1, 0).
            out[i][3] = rotated ? -(out[i][0] * t[0] + out[i][1] * t[1] + out[i][2] * t[2]) : -t[i];
        }
    }
    // Comes last because the inverse scale multiplies whole rows, translation included. A zero
    // scale gives a zero row instead of dividing by zero.
    if (c.type & formats::CTRLControl::kScale) {
        for (int i = 0; i < 3; ++i) {
            float s = c.Scale()[i];
            float inv = s != 0.0f ? 1.0f / s : 0.0f;
            for (int j = 0; j < 4; ++j) out[i][j] *= inv;
        }
    }
}

void chrmtx::Inverse(const Mtx m, Mtx out) {
    Mtx cof;
    if (!qvlmtx::InvXpose(m, cof)) {
        qvlmtx::Identity(out);
        return;
    }
    // InvXpose gives the inverse transposed, so it is transposed back here. Working in a temporary
    // lets out be the same matrix as m.
    Mtx r;
    for (int i = 0; i < 3; ++i)
        for (int j = 0; j < 3; ++j) r[i][j] = cof[j][i];
    for (int i = 0; i < 3; ++i) r[i][3] = -(r[i][0] * m[0][3] + r[i][1] * m[1][3] + r[i][2] * m[2][3]);
    qvlmtx::Copy(r, out);
}
