#pragma once
// The script camera (slot 4): the position flies along a spline path from a
// script's authored path; the camera looks at a fixed point, an entity or
// along a second path, snapping or turning to it; the path may travel with
// the look-at point. Written straight into the render camera.
#include <cstdint>

#include "base/Matrix.h"
#include "base/Quaternion.h"
#include "base/Vector.h"
#include "game/camera/CameraController.h"
#include "game/camera/SplineInterpolater.h"

class Path;

class ScriptCameraController : public CameraController {
public:
    ScriptCameraController();

    // ---- Path control
    // Mode 0 flies from where the camera is now; any other mode starts on
    // the path's first point (a one-point path is that point twice).
    void SetScriptPath(const Path* path, int mode);
    // The same from points in order, as SetScriptPath reads a path.
    void SetScriptPathPoints(const CVector* points, int count, int mode);
    // The path travels with the look-at goal, authored around origin (a
    // copy is kept); yaw turns the look direction about the vertical.
    void SetScriptRelativePath(const Path* path, const CVector* origin, float yaw, int mode, bool jointLookAt);
    void SetScriptRelativePath(const CVector* points, int count, const CVector* origin, float yaw, int mode,
                               bool jointLookAt);
    void SetScriptMaxSpeed(float speed) { m_CameraPath.SetMaxSpeed(speed); }
    void SetScriptAcceleration(float acceleration) { m_CameraPath.SetAcceleration(acceleration); }
    void SetScriptDeceleration(float deceleration) { m_CameraPath.SetDeceleration(deceleration); }
    // The camera placed at position looking at lookAt; with collide pulled
    // in towards lookAt to the first obstacle a 0.3 sphere meets.
    void SetXYZ(CVector position, CVector lookAt, bool mode, bool collide);

    // ---- Look-at control (each drops the previous target first)
    void SetLookAtPoint(const CVector* point, int mode);
    void SetLookAtObject(unsigned int handle, int type, int mode, float height);
    void SetLookAtPath(const Path* path, int mode);
    void SetScriptLookAtPathMaxSpeed(float speed) { m_LookAtPath.SetMaxSpeed(speed); }
    void SetScriptLookAtPathAcceleration(float acceleration) { m_LookAtPath.SetAcceleration(acceleration); }
    void SetScriptLookAtPathDeceleration(float deceleration) { m_LookAtPath.SetDeceleration(deceleration); }
    // The share of the look-at turn made each frame (0.05: 20 frames).
    void SetScriptLookAtRotation(float step) { m_fLookAtRotation = step; }
    void ResetTarget();

    // 0 restores the player's default field of view.
    void SetFov(float fov);
    float GetFov() const { return m_fFOV; }

    void StartUp() override;
    void Switch() override;
    void Reset() override;
    void ShutDown() override {}
    void Update() override;

    // Translation position; with renderLayout the rows are right, up, at
    // (the render frame's), else right, forward, up.
    static void BuildMatrix(CMatrix& m, CVector position, CVector target, bool renderLayout);

    const SplineInterpolater& CameraPath() const { return m_CameraPath; }
    const SplineInterpolater& LookAtPath() const { return m_LookAtPath; }
    float TurnProgress() const { return m_fTurnProgress; }

private:
    bool LookAtGoal(CVector* goal);
    void SetRelation(const CVector* origin, float yaw, int mode, bool jointLookAt);

    int32_t m_LookAtMode = 1;
    float m_fLookAtRotation = 0.05f;
    float m_fTurnProgress = 0.0f;
    int32_t m_PathMode = 1;
    CQuatSlerpCache m_SlerpCache;
    SplineInterpolater m_LookAtPath;
    int32_t m_bLookAtPointSet = 0;
    CVector m_LookAtPoint;
    uint32_t m_LookAtEntityHandle = 0xFFFFFFFFu;
    int32_t m_LookAtEntityType = -1;
    SplineInterpolater m_CameraPath;
    // The relative path's origin, copied: the caller's vector need not
    // outlive the call.
    bool m_bHasPathOrigin = false;
    CVector m_PathOrigin;
    float m_fLookDirectionYaw = 0.0f;
    float m_fLookAtHeight = 0.0f;
    bool m_bJointLookAt = false;
    float m_fFOV = 60.0f;
    // Where the look-at entity was last seen, kept when its handle stops
    // naming an entity.
    bool m_bHaveEntityGoal = false;
    CVector m_LastEntityGoal;
};
