#pragma once
// Two small parts of the camera manager: an offset laid over whatever the
// current controller produced (without feeding back into it), and a limit
// on the camera's pitch and yaw around a reference direction.
#include "base/Matrix.h"
#include "base/Vector.h"
#include "game/world/References.h"

class CEntity;

class CCameraOffset {
public:
    // Captures the frame, stores the flag and zeroes both offsets.
    void SetEnabled(bool on);
    bool IsEnabled() const { return m_bEnabled; }
    void SetPositionOffset(const CVector& v) { m_vecPosition = v; }
    void SetRotationOffset(const CVector& degrees) { m_vecRotation = degrees; }
    void AddPositionOffset(const CVector& v) { m_vecPosition += v; }
    void AddRotationOffset(const CVector& degrees) { m_vecRotation += degrees; }
    // Undoes last frame's offset before the controllers run.
    void PreUpdate();
    // Captures the controllers' frame and lays the offset over it.
    void Update();

    bool m_bEnabled = false;
    CVector m_vecPosition;
    CVector m_vecRotation;  // degrees about the camera's own x, y, z
    CMatrix m_CapturedMatrix;  // render order
};

class CameraRotationLimit {
public:
    void SetLimit(float pitchMin, float pitchMax, float yawMin, float yawMax, const CVector& direction);
    void GetLimit(float* pitchMin, float* pitchMax, float* yawMin, float* yawMax, CVector* direction) const;
    void SetEnabled(bool on) { m_bEnabled = on; }
    bool IsEnabled() const { return m_bEnabled; }
    void SetEntity(CEntity* entity) { m_Entity = entity; }
    // Clamps the camera's pitch and yaw difference from the reference and
    // re-aims it (every frame while enabled).
    void Update();

    CVector m_vecDirection;
    float m_fPitchMax = 0.0f, m_fYawMax = 0.0f, m_fPitchMin = 0.0f, m_fYawMin = 0.0f;  // radians
    bool m_bEnabled = false;
    bool m_bPitchLimited = false, m_bYawLimited = false;
    CEntityPtr m_Entity;
};
