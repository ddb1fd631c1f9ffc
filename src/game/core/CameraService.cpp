#include "game/core/CameraService.h"

namespace {

class NoCamera final : public ICameraService {
public:
    CameraMode Mode() const override { return kCameraModeFollow; }
    const CVector& Position() const override { return m_position; }
    const CVector& Forward() const override { return m_forward; }
    int ScreenFadeStatus() const override { return m_fadeStatus; }
    float FadeAlpha() const override { return m_fadeStatus == 1 ? 255.0f : 0.0f; }
    void SetScreenFade(float, int status) override { m_fadeStatus = status; }
    void SetScreenFadeColour(uint8_t, uint8_t, uint8_t, uint8_t) override {}
    void SetControlMode(CameraMode) override {}
    void ResetActiveCamera() override {}
    void ResetActiveCameraWithDirection(const CVector&) override {}
    void Reset() override { m_fadeStatus = 0; }

private:
    CVector m_position{0.0f, 0.0f, 0.0f};
    CVector m_forward{0.0f, 1.0f, 0.0f};
    int m_fadeStatus = 0;
};

NoCamera sNone;
ICameraService* sCamera = &sNone;

}  // namespace

void SetCameraService(ICameraService* camera) { sCamera = camera != nullptr ? camera : &sNone; }
ICameraService& CameraService() { return *sCamera; }
