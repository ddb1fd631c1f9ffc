#pragma once
// The one camera system: fifteen controllers, one per camera type, drive the
// render camera through whichever is current. Changes are requests: a caller
// records one with SetControlMode and the camera's own action tree
// ("/Global/Camera/CameraActions") applies it through ActualSetControlMode.
// The view and frustum, fades, field of view and zoom, the stick and pointer
// input, blends, the offset and the rotation limit live here too.
#include <cstdint>

#include "base/Matrix.h"
#include "base/Vector.h"
#include "game/camera/CameraOffset.h"
#include "game/world/References.h"

class ActionController;
class ActionContext;
class CCamera;
class CEntity;
class CameraController;
class FollowCameraController3;
class UserInput;

// The controller slots.
enum CameraTypeEnum : int32_t {
    CAMERA_NONE = 0,
    CAMERA_FOLLOW = 1,
    CAMERA_FIRST_PERSON = 2,
    CAMERA_CUTSCENE = 3,
    CAMERA_SCRIPT = 4,
    CAMERA_FREE5 = 5,
    CAMERA_FREE6 = 6,
    CAMERA_STORE = 7,
    CAMERA_VEHICLE = 8,
    CAMERA_FIGHT = 9,
    CAMERA_CONVERSATION = 10,
    CAMERA_MINIGAME = 11,
    CAMERA_COASTER = 12,
    CAMERA_OFFSET = 13,
    CAMERA_ARCADE = 14,
    CAMERA_TYPE_COUNT = 15,
};

class CameraManager {
public:
    enum eDesiredChangeType : int32_t { CHANGE_ORDINARY = 0, CHANGE_SCRIPTED = 1, CHANGE_SCRIPTED2 = 2 };
    enum ScreenFadeStatus : int32_t { FADE_CLEAR = 0, FADE_COVERED = 1, FADE_RUNNING = 2 };
    enum EZoomMode : int32_t { ZOOM_OFF = 0, ZOOM_HOLD = 1, ZOOM_BACK = 2, ZOOM_TO = 3 };

    // A change request; type 0 means nothing is pending.
    struct CameraDesiredChange {
        int32_t m_Type = CAMERA_FOLLOW;
        int32_t m_BlendMs = 0;
        bool m_bReset = false;
        const char* m_pShot = nullptr;
        int32_t m_ChangeType = CHANGE_ORDINARY;
    };

    struct CameraDebug {
        int32_t m_Mode = CAMERA_NONE;
        CMatrix m_DebugMatrix;  // game order
        CMatrix m_GameMatrix;   // game order, saved while the debug camera renders
        float m_fDebugHeading = 0.0f, m_fGameHeading = 0.0f, m_fDebugFOV = 60.0f, m_fGameFOV = 60.0f;
    };

    // Four side planes through the camera in camera space (x right, y up,
    // z depth): right, left, bottom, top.
    struct Frustum {
        CVector m_Planes[4];
    };

    CameraManager();
    ~CameraManager();
    CameraManager(const CameraManager&) = delete;
    CameraManager& operator=(const CameraManager&) = delete;

    // ---- Controllers and the change protocol
    // Creates the fifteen controllers (those already installed are kept).
    void StartUp();
    void ShutDown();
    // The controller StartUp puts in a slot.
    static CameraController* CreateController(int type);
    void Reset();
    void Update();
    void UpdateLogic(bool sampleInput);
    void UpdateController();
    void SetControlMode(int type, int blendMs, bool reset, const char* shot, int changeType);
    void ActualSetControlMode(CameraDesiredChange& request);
    CameraController* ActivateGet(int type);
    void SetCameraController(int type, CameraController* controller);
    // The controller of a slot (a do-nothing one for a bad or empty slot).
    CameraController* GetController(int type) const;
    CameraController* GetCurrentController() const { return GetController(m_CurrentCameraType); }
    // The follow slot's controller when it is the follow camera; null when
    // another is installed there.
    FollowCameraController3* GetFollowController() const;
    void SetShot(int type, const char* name);
    void SetShot(const char* name);
    void SetFollowTarget(CEntity* entity);
    CEntity* GetFollowTarget() const { return m_FollowTarget.Get(); }
    void SetFightTarget(CEntity* entity) { m_FightTarget = entity; }
    CEntity* GetFightTarget() const { return m_FightTarget.Get(); }
    void SetSecondFightTarget(CEntity* entity) { m_SecondFightTarget = entity; }
    CEntity* GetSecondFightTarget() const { return m_SecondFightTarget.Get(); }
    void SetDebugControlMode(int type);
    bool HandleUserInput(const UserInput& input);
    bool GetAllowCameraScriptedChange() const;
    // The follow camera is current and its player looks back.
    bool IsLookingBack() const;
    void ResetActiveCamera();
    void ResetActiveCameraWithDirection(const CVector& direction);
    void ResetActiveCameraToPosition(const CVector& position, bool flag);
    ActionController* GetActionController() const { return m_pActionController; }
    ActionContext* GetActionContext() const { return m_pActionContext; }
    // The camera position fails the world square test: |x| or |y| past 900,
    // or not finite.
    static bool IsOutsideWorld(const CVector& position);

