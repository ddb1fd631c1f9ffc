/*
 * Keeps the state of a limb's reach target and its fade, and supplies the triangle and vector
 * helpers for two-bone limb work. A target is set as a position or a socket, and Update then moves
 * a signed timer towards zero: positive while fading in, negative while fading out. GetBlendAmount
 * turns that timer into a fraction, so Update has to run each step for a fade to advance.
 */
#include "game/anim/IKEffector.h"

#include <cmath>

#include "base/Maths.h"

void AM_IKEffector::Clear() {
    m_pChain = nullptr;
    m_vTarget = CVector(0.0f, 0.0f, 0.0f);
    m_qEndRotation.Set(0.0f, 0.0f, 0.0f, 1.0f);
    m_pTargetSocket = nullptr;
    m_pTargetObject = nullptr;
    m_fBlendTimer = m_fBlendTime = 0.0f;
    m_pOwnSocket = nullptr;
    // Other flag bits survive a clear.
    m_nFlags &= ~(kEnabled | kUpdated | kClavicle);
}

namespace {
// A zero timer means no fade is running. The exact comparison with -1 works because callers pass
// that value as a literal marker, not a computed one.
void StartBlend(AM_IKEffector& e, float blend) {
    if (blend > 0.0f) {
        e.m_fBlendTimer = e.m_fBlendTime = blend;
    } else if (blend != -1.0f) {
        e.m_fBlendTimer = 0.0f;
    }
}
}  // namespace

void AM_IKEffector::SetTargetPos(const CVector& position, float blend) {
    m_vTarget = position;
    StartBlend(*this, blend);
    m_pTargetSocket = nullptr;
    m_pTargetObject = nullptr;
    m_nFlags |= kUpdated;
}

int AM_IKEffector::SetTargetSocket(const AM_Socket* socket, const AM_RenObj* object, float blend) {
    if (socket == nullptr) return 22;
    // Both refusals come before StartBlend, so a failed call leaves a running fade and the old
    // target alone.
    if (socket == m_pOwnSocket) return 43;
    StartBlend(*this, blend);
    m_pTargetSocket = socket;
    m_pTargetObject = object;
    return 0;
}

void AM_IKEffector::SetEnabled(bool on, float blend) {
    if (blend > 0.0f) {
        if (on) {
            m_fBlendTimer = m_fBlendTime = blend;
            m_nFlags |= kEnabled;
        } else {
            // The enabled bit stays set here, since Update returns early without it and the
            // fade-out would never advance.
            m_fBlendTimer = -blend;
            m_fBlendTime = blend;
        }
        return;
    }
    m_nFlags = on ? (m_nFlags | kEnabled) : (m_nFlags & ~kEnabled);
    m_fBlendTimer = m_fBlendTime = 0.0f;
}

void AM_IKEffector::Update(float step) {
    if ((m_nFlags & kEnabled) == 0) return;
    m_nFlags |= kUpdated;
    if (m_fBlendTimer > 0.0f) {
        m_fBlendTimer -= step;
        if (m_fBlendTimer < 0.0f) m_fBlendTimer = m_fBlendTime = 0.0f;
    } else if (m_fBlendTimer < 0.0f) {
        m_fBlendTimer += step;
        if (m_fBlendTimer > 0.0f) {
            m_fBlendTimer = m_fBlendTime = 0.0f;
            m_nFlags &= ~kEnabled;
        }
    }
}

float AM_IKEffector::GetBlendAmount() const {
    if (m_fBlendTimer == 0.0f || m_fBlendTime == 0.0f) return 0.0f;
    // With a fade of 0.4 and 0.3 left, fading in gives 1 - 0.75 = 0.25 and fading out gives 0.75.
    return m_fBlendTimer > 0.0f ? 1.0f - m_fBlendTimer / m_fBlendTime : -m_fBlendTimer / m_fBlendTime;
}

bool AM_IKEffector::applyEndEffectorRotation() const {
    // A unit quaternion with zero x, y and z is no rotation whatever the sign of w, so w is not
    // tested.
    const bool endRotation = m_qEndRotation.x != 0.0f || m_qEndRotation.y != 0.0f || m_qEndRotation.z != 0.0f;
    return endRotation || (m_pOwnSocket != nullptr && m_pTargetSocket != nullptr);
}

float CosineLaw(float a, float b, float c) {
    const float denominator = 2.0f * a * b;
    if (denominator == 0.0f) return 0.0f;
    // Sides 3, 4 and 5 give (9 + 16 - 25) / 24 = 0, a right angle. Rounding can also push the
    // quotient past 1, where acos has no result.
    float cosine = (a * a + b * b - c * c) / denominator;
    // Sides that cannot close a triangle give the straight or folded limb.
    if (cosine > 1.0f) cosine = 1.0f;
    if (cosine < -1.0f) cosine = -1.0f;
    return std::acos(cosine);
}

CVector GetToTargetLimits(const CVector& from, const CVector& to, float maxFraction, float minFraction,
                          float length) {
    CVector v(to.x - from.x, to.y - from.y, to.z - from.z);
    const float d = v.Magnitude();
    const float most = maxFraction * length, least = minFraction * length;
    // The d > 0 tests avoid dividing by zero, so coinciding points return a zero vector even below
    // the minimum. With length 2 and maxFraction 0.9, a distance of 3 is cut to 1.8.
    if (d > most && d > 0.0f) {
        v = CVector(v.x * most / d, v.y * most / d, v.z * most / d);
    } else if (d < least && d > 0.0f) {
        v = CVector(v.x * least / d, v.y * least / d, v.z * least / d);
    }
    return v;
}

bool CompareVector(float x1, float y1, float z1, float x2, float y2, float z2, float tolerance) {
    // Each axis is tested alone and strictly, so a tolerance of 0 matches nothing, not even equal
    // vectors.
    return std::fabs(x1 - x2) < tolerance && std::fabs(y1 - y2) < tolerance && std::fabs(z1 - z2) < tolerance;
}
