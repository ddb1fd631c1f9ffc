#include "game/core/CameraView.h"

namespace {

class NoCamera final : public ICameraView {
public:
    CameraMode Mode() const override { return kCameraModeFollow; }
    const CVector& Position() const override { return m_position; }
    const CVector& Forward() const override { return m_forward; }
    int ScreenFadeStatus() const override { return 0; }

private:
    CVector m_position{0.0f, 0.0f, 0.0f};
    CVector m_forward{0.0f, 1.0f, 0.0f};
};

const NoCamera sNone;
const ICameraView* sCamera = &sNone;

}  // namespace

void SetCameraView(const ICameraView* camera) { sCamera = camera != nullptr ? camera : &sNone; }
const ICameraView& CameraView() { return *sCamera; }
