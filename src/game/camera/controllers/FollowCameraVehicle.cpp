/*
 * Blends yaw rate and follow factor between slow and fast settings while a private vehicle camera
 * does the framing. UpdateActive notes when the player starts riding, Update eases the blend
 * towards that camera's speed rate, and SetCollisionFeedback drops it to slow and holds it there
 * briefly after a hit.
 */
#include "game/camera/controllers/FollowCameraVehicle.h"

#include <algorithm>

#include "game/camera/controllers/CameraLink.h"
#include "game/camera/controllers/VehicleCameraController.h"
#include "game/peds/Ped.h"
#include "game/vehicles/Vehicle.h"

namespace {
constexpr float s_DesiredBlendFSpeed = 0.01f;
}

FollowCameraVehicle::FollowCameraVehicle() : m_pCamera(std::make_unique<VehicleCameraController>()) {}
// Defined here because unique_ptr needs the complete VehicleCameraController to delete it, and the
// header only declares it.
FollowCameraVehicle::~FollowCameraVehicle() = default;

void FollowCameraVehicle::StartUp() {
    m_fSlowYawRate = 180.0f;
    m_fFastYawRate = 360.0f;
    m_fSlowFollowFactor = 0.1f;
    m_fFastFollowFactor = 0.2f;
    m_pCamera->StartUp();
}

void FollowCameraVehicle::ShutDown() { m_pCamera->ShutDown(); }

void FollowCameraVehicle::Reset() {
    m_pCamera->Reset();
    m_fFeedbackWeight = 0.0f;
    m_fBlend = 0.0f;
    m_nBlendHoldTime = 0;
    m_nFeedbackTime = camlink::Now();
}

bool FollowCameraVehicle::SetShot(const char* name) { return m_pCamera->SetShot(name); }

void FollowCameraVehicle::UpdateActive() {
    const CPed* player = camlink::Player();
    const CVehicle* vehicle = camlink::VehicleOf(player);
    const bool active = vehicle != nullptr && (vehicle->m_vehicleType == 1 || vehicle->m_vehicleType == 0);
    // Switch runs on the change to active, not on each call.
    if (active && !m_bActive) m_pCamera->Switch();
    m_bActive = active;
}

void FollowCameraVehicle::Update(float step) {
    // The blend rests until the hold is over. A step of 1/30 then closes 0.03 of the gap; a blend
    // of 0.25 gives a yaw rate of 225.
    if (camlink::Now() - m_nBlendHoldTime > 200) {
        m_fBlend += std::min(90.0f * s_DesiredBlendFSpeed * step, 1.0f) * (m_pCamera->GetOutSpeedRate() - m_fBlend);
    }
    m_fYawRate = (1.0f - m_fBlend) * m_fSlowYawRate + m_fBlend * m_fFastYawRate;
    m_fFollowFactor = (1.0f - m_fBlend) * m_fSlowFollowFactor + m_fBlend * m_fFastFollowFactor;
    m_pCamera->UpdateAsComponent(step);
}

void FollowCameraVehicle::SetCollisionFeedback(const CVector& a, const CVector& b, float distance, int hits) {
    m_pCamera->SetCollisionFeedback(a, b, distance, hits);
    if (hits != 0) {
        m_fBlend = 0.0f;
        m_nBlendHoldTime = camlink::Now();
    }
}

CEntity* FollowCameraVehicle::SkipCollisionWithVehicle() const {
    return camlink::VehicleOf(camlink::FollowPed());
}
