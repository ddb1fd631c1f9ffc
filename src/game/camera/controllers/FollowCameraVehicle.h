#pragma once
// The follow camera's vehicle mode: a private vehicle camera run as a
// component while the player rides, fed back the follow camera's
// collision-limited distance.
#include <cstdint>
#include <memory>

#include "base/Vector.h"

class CEntity;
class VehicleCameraController;

class FollowCameraVehicle {
public:
    FollowCameraVehicle();
    virtual ~FollowCameraVehicle();

    void StartUp();
    void ShutDown();
    void Reset();
    bool SetShot(const char* name);
    void UpdateActive();
    void Update(float step);
    void SetCollisionFeedback(const CVector& a, const CVector& b, float distance, int hits);
    // The followed ped's vehicle, which the collision query then leaves out.
    CEntity* SkipCollisionWithVehicle() const;

    VehicleCameraController& Camera() { return *m_pCamera; }
    const VehicleCameraController& Camera() const { return *m_pCamera; }
    bool IsActive() const { return m_bActive; }

    float m_fFeedbackWeight = 0.0f;
    uint32_t m_nFeedbackTime = 0;
    float m_fFollowFactor = 0.1f;
    float m_fYawRate = 180.0f;
    float m_fBlend = 0.0f;
    uint32_t m_nBlendHoldTime = 0;
    float m_fSlowYawRate = 180.0f, m_fFastYawRate = 360.0f;
    float m_fSlowFollowFactor = 0.1f, m_fFastFollowFactor = 0.2f;

private:
    std::unique_ptr<VehicleCameraController> m_pCamera;
    bool m_bActive = false;
};
