#pragma once
// What folders below the camera read of it, as one interface: game/camera
// answers; game/flow installs the answer once at start-up. Until then the
// camera is the follow camera at the origin looking along +y, with the
// picture clear.
#include "base/Vector.h"

// The camera's control modes.
enum CameraMode : int {
    kCameraModeFollow = 1,
    kCameraModeFirstPerson = 2,
};

class ICameraView {
public:
    virtual ~ICameraView() = default;
    virtual CameraMode Mode() const = 0;
    virtual const CVector& Position() const = 0;
    // The way the camera looks.
    virtual const CVector& Forward() const = 0;
    // 0 the picture is clear, 1 covered by the fade colour, 2 a fade runs.
    virtual int ScreenFadeStatus() const = 0;
};

// Null puts the resting answer back.
void SetCameraView(const ICameraView* camera);
const ICameraView& CameraView();
