/*
 * Declares the adapter through which code that knows only ICameraService reads and steers the
 * camera manager.
 */
#pragma once
// The camera as the lower folders reach it: the camera manager.
#include "game/core/CameraService.h"

// It has no fields, so the manager remains the single owner of the camera's state and nothing here
// can go stale.
class CCameraServiceImpl final : public ICameraService {
public:
    CameraMode Mode() const override;
    // The reference is to the manager's own record, so its contents change when the camera moves;
    // copy it to keep a value.
    const CVector& Position() const override;
    const CVector& Forward() const override;
    bool IsSphereVisible(const CVector& centre, float radius) const override;
    float AlphaForEntity(const void* entity) const override;
    const CMatrix& Matrix() const override;
    float NearClip() const override;
    float FarClip() const override;
    const CVector& SidePlaneNormal(int side) const override;
    int ScreenFadeStatus() const override;
    float FadeAlpha() const override;
    void SetScreenFade(float seconds, int status) override;
    void SetScreenFadeColour(uint8_t r, uint8_t g, uint8_t b, uint8_t a) override;
    void SetControlMode(CameraMode mode) override;
    void ResetActiveCamera() override;
    void ResetActiveCameraWithDirection(const CVector& direction) override;
    void Reset() override;
    bool IsOffsetCameraActive() const override;
    float ZoomPercent() const override;
    float FieldOfView() const override;
    int DebugMode() const override;
    // Returns false when the cutscene controller does not exist yet, otherwise the result of
    // parsing the text.
    bool LoadCutsceneCameraPath(const char* text, size_t size, const char* fileName) override;
    void SetCutsceneCameraObject(AM_RenObj* animatedCamera) override;
    void UnloadCutsceneCamera() override;
    // The from value is the slide's starting progress, 0 for the beginning and 1 for the end,
    // whether the borders are opening or closing.
    void SetWideScreenBorders(bool on, float from) override;
};

// The one instance game/flow installs.
CCameraServiceImpl& TheCameraService();