    // ---- View, frustum and projection
    void SetQvlCamera(CCamera* camera);
    CCamera* GetQvlCamera() const { return m_pQvlCamera; }
    // The view as the last update or transform left it.
    const CVector& GetPosition() const { return m_vecPosition; }
    const CVector& GetForward() const { return m_cameraMatrix.forward; }
    const CVector& GetUp() const { return m_cameraMatrix.up; }
    const CVector& GetRight() const { return m_cameraMatrix.right; }
    const CMatrix& GetGameCamMatrix() const;
    // The render frame's matrix (render order: right, up, at, position); the
    // manager's own when no render camera is set.
    CMatrix& FrameMatrix();
    // After writing FrameMatrix: the render frame and the view records follow.
    void CommitFrame();
    void UpdateHeading();
    float GetHeading() const { return m_fHeading; }
    // The heading stick movement is relative to: the follow camera's
    // movement direction while it is current (reversed while looking back).
    float GetHeadingForMovement() const;
    void UpdateInverseMatrix();
    void UpdateViewMatrix();
    void SetTransform(const CVector& pos, const CVector& lookAt);
    void SetTransform(const CVector& pos, float heading, float pitch);
    void UpdateFrustum();
    bool IsSphereVisible(const CVector& centre, float radius) const;
    bool WorldToScreen(const CVector& world, CVector* out, bool unused) const;
    float GetAspectRatio() const;
    bool RenderWideScreen() const;
    void RenderWideScreenBorders();
    void SetBorderMode(bool on) {
        m_bBorderMode = on;
        m_fBorderProgress = 0.0f;
    }
    void SetFogDistance(float distance);
    // The near clip plane of the view records and of the render camera.
    void SetNearClip(float distance);
    float GetAlphaForEntity(const void*) const { return 255.0f; }

    // ---- Fades, field of view and zoom
    void SetScreenFade(float seconds, int status, bool skipDraw);
    int GetScreenFadeStatus() const { return m_FadeState == m_FadeTarget ? m_FadeState : FADE_RUNNING; }
    void UpdateFade();
    void SetScreenFadeColour(uint8_t r, uint8_t g, uint8_t b, uint8_t a);
    // Whether a covered screen hides the world. Under a colour it shows
    // through (the restart prompt's half-dark screen) the world is still
    // drawn and the screen is never handed to the loading icon: the prompt
    // would sit on a black screen whose frames and pads no longer run.
    bool FadeHidesWorld() const { return m_FadeColour[3] == 255; }
    void SetFOV(float fov);
    float GetFOV() const { return m_ZoomMode != ZOOM_OFF ? m_fZoomFOV : m_fFOV; }
    float GetGameFOV() const;
    void SetDefaultFOV();
    float DefaultFOV() const;
    void SetOverrideFOV(bool on, float fov);
    void SetZoom(float fov, int ms, int mode, float blurRate, int blurScale);
    void UpdateZoom();
    float GetZoomPercent() const { return DefaultFOV() / GetFOV(); }
    float GetLenseBlurStrength() const;

    // ---- Control input
    void UpdateNewInput();
    // The pointer scheme's deltas from the pointer's position, and the stick
    // scheme's speed and deltas from a deflection.
    void ApplyPointer(float pointerX, float pointerY);
    void ApplyStick(float x, float y);
    float GetControlDeltaYaw() const;
    float GetControlDeltaPitch() const;
    void SetControlStickRate(float pitch, float yaw) {
        m_fPitchRate = pitch;
        m_fYawRate = yaw;
    }
    void SetControlStickDeadzone(float x, float y) {
        m_fDeadZoneX = x;
        m_fDeadZoneY = y;
    }
    // A camera movement per frame, longer than 10 scaled down to 10.
    void SetVelocity(const CVector& velocity);

