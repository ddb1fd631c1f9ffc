#pragma once
// The camera of camera type 1: the third-person camera that follows the
// player on foot, on a bike or skateboard, crouching, swimming and in
// fights. Each frame it chooses a named shot from the target's situation,
// blends its tuning towards it, turns the camera controls into yaw and
// pitch steps, runs the base's steps three times, keeps the camera clear of
// the target's head and hands the result to the manager.
#include <cstdint>
#include <memory>

#include "base/Vector.h"
#include "game/camera/controllers/FollowCameraBase.h"

class CPed;
class CrosshairButes;
class FollowCam3Butes;

// Where the crosshair is drawn this frame.
struct FollowCamCrosshair {
    bool m_bShown = false;
    CVector m_vecPosition;
    float m_fSize = 0.0f;
};

class FollowCameraController3 : public FollowCameraBase {
public:
    FollowCameraController3();
    ~FollowCameraController3() override;

    void StartUp() override;
    void ShutDown() override;
    void Reset() override;
    void Switch() override;
    void ResetWithDirection(CVector direction) override;
    void ReseToPosition(CVector position, bool collide) override;
    void Update() override;
    bool SetShot(const char* name) override;

    bool SetFightShot(const char* name) { return m_Fight.SetShot(name); }
    bool SetVehicleShot(const char* name) { return m_Vehicle.SetShot(name); }
    void SetSafeZone(float duration, float distance, bool mirror, CVector direction, float pitchRange, float yawRange);
    void SetStartPointPullback(float duration, float amount, bool roundTrip);
    float GetIdealFOV() const;
    float GetGroundDist() const;
    bool IsLookingBack() const { return m_Input.m_bLookBack; }
    CVector GetCameraDirForMovement() const;
    static void ReloadButeCB(void* data);
    void SetupCrosshairButes();

    void UpdateButes();
    void UpdateFightMode();
    void UpdateFightTransition(float k);
    void UpdateInput();
    void UpdateLookback();
    void UpdateCrosshair();
    void UpdateCloseElevation();
    void CalcCamElevationForPed(const CPed& ped, float& elevation, float& closeness, float& clearance) const;

    const FollowCam3Butes& GetTuning() const { return *m_pCurrent; }
    const FollowCam3Butes* GetRegularShot() const { return m_pRegularShot; }
    const FollowCam3Butes* GetFightShot() const { return m_pFightShot; }
    bool ShotOverride() const { return m_bShotOverride; }
    const FollowCamCrosshair& GetCrosshair() const { return m_Crosshair; }

private:
    const FollowCam3Butes* Shot(const char* name) const;
    void ChooseAreaShots(bool crouching);
    void CopyShot(const FollowCam3Butes* shot);
    void UpdateCameraManager(const CVector& lookAtMove, const CVector& cameraMove);
    void UpdateCameraManagerFov(float k);
    void ResetFrom(const CVector* direction, const CVector* position, bool collide);

    std::unique_ptr<FollowCam3Butes> m_pCurrent;
    const FollowCam3Butes* m_pRegularShot = nullptr;
    const FollowCam3Butes* m_pFightShot = nullptr;
    bool m_bIndoorShot = false, m_bCrouchShot = false, m_bVehicleShot = false, m_bWaterShot = false,
         m_bSpecialShot = false;
    float m_fNextFightCheck = 0.0f;
    bool m_bShotOverride = false;
    const CrosshairButes* m_pCrosshairButes = nullptr;
    bool m_bSkateShotOutside = false;
    FollowCamCrosshair m_Crosshair;
};
