#pragma once
// interim(game/camera): the camera manager ahead of the camera system; only the
// record of the scene-graph camera whose view window 2D projections read, the
// screen fade (status, level and colour, set at once), the current camera type,
// the input hook and the calls the game stages make.
#include <cstdint>

#include "base/Matrix.h"
#include "base/Vector.h"

class CCamera;
class CEntity;
class UserInput;

class CameraManager {
public:
    void SetQvlCamera(CCamera* camera) { m_pQvlCamera = camera; }
    CCamera* GetQvlCamera() const { return m_pQvlCamera; }

    // 0 clear, 1 covered, 2 a fade runs.
    int GetScreenFadeStatus() const { return m_ScreenFadeStatus; }
    // With no camera controller yet: a release is taken, a push is not.
    bool HandleUserInput(const UserInput& input);

    void StartUp();
    void Reset();
    void Update();
    void SetDefaultFOV();
    const CVector& GetPosition() const { return m_vecPosition; }
    // The way the camera looks (the camera matrix's forward row).
    const CVector& GetForward() const { return m_cameraMatrix.forward; }
    float GetFOV() const { return m_fFOV; }
    float GetAspectRatio() const { return 4.0f / 3.0f; }
    float GetLenseBlurStrength() const { return 0.0f; }
    bool RenderWideScreen() const { return false; }
    void RenderWideScreenBorders() {}
    void UpdateViewMatrix() {}
    // The fog start, with the render camera's near and far clip, into the
    // render states.
    void SetFogDistance(float distance);
    // interim(game/camera): there is no view frustum yet; a sphere counts as
    // visible when it reaches within m_fInterimViewRange of the camera
    // position (0: every sphere is visible).
    bool IsSphereVisible(const CVector& centre, float radius) const {
        if (m_fInterimViewRange <= 0.0f) return true;
        return (centre - m_vecPosition).Magnitude() - radius < m_fInterimViewRange;
    }
    float m_fInterimViewRange = 0.0f;
    // interim(game/camera): no camera fades entities near it yet; every
    // entity gets m_fInterimEntityAlpha (0 to 1).
    float GetAlphaForEntity(const void*) const { return m_fInterimEntityAlpha; }
    float m_fInterimEntityAlpha = 1.0f;
    // What the entities' corner test reads: the camera matrix (camera to
    // world, looking along its forward row), the near and far distances and
    // the outward normals of the two side planes in camera space (through the
    // camera, a point outside when its dot product with one is positive).
    // interim(game/camera): nothing moves the camera yet; the side planes
    // are those of the default 70-degree view.
    CMatrix m_cameraMatrix;
    float m_fNearClip = 0.9f;
    float m_fFarClip = 2000.0f;
    CVector m_sidePlaneNormals[2] = {CVector(0.819152f, -0.573576f, 0.0f), CVector(-0.819152f, -0.573576f, 0.0f)};
    // Status 0 shows the picture, 1 covers it with the fade colour.
    // interim(game/camera): the fade jumps at once whatever the time; the
    // fade in stops the loading icon and clears blocked rendering, the fade
    // out does not start the icon yet.
    void SetScreenFade(float seconds, int status, bool unused);
    void SetScreenFadeColour(uint8_t r, uint8_t g, uint8_t b, uint8_t a);
    // interim(game/camera): no controller follows the player yet; putting
    // the active camera behind him (along a direction, or his own) and the
    // desired control mode are only counted and kept.
    void ResetActiveCamera() { ++m_nInterimCameraResets; m_bInterimResetHasDirection = false; }
    void ResetActiveCameraWithDirection(const CVector& direction) {
        ++m_nInterimCameraResets;
        m_bInterimResetHasDirection = true;
        m_vecInterimResetDirection = direction;
    }
    void SetControlMode(int type, int, bool, const char*, int) { m_nInterimDesiredCameraType = type; }
    int m_nInterimCameraResets = 0;
    bool m_bInterimResetHasDirection = false;
    CVector m_vecInterimResetDirection;
    int m_nInterimDesiredCameraType = 0;

    // interim(game/camera): what the controllers hand over and read of the
    // manager, as plain fields: the transform they set, the movement they
    // report, the targets they frame, the lock and the stick deltas.
    void SetTransform(const CVector& camera, const CVector& lookAt) {
        m_vecPosition = camera;
        m_vecInterimTarget = lookAt;
        PlaceInterimViewpoint();
    }
    // A movement longer than 10 per frame is cut to 10.
    void SetVelocity(const CVector& velocity) {
        m_vecCameraVelocity = velocity;
        const float length = velocity.Magnitude();
        if (length > 10.0f) m_vecCameraVelocity = velocity * (10.0f / length);
    }
    void SetFOV(float fov) { m_fFOV = fov; }
    float GetControlDeltaYaw() const { return m_fInterimDeltaYaw; }
    float GetControlDeltaPitch() const { return m_fInterimDeltaPitch; }
    bool IsBlending() const { return false; }
    CVector m_vecCameraVelocity;
    CVector m_vecLookAtVelocity;
    CVector m_vecLookAtPoint;
    CEntity* m_pFollowTarget = nullptr;
    CEntity* m_pFightTarget = nullptr;
    CEntity* m_pSecondFightTarget = nullptr;
    bool m_bEnabled = true;
    float m_fInterimDeltaYaw = 0.0f;
    float m_fInterimDeltaPitch = 0.0f;

    int m_ScreenFadeStatus = 0;
    int m_CurrentCameraType = 1;  // 1 the follow camera, 2 first person
    float m_fFadeAlpha = 0.0f;    // 0 to 255
    uint8_t m_FadeColour[4] = {0, 0, 0, 255};
    bool m_bDrawThroughFade = false;
    float m_fFOV = 70.0f;
    // Scales every model's draw distance.
    float m_fLODDistMultiplier = 1.0f;
    float m_fFogDistance = 0.0f;
    CVector m_vecPosition;
    // interim(game/camera): no controller moves the camera yet: Reset puts
    // it at a fixed viewpoint over the sample campus and Update points the
    // scene-graph camera's frame from m_vecPosition at m_vecInterimTarget.
    CVector m_vecInterimTarget;
    void PlaceInterimViewpoint();
    // interim(game/camera): with no follow camera yet, the fly-through sets
    // this: Update then puts the camera at the player's position looking
    // the way he faces, kInterimLookAhead ahead and kInterimLookDown below.
    bool m_bInterimFollowPlayer = false;
    static constexpr float kInterimLookAhead = 12.0f;
    static constexpr float kInterimLookDown = 2.0f;
    // The eye above the player's position (he stands on the floor indoors).
    static constexpr float kInterimEyeHeight = 1.6f;

private:
    CCamera* m_pQvlCamera = nullptr;
};

extern CameraManager g_CameraManager;
