#pragma once
// The engine of the third-person follow camera: from the followed entity,
// the camera input and the current tuning record it computes where the
// camera wants to be (the desired step), where it can be after world
// collision (the actual step), and a filtered result for the manager. The
// controller fills the input and runs Update three times a frame.
#include <cstdint>

#include "base/Vector.h"
#include "game/camera/CameraController.h"
#include "game/camera/FloatSineFade.h"
#include "game/camera/controllers/FollowCameraFight.h"
#include "game/camera/controllers/FollowCameraVehicle.h"

class CEntity;
class CPed;
class FollowCam3Butes;

struct FollowCameraInput {
    CVector m_vecTarget, m_vecPrevTarget;
    float m_fYawStep = 0.0f;    // degrees
    float m_fPitchStep = 0.0f;
    float m_fTimeStep = 0.0f;   // seconds
    int32_t m_nSubStep = 0;
    bool m_bLookBack = false;
    bool m_bHanging = false;
};

struct FollowCameraDesired {
    CVector m_vecCamera, m_vecLookAt, m_vecTarget;
};

struct FollowCameraYawBlocked {
    float m_fYawInput = 0.0f;
    CVector m_vecDesiredOffset, m_vecActualDir;
    float m_fYawDiff = 0.0f;
    float m_fFactor = 0.0f;
    int32_t m_nFrames = 0;
    void Update(float frameStep, float playerSpeed);
};

struct FollowCameraMovementBase {
    CVector m_vecCamera, m_vecLookAt, m_vecLastTarget, m_vecDirection, m_vecLastActualCamera;
    float m_fDistance = 0.0f;
    float m_fHeight = 0.0f;
    float m_fMoveSpeed = 0.0f;
    uint32_t m_nMoveSpeedTime = 0;
    float m_fFightFollowRate = 0.0f;
    FloatSineFade m_AutoFollow;
    float m_fBackCollision = 0.0f;
    uint32_t m_nBackCollisionTime = 0;
    bool m_bHold = false;
    bool m_bLookingBack = false;
    bool m_bLookBackChange = false;
};

struct FollowCameraFightBlend {
    float m_fFactor = 0.0f;
    uint32_t m_nStart = 0;
    int32_t m_nDuration = 0;
    bool m_bBlending = false;
    bool m_bIn = false;
    uint32_t m_nLastFightStart = 0;
};

struct FollowCameraStartPointPullback {
    float m_fValue = 0.0f;
    bool m_bActive = false, m_bRoundTrip = false, m_bRising = false;
    float m_fStart = 0.0f, m_fDuration = 0.0f, m_fAmount = 0.0f;
    void Update(float nowSeconds);
};

struct FollowCameraSafeZone {
    bool m_bActive = false;
    float m_fStart = 0.0f, m_fDuration = 0.0f, m_fDistance = 0.0f;
    bool m_bMirror = false;
    CVector m_vecReference, m_vecAngleMin, m_vecAngleMax, m_vecResult;
};

struct FollowCameraCollision {
    static constexpr int kMaxNormals = 32;
    CVector m_aNormals[kMaxNormals];
    float m_aDepths[kMaxNormals] = {};
    int32_t m_nNormals = 0;
    int32_t m_nWedgeCounter = 0;
    float m_fWedgeFactor = 0.0f;
    int32_t m_nHits = 0;
    // The capsule each sub-step of the last frame swept, from its start to
    // the desired camera (for inspection and measurement).
    CVector m_aCapsuleFrom[3], m_aCapsuleTo[3];
};

// One sub-step's collision normals and push depths, and the entities its
// capsule touched.
struct FollowCamFrameNormals {
    CVector m_aNormals[FollowCameraCollision::kMaxNormals];
    float m_aDepths[FollowCameraCollision::kMaxNormals] = {};
    int32_t m_nCount = 0;
    CEntity* m_aTouched[FollowCameraCollision::kMaxNormals] = {};
};
extern FollowCamFrameNormals g_FrameNormals;
// The sub-step index during an update, 0 otherwise.
extern int32_t g_FollowCamUpdateCnt;

class FollowCameraBase : public CameraController {
public:
    FollowCameraBase();
    ~FollowCameraBase() override;

    void Update() override;

    CVector CalcTargetPos() const;
    void UpdateTargetGroundPosition(const CVector& point);
    const CVector& GetTargetGroundPos() const { return m_vecTargetGround; }
    float GetIdealCameraHeight() const;
    void AvoidPedCollision();
    void CalcDesiredPositions();
    void CalcActualPositions();
    void ResetBase(const CVector& camera, const CVector& lookAt, bool collide);
    void ResetToLocation(const CVector& camera, const CVector& lookAt, bool collide) {
        ResetBase(camera, lookAt, collide);
    }
    void ResetDefault(const CVector& target, const CVector& direction);

    bool InVehicleMode() const { return m_Vehicle.IsActive(); }
    bool IsInFight() const { return m_bInFight; }
    float GetFightFactor() const { return m_FightBlend.m_fFactor; }
    const FollowCameraDesired& GetOutput() const { return m_Output; }
    const FollowCameraMovementBase& GetMovement() const { return m_Movement; }
    const FollowCameraCollision& GetCollision() const { return m_Collision; }
    const FollowCameraSafeZone& GetSafeZone() const { return m_SafeZone; }
    const FollowCameraStartPointPullback& GetPullback() const { return m_Pullback; }
    FollowCameraInput& Input() { return m_Input; }
    const FloatSineFade& AutoFollow() const { return m_Movement.m_AutoFollow; }

protected:
    // The tuning in force (owned by the controller).
    const FollowCam3Butes& Tuning() const;
    void SetTuning(const FollowCam3Butes* tuning) { m_pTuning = tuning; }
    void UpdateSafeZone();
    bool FightWanted(const CPed* ped) const;
    void UpdateFightBlend(bool wanted);
    void ApplyFightMix(CVector& camera);
    void SkipEntity(CEntity* e);

    FollowCameraInput m_Input;
    FollowCameraDesired m_Desired;
    float m_fNearestPedDistance = 0.0f;
    bool m_bAvoidPed = false;
    uint32_t m_nAvoidCheckTime = 0, m_nAvoidHoldTime = 0;
    FollowCameraYawBlocked m_YawBlocked;
    CVector m_vecTargetGround;
    float m_fVerticalFilter = 0.2f, m_fHorizontalFilter = 0.5f;
    FollowCameraMovementBase m_Movement;
    FollowCameraDesired m_Filtered;
    FollowCameraDesired m_Output;
    FollowCameraFight m_Fight;
    FollowCameraFightBlend m_FightBlend;
    float m_fCloseBlend = 0.5f;
    FollowCameraVehicle m_Vehicle;
    FollowCameraStartPointPullback m_Pullback;
    FollowCameraSafeZone m_SafeZone;
    FollowCameraCollision m_Collision;
    bool m_bInFight = false;
    bool m_bFightExit = false;
    uint32_t m_nLastExitStart = 0;
    CVector m_vecFightExitCamera;

private:
    const FollowCam3Butes* m_pTuning = nullptr;
    CEntity* m_aSkipped[3] = {};
};
