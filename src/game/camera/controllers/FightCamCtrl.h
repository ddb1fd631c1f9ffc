#pragma once
// The camera of camera type 9, used while the player fights on foot: the
// player alone from behind, or the player and a target in range from the
// side of the line between them, both points moving as damped springs and a
// capsule keeping the camera out of walls.
#include <cstdint>

#include "base/Vector.h"
#include "game/camera/CameraController.h"

class FightCamButes;

class FightCamCtrl : public CameraController {
public:
    FightCamCtrl();
    ~FightCamCtrl() override;

    void StartUp() override;
    void ShutDown() override {}
    void Reset() override;
    void Switch() override;
    void Update() override;
    bool SetShot(const char* name) override;

    void UpdateButes();
    void UpdateHasTarget();
    void UpdateTargetOutOfRange();
    void UpdatePedDistOffsetZ();
    CVector CalcTargetPos() const;
    void CalcDesiredPositions(CVector& camera, CVector& target) const;
    void CalcActualPositions(const CVector& desiredCamera, const CVector& desiredTarget);

    static void FightCamCB(void* data);

    const FightCamButes* GetButes() const { return m_pButes; }
    bool HasTarget() const { return m_bHasTarget; }
    bool TargetOutOfRange() const { return m_bTargetOutOfRange; }
    const CVector& GetCameraPosition() const { return m_vecCamera; }
    const CVector& GetCameraTarget() const { return m_vecTarget; }
    float GetPedHeightOffset() const { return m_fPedHeightOffset; }

    // The record used when no tuning tree holds one.
    static const FightCamButes& DefaultButes();

private:
    CVector m_vecCamera;
    CVector m_vecCameraVelocity;
    CVector m_vecTarget;
    CVector m_vecTargetVelocity;
    CVector m_vecRememberedTarget;
    uint32_t m_nLastSeenTime = 0;
    bool m_bHasTarget = false;
    float m_fPedHeightOffset = 0.0f;
    const FightCamButes* m_pButes = nullptr;
    bool m_bShotLocked = false;
    uint8_t m_nAreaFlag = 1;
    bool m_bTargetOutOfRange = false;
    bool m_bAreaOutside = false;
};
