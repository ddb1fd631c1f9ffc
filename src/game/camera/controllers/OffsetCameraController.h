#pragma once
// The aiming camera of camera type 13: over the followed ped's shoulder,
// turned by the camera input while the ped turns with it. The arm from the
// pivot to the camera is kept out of walls, the view drops while the ped
// crouches, the ped fades out when the camera comes close, a crosshair shows
// whether a shot would hit a target, and the camera can swap shoulders. A
// shot record can mount it on a socket of the prop the ped holds instead.
#include <cstdint>

#include "base/Vector.h"
#include "game/camera/CameraController.h"
#include "game/world/References.h"

class CEntity;
class CPed;
class CrosshairButes;
class OffsetCamButes;

class OffsetCameraController : public CameraController {
public:
    OffsetCameraController();
    ~OffsetCameraController() override;

    void StartUp() override {}
    void ShutDown() override {}
    void Reset() override;
    void Update() override;
    bool SetShot(const char* name) override;

    void ResetCrosshairButes();
    // The tuning tree was reloaded: the records held are gone.
    static void ReloadButeCB(void* data);
    void Clear();
    // Swaps to the other shoulder over one second.
    void Mirror180();
    void Pitch(float input);
    void SetHeading(float h);
    void SetCamPosition(const CVector* p);
    void LookAtPosition(const CVector& p);
    void GetOrientationFromTarget();
    void GetOrientationFromFPCam();
    CVector GetForward() const;
    bool GetIsTargetInPath() const;
    void UpdateCamDistance(CVector& p);

    // The pitch position that shows a view at angle a (radians) from
    // straight up, clamped to 0..1.
    float PositionForAngle(float a) const;
    const OffsetCamButes& Butes() const;
    float GetHeading() const { return m_fHeading; }
    float GetViewAngle() const { return m_fViewAngle; }
    const CVector& GetCameraPosition() const { return m_vecCamPos; }
    float GetPitchPosition() const { return m_fPitchPosition; }
    float GetPitchGoal() const { return m_fPitchGoal; }
    float GetCamDistance() const { return m_fCamDistance; }
    float GetSmoothedCrouchHeight() const { return m_fSmoothedCrouch; }
    float GetBaseHeading() const { return m_fBaseHeading; }
    float GetSide() const { return m_fSide; }
    bool IsMirroring() const { return m_bMirroring; }
    // The camera's two parametric values, which the nodes it plays for read
    // (0 to 1): across, the side it looks over (0.5 straight behind the
    // ped); up and down, the aim's pitch.
    float GetParametric(bool first) const { return first ? m_fSide : m_fAimPitchCopy; }
    bool InputSettling() const { return m_bInputSettle; }
    // The crosshair record shown this frame, null for none.
    const CrosshairButes* GetShownCrosshair() const { return m_pShownCrosshair; }

private:
    // Runs Update when this camera is on screen (current or a side of the
    // blend); a reset of every controller leaves the shared view alone.
    void UpdateIfShown();
    void UpdateYaw();
    void UpdatePitch();
    void UpdateNearPlane();
    void UpdateCrouch(const CPed& ped, float dt);
    void UpdatePropMode(CPed& ped, bool* stop);
    void UpdateManual(CPed& ped);
    void UpdateCrosshair();
    void SetPedAlpha(CPed& ped) const;

    float m_fHeading = 0.0f;
    bool m_bResetPending = true;
    CVector m_vecCameraOffset;
    CVector m_vecPivot;
    float m_fViewAngle = 1.5707964f;
    CVector m_vecCamPos;
    float m_fSmoothedYaw = 0.0f, m_fYawInput = 0.0f;  // degrees
    float m_fPitchPosition = 0.0f, m_fPitchGoal = 0.0f;
    bool m_bInputSettle = true;
    const OffsetCamButes* m_pButes = nullptr;
    const CrosshairButes* m_pTargetCrosshair = nullptr;
    const CrosshairButes* m_pFreeCrosshair = nullptr;
    bool m_bShotSet = false;
    bool m_bFirstFrame = true;
    float m_fCrouchHeight = 0.0f, m_fSmoothedCrouch = 0.0f;
    float m_fBaseHeading = 0.0f;
    float m_fSide = 0.5f;
    float m_fAimPitchCopy = 0.5f;
    bool m_bMirroring = false;
    float m_fMirrorGoalHeading = 0.0f, m_fMirrorStartHeading = 0.0f;
    uint32_t m_nMirrorStart = 0;
    float m_fSideStart = 0.5f, m_fSideGoal = 0.5f;
    bool m_bLimitStored = false;
    float m_fStoredPitchMin = 0.0f, m_fStoredPitchMax = 0.0f, m_fStoredYawMin = 0.0f, m_fStoredYawMax = 0.0f;
    CVector m_vecStoredLimitDirection;
    float m_fCamDistance = 0.0f;
    bool m_bResetting = false;
    bool m_bTargetInPath = false;
    CEntityPtr m_pProp;  // not owned; cleared when the prop goes
    const CrosshairButes* m_pShownCrosshair = nullptr;
};
