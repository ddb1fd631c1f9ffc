#pragma once
// The camera as the lower folders read it: the camera manager's state.
#include "game/core/CameraView.h"

class CCameraViewImpl final : public ICameraView {
public:
    CameraMode Mode() const override;
    const CVector& Position() const override;
    const CVector& Forward() const override;
    int ScreenFadeStatus() const override;
};

// The one instance game/flow installs.
const CCameraViewImpl& TheCameraView();