    // ---- State (declaration order as the system keeps it)
    CMatrix m_InverseCameraMatrix;
    CMatrix m_ViewMatrix;
    int32_t m_CurrentCameraType = CAMERA_FOLLOW;
    int32_t m_PreviousCameraType = CAMERA_NONE;
    // Scales every model's draw distance.
    float m_fLODDistMultiplier = 1.0f;
    float m_fFOV = 60.0f;
    float m_fHeading = 0.0f;
    bool m_bBorderMode = false;
    bool m_bBorderShown = false;
    float m_fBorderProgress = 0.0f;
    int32_t m_FadeState = FADE_CLEAR;
    int32_t m_FadeTarget = FADE_CLEAR;
    float m_fFadeDuration = 0.0f;
    float m_fFadeStart = 0.0f;
    float m_fFadeAlpha = 0.0f;  // 0 to 255
    uint8_t m_FadeColour[4] = {0, 0, 0, 255};
    Frustum m_Frustum;
    int32_t m_ControlScheme = 1;  // 1 pointer, 2 stick, 3 both
    float m_fYawRate = 1.0f, m_fPitchRate = 1.0f;
    float m_fDeadZoneX = 0.0f, m_fDeadZoneY = 0.0f;
    float m_fStickSpeed = 0.0f, m_fStickDirection = 0.0f;
    float m_fYawDelta = 0.0f, m_fPitchDelta = 0.0f;
    float m_fMaxRate = 0.0f, m_fAcceleration = 0.0f;
    float m_fTurnExponent = 0.0f, m_fMagnitudeExponent = 0.0f, m_fPitchScale = 0.0f;
    int32_t m_ZoomStart = 0, m_ZoomDuration = 0;
    float m_fZoomStartFOV = 60.0f, m_fZoomTargetFOV = 60.0f, m_fZoomFOV = 60.0f;
    int32_t m_ZoomMode = ZOOM_OFF;
    float m_fBlurStrength = 0.0f;
    bool m_bBlurSign = false;
    float m_fBlurRate = 0.1f;
    int32_t m_BlurScale = 128;
    CVector m_vecVelocity, m_vecLookAtVelocity, m_vecLookAt;
    bool m_bEnabled = true;
    bool m_bAllowScriptedChange = false;
    bool m_bSkipLoadIcon = false;
    CEntityPtr m_FollowTarget;
    CEntityPtr m_FightTarget;
    CEntityPtr m_SecondFightTarget;
    CCameraOffset m_CameraOffset;
    CameraRotationLimit m_RotationLimit;
    CameraController* m_Controllers[CAMERA_TYPE_COUNT] = {};
    ActionController* m_pActionController = nullptr;
    ActionContext* m_pActionContext = nullptr;
    CameraDesiredChange m_DesiredChange;
    // Sampled button states, {current, previous}, read by the camera tree.
    uint8_t m_CameraButtons[9][2] = {};
    bool m_bZoomControl = true;
    // The zoom-control track's analogue level (0 to 1) and stepped level,
    // both 0 outside a zoom; they feed camera button 2.
    static inline float s_fAnalogZoomLevel = 0.0f;
    // How fast the analogue zoom was last driven.
    float m_fZoomSpeed = 0.0f;
    static inline int s_iAutoZoomLevel = 0;
    CameraDebug m_Debug;
    float m_fDebugRoll = 0.0f;
    bool m_bDebugRollOn = false;
    bool m_bInLogicUpdate = false;
    bool m_bOverrideFOV = false;
    // Runs the fail-safe reset on the next update (a debug switch).
    bool m_bForceFailSafe = false;
    // The fade is drawn even over a covered screen.
    bool m_bDrawThroughFade = false;
    // A script asks for the fade-out to be held.
    bool m_bHoldFadeout = false;
    // The view records every reader uses: the camera matrix in game order
    // (right, forward, up, position) and its position; the near and far
    // distances and the outward normals of the two side planes in the
    // game-order camera space (x right, y forward, z up).
    CMatrix m_cameraMatrix;
    CVector m_vecPosition;
    float m_fNearClip = 0.9f;
    float m_fFarClip = 2000.0f;
    CVector m_sidePlaneNormals[2] = {CVector(0.866025f, -0.5f, 0.0f), CVector(-0.866025f, -0.5f, 0.0f)};
    float m_fFogDistance = 0.0f;

private:
    void StopBlendAndResetOnFailure();
    void SaveBlendSide(int side);
    void RestoreBlendSide(int side);
    void SyncView();

    CCamera* m_pQvlCamera = nullptr;
    CMatrix m_OwnFrame;  // render order, for a manager without a render camera
    static float s_fParametric;
};

extern CameraManager g_CameraManager;
