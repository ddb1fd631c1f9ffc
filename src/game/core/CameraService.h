#pragma once
// What folders below the camera read of it and ask of it, as one interface:
// game/camera answers; game/flow installs the answer once at start-up. Until
// then the camera is the follow camera at the origin looking along +y with
// the default 70-degree view, 0.9 to 2000 deep, in which every sphere shows
// and nothing fades; a fade only keeps the status it was given (at once,
// whatever its time).
#include <cstddef>
#include <cstdint>

#include "base/Matrix.h"
#include "base/Vector.h"

// The camera's control modes.
enum CameraMode : int {
    kCameraModeFollow = 1,
    kCameraModeFirstPerson = 2,
    kCameraModeCutscene = 3,
    kCameraModeScript = 4,
    kCameraModeFree5 = 5,
    kCameraModeCoaster = 12,
};

struct AM_RenObj;

class ICameraService {
public:
    virtual ~ICameraService() = default;
    virtual CameraMode Mode() const = 0;
    virtual const CVector& Position() const = 0;
    // The way the camera looks.
    virtual const CVector& Forward() const = 0;
    // Whether a sphere shows in the view.
    virtual bool IsSphereVisible(const CVector& centre, float radius) const = 0;
    // How far the camera lets an entity show, 0 to 1 (it fades those close
    // to it).
    virtual float AlphaForEntity(const void* entity) const = 0;
    // The view for the entities' corner test: the camera matrix (camera to
    // world, looking along its forward row), the near and far distances and
    // the outward normals of the two side planes (0, 1) in camera space.
    virtual const CMatrix& Matrix() const = 0;
    virtual float NearClip() const = 0;
    virtual float FarClip() const = 0;
    virtual const CVector& SidePlaneNormal(int side) const = 0;
    // 0 the picture is clear, 1 covered by the fade colour, 2 a fade runs.
    virtual int ScreenFadeStatus() const = 0;
    // How far the fade covers the picture, 0 to 255.
    virtual float FadeAlpha() const = 0;
    // A fade to status 1 (covered) or 0 (clear) over that many seconds, in
    // the colour set last.
    virtual void SetScreenFade(float seconds, int status) = 0;
    virtual void SetScreenFadeColour(uint8_t r, uint8_t g, uint8_t b, uint8_t a) = 0;
    // The control mode the player's camera is to take.
    virtual void SetControlMode(CameraMode mode) = 0;
    // The active camera put behind the player, along a direction or his own.
    virtual void ResetActiveCamera() = 0;
    virtual void ResetActiveCameraWithDirection(const CVector& direction) = 0;
    // Every camera back to its start.
    virtual void Reset() = 0;
    // Whether the offset camera is the active one (the player keeps the
    // alpha it has under it).
    virtual bool IsOffsetCameraActive() const = 0;
    // How far the view is zoomed, as a fraction of the unzoomed (1).
    virtual float ZoomPercent() const = 0;
    // The horizontal view angle, degrees.
    virtual float FieldOfView() const { return 70.0f; }
    // The debug camera's type, 0 while the game's own camera shows.
    virtual int DebugMode() const { return 0; }
    // Where a world point shows on a screen of that size (x right, y down);
    // false when it lies behind the camera or off the screen.
    bool ProjectToScreen(const CVector& point, float width, float height, float* x, float* y) const;

    // The cutscene camera. Its key-frame path is parsed from a file's text;
    // false when it cannot be read, and the cutscene then runs without it.
    virtual bool LoadCutsceneCameraPath(const char* text, size_t size, const char* fileName) = 0;
    // The animated camera object whose animation drives the cutscene camera
    // (null forgets it).
    virtual void SetCutsceneCameraObject(AM_RenObj* animatedCamera) = 0;
    // The path and the camera object dropped after a cutscene.
    virtual void UnloadCutsceneCamera() = 0;
    // The wide-screen borders on or off, sliding in from `from` (0 to 1).
    virtual void SetWideScreenBorders(bool on, float from) = 0;
};

// Null puts the resting answer back.
void SetCameraService(ICameraService* camera);
ICameraService& CameraService();
