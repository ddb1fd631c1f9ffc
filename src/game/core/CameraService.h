#pragma once
// What folders below the camera read of it and ask of it, as one interface:
// game/camera answers; game/flow installs the answer once at start-up. Until
// then the camera is the follow camera at the origin looking along +y, and
// a fade only keeps the status it was given (at once, whatever its time).
#include <cstdint>

#include "base/Vector.h"

// The camera's control modes.
enum CameraMode : int {
    kCameraModeFollow = 1,
    kCameraModeFirstPerson = 2,
};

class ICameraService {
public:
    virtual ~ICameraService() = default;
    virtual CameraMode Mode() const = 0;
    virtual const CVector& Position() const = 0;
    // The way the camera looks.
    virtual const CVector& Forward() const = 0;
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
};

// Null puts the resting answer back.
void SetCameraService(ICameraService* camera);
ICameraService& CameraService();
