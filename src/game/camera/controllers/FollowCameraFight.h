#pragma once
// The follow camera's fight framing: a camera position that shows the
// followed ped and its fight target from the side, an exit that swings the
// camera to a clear side when the target is lost, and a vertical offset
// that keeps the target on screen. The follow camera blends towards it by
// its fight factor.
#include <cstdint>

#include "base/Vector.h"

class CEntity;
class FightCamButes;

struct FollowCameraFightInput {
    CVector m_vecCamera;         // the follow camera's movement camera position
    CVector m_vecTargetPoint;    // its desired target point
    CVector m_vecPrevTarget;     // its previous target position
    float m_fTimeStep = 0.0f;
};

struct FollowCameraFightExit {
    float m_fB = 0.0f, m_fC = 0.0f, m_fD = 0.0f, m_fE = 0.0f;  // band limits
    CVector m_vecLookAt;      // framing look-at point
    CVector m_vecReverseAxis;  // horizontal, from the target towards the ped
    CVector m_vecSide;
    float m_fDistance = 0.0f;
    CVector m_vecCamera;         // the exit camera
    CVector m_vecFramingCamera;  // the framing camera when the exit began
    uint32_t m_nLastOnScreen = 0;
    uint32_t m_nStart = 0;
    bool m_bActive = false;
};

class FollowCameraFight {
public:
    virtual ~FollowCameraFight() = default;

    void StartUp();
    void ShutDown() {}
    void ResetBase();
    void UpdateButes();
    bool SetShot(const char* name);
    CEntity* GetTarget() const;
    CVector CalcTargetPos() const;
    void UpdateHasTarget(bool& justGot);
    void Update();
    void StartExitProcedure();
    void UpdatePedDistOffsetZ();
    void UpdateFrustumOffset(bool justGot);
    // Computes the framing from the present camera into camera and lookAt.
    void CalcDesiredPositions(CVector& camera, CVector& lookAt);
    static float ForceOutOfBadZone(float a, float b, float c, float k);

    FollowCameraFightInput m_Input;
    CVector m_vecCamera;
    CVector m_vecLookAt;
    CVector m_vecTargetPosition;
    uint32_t m_nLastHasTargetTime = 0;
    bool m_bHasTarget = false;
    float m_fFrustumOffset = 0.0f;
    float m_fPedHeightOffset = 0.0f;
    CVector m_vecAxis, m_vecSide;
    const FightCamButes* m_pButes = nullptr;
    bool m_bLocked = false;
    int32_t m_nAreaFlag = -1;
    CVector m_vecDesiredCamera, m_vecDesiredLookAt;
    FollowCameraFightExit m_Exit;

private:
    void ReturnFrustumOffset(float step);
    const FightCamButes& Butes() const;
};
