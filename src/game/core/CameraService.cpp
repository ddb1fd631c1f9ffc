#include "game/core/CameraService.h"

#include <cmath>

namespace {

class NoCamera final : public ICameraService {
public:
    CameraMode Mode() const override { return kCameraModeFollow; }
    const CVector& Position() const override { return m_matrix.pos; }
    const CVector& Forward() const override { return m_matrix.forward; }
    bool IsSphereVisible(const CVector&, float) const override { return true; }
    float AlphaForEntity(const void*) const override { return 1.0f; }
    const CMatrix& Matrix() const override { return m_matrix; }
    float NearClip() const override { return 0.9f; }
    float FarClip() const override { return 2000.0f; }
    const CVector& SidePlaneNormal(int side) const override { return m_sides[side != 0 ? 1 : 0]; }
    int ScreenFadeStatus() const override { return m_fadeStatus; }
    // Full cover for status 1 alone; no value in between occurs, since SetScreenFade ignores its
    // time.
    float FadeAlpha() const override { return m_fadeStatus == 1 ? 255.0f : 0.0f; }
    void SetScreenFade(float, int status) override { m_fadeStatus = status; }
    void SetScreenFadeColour(uint8_t, uint8_t, uint8_t, uint8_t) override {}
    void SetControlMode(CameraMode) override {}
    void ResetActiveCamera() override {}
    void ResetActiveCameraWithDirection(const CVector&) override {}
    void Reset() override { m_fadeStatus = 0; }
    bool IsOffsetCameraActive() const override { return false; }
    float ZoomPercent() const override { return 1.0f; }
    bool LoadCutsceneCameraPath(const char*, size_t, const char*) override { return false; }
    void SetCutsceneCameraObject(AM_RenObj*) override {}
    void UnloadCutsceneCamera() override {}
    void SetWideScreenBorders(bool, float) override {}

private:
    CMatrix m_matrix;
    // Cosine and sine of 35 degrees, half the default 70-degree view, with x to the side and y
    // ahead. A change of the default angle needs new values here.
    CVector m_sides[2] = {CVector(0.819152f, -0.573576f, 0.0f), CVector(-0.819152f, -0.573576f, 0.0f)};
    int m_fadeStatus = 0;
};

NoCamera sNoCamera;
ICameraService* sCamera = &sNoCamera;

}  // namespace

void SetCameraService(ICameraService* camera) { sCamera = camera != nullptr ? camera : &sNoCamera; }
ICameraService& CameraService() { return *sCamera; }

// Perspective projection with one focal length for both axes, taken from the width. At width 640
// and 70 degrees it is 320 / tan(35) = 457, so a point 10 ahead and 2 to the right lands at x =
// 320 + 457 * 2 / 10 = 411.
bool ICameraService::ProjectToScreen(const CVector& point, float width, float height, float* x, float* y) const {
    const CMatrix& m = Matrix();
    const CVector d = point - m.pos;
    const float depth = DotProduct(d, m.forward);
    // Keeps the divisions below away from zero; x and y stay unwritten here, whereas an off-screen
    // point still gets them.
    if (depth <= 1.0e-4f) return false;
    const float halfAngle = FieldOfView() * 0.5f * 0.017453292f;
    const float focal = 0.5f * width / std::tan(halfAngle);
    *x = 0.5f * width + focal * DotProduct(d, m.right) / depth;
    *y = 0.5f * height - focal * DotProduct(d, m.up) / depth;
    return *x >= 0.0f && *x <= width && *y >= 0.0f && *y <= height;
}
