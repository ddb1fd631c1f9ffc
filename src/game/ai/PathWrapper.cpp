/*
 * Moves a cursor along the straight segments between a path's points. Reset picks the first
 * segment, SetVelocity gives the speed, and Update advances the distance and changes segment at a
 * point; the getters combine the segment's start, unit direction and distance. The current node is
 * the segment's end point, so it starts at 1, and the direction, angles and length have to be
 * rebuilt whenever it changes.
 */
#include "game/ai/PathWrapper.h"

#include <cmath>

#include "base/General.h"
#include "game/ai/Path.h"
#include "game/ai/PathManager.h"

namespace {
constexpr float kYawPi = 3.14159265358979f;
}

PathWrapper::PathWrapper(const Path* path, IPathOwner* owner) : PathReference(path, owner) { Reset(); }

int PathWrapper::PointCount() const { return m_pPath != nullptr ? m_pPath->Size() : 0; }

// The speed goes back to zero, so SetVelocity has to be called again before Update moves the
// cursor.
void PathWrapper::Reset() {
    m_bAtEnd = false;
    m_fVelocity = 0.0f;
    m_fDistance = 0.0f;
    if (PointCount() >= 2) {
        m_nCurrentNode = 1;
        UpdateInternalBuffers();
    } else {
        m_nCurrentNode = 0;
        m_vecDirection = CVector(0.0f, 0.0f, 0.0f);
        m_fYaw = m_fPitch = m_fSegmentLength = 0.0f;
    }
}

float PathWrapper::GetYaw(const CVector& d) {
    // Handled apart because the division below needs a nonzero x. A zero vector, as from two
    // points in one place, gives pi / 2.
    if (d.x == 0.0f) return d.y >= 0.0f ? kYawPi / 2.0f : -kYawPi / 2.0f;
    const float a = std::atan(d.y / d.x);
    if (d.x >= 0.0f && d.y >= 0.0f) return a;
    if (d.x > 0.0f) return -a;
    if (d.y >= 0.0f) return kYawPi - a;
    return a - kYawPi;
}

void PathWrapper::UpdateInternalBuffers() {
    const WorldPathPoint* from = m_pPath->GetPoint(m_nCurrentNode - 1);
    const WorldPathPoint* to = m_pPath->GetPoint(m_nCurrentNode);
    const CVector segment = to->m_vecPosition - from->m_vecPosition;
    m_fSegmentLength = segment.Magnitude();
    m_vecDirection = segment;
    // Two points in one place leave a zero direction instead of a division by zero.
    if (m_fSegmentLength > 0.0f) m_vecDirection = segment * (1.0f / m_fSegmentLength);
    m_fYaw = GetYaw(m_vecDirection);
    m_fPitch = CGeneral::GetPitch(m_vecDirection);
}

void PathWrapper::Update(float seconds, bool& passedPoint) {
    passedPoint = false;
    const int count = PointCount();
    if (count < 2 || (m_bAtEnd && m_fVelocity == 0.0f)) return;
    if (m_fVelocity > 0.0f && m_fDistance < m_fSegmentLength) {
        float d = m_fDistance + m_fVelocity * seconds;
        // Landing exactly on the point counts as passing it; otherwise the
        // cursor would rest there for good with its speed still set.
        if (d >= m_fSegmentLength) {
            if (m_nCurrentNode < count - 1) {
                // The overshoot carries on: at 4 of 5 units, a speed of 3 for 0.5 seconds gives
                // 5.5, so 0.5 into the next segment. The old length has to come off before the
                // buffers are rebuilt.
                d -= m_fSegmentLength;
                ++m_nCurrentNode;
                m_bAtEnd = false;
            } else {
                d = m_fSegmentLength;
                m_fVelocity = 0.0f;
                m_bAtEnd = true;
            }
            UpdateInternalBuffers();
            passedPoint = true;
        }
        m_fDistance = d;
    } else if (m_fVelocity < 0.0f && m_fDistance > 0.0f) {
        float d = m_fDistance + m_fVelocity * seconds;
        if (d <= 0.0f) {
            if (m_nCurrentNode > 1) {
                --m_nCurrentNode;
                // Rebuilt first here, since the distance now needs the earlier segment's length:
                // -0.5 with a length of 5 becomes 4.5.
                UpdateInternalBuffers();
                d += m_fSegmentLength;
                m_bAtEnd = false;
            } else {
                UpdateInternalBuffers();
                d = 0.0f;
                m_fVelocity = 0.0f;
                m_bAtEnd = true;
            }
            passedPoint = true;
        }
        m_fDistance = d;
    }
}

bool PathWrapper::SetVelocity(float velocity) {
    if (PointCount() < 2) return false;
    m_fVelocity = velocity;
    return true;
}

void PathWrapper::GetTranslationFromPath(CVector& out) const {
    if (PointCount() < 2) return;
    out = m_pPath->GetPoint(m_nCurrentNode - 1)->m_vecPosition + m_vecDirection * m_fDistance;
}

void PathWrapper::GetRotationFromPath(CVector& out) const {
    if (PointCount() < 2) return;
    out = CVector(0.0f, m_fPitch, m_fYaw);
}

int PathWrapper::GetCurrentNode() const { return m_bAtEnd ? PointCount() - 1 : m_nCurrentNode - 1; }

int PathWrapper::GetPathID() const {
    return m_pPath != nullptr ? PathManager::GetPathIndexFromHash(m_pPath->m_nNameHash) : -1;
}
