#pragma once
// A cursor that travels along an authored path at a signed speed (units a
// second; negative runs backwards) and gives a position and a rotation at
// any moment. It stops by itself at either end, and does nothing once the
// path is taken away.
#include "base/Vector.h"
#include "game/ai/PathReference.h"

class PathWrapper : public PathReference {
public:
    PathWrapper(const Path* path, IPathOwner* owner);

    void Reset();
    // Moves the cursor; passedPoint tells whether it crossed a point (at
    // most one a call).
    void Update(float seconds, bool& passedPoint);
    // False (and nothing set) for a path of fewer than 2 points.
    bool SetVelocity(float velocity);
    float GetVelocity() const { return m_fVelocity; }
    // Unchanged for a path of fewer than 2 points.
    void GetTranslationFromPath(CVector& out) const;
    // (0, pitch, yaw).
    void GetRotationFromPath(CVector& out) const;
    // The point the cursor last passed: the last one once at an end.
    int GetCurrentNode() const;
    // The path's index in the path manager; -1 without one.
    int GetPathID() const;
    bool IsAtEnd() const { return m_bAtEnd; }
    float GetDistance() const { return m_fDistance; }
    float GetYaw() const { return m_fYaw; }
    float GetPitch() const { return m_fPitch; }

    // The heading of d measured from +x, by quadrant.
    static float GetYaw(const CVector& d);

private:
    int PointCount() const;
    void UpdateInternalBuffers();

    bool m_bAtEnd = false;
    int m_nCurrentNode = 0;
    float m_fVelocity = 0.0f;
    float m_fDistance = 0.0f;
    CVector m_vecDirection;
    float m_fYaw = 0.0f;
    float m_fPitch = 0.0f;
    float m_fSegmentLength = 0.0f;
};
