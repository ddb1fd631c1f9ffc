#pragma once
// The cutscene camera (slot 3): plays a camera move authored as key-frame
// lists (position, target, field of view, roll and screen fades) against
// the cutscene's sound clock, or follows the cutscene's animated camera
// object scrubbed to the same clock, and writes the render camera directly.
#include <cstddef>
#include <cstdint>

#include "base/Matrix.h"
#include "base/Vector.h"
#include "base/containers/DynamicSizeVector.h"
#include "formats/CameraKeyFrameFile.h"
#include "game/camera/CameraController.h"

class BufferedStream;
struct AM_RenObj;

using formats::Cut3dKeyFrame;
using formats::CutFadeKeyFrame;
using formats::CutKeyFrame;

// What the cutscene camera reads of the cutscene: its sound's play time and
// the name of the cutscene loaded. Unset, they come from the cutscene audio
// and the cutscene manager; tests hand in their own.
struct CutsceneCameraClock {
    uint32_t (*playTimeMs)() = nullptr;
    // Null when no cutscene plays.
    const char* (*playingCutscene)() = nullptr;
};

class CutsceneCameraController : public CameraController {
public:
    CutsceneCameraController();
    ~CutsceneCameraController() override;
    CutsceneCameraController(const CutsceneCameraController&) = delete;
    CutsceneCameraController& operator=(const CutsceneCameraController&) = delete;

    // Null puts the cutscene manager's clock back.
    static void SetClock(const CutsceneCameraClock* clock);

    // Unloads, then reads the five key lists. A file that cannot be read is
    // named once on stderr and leaves every list empty: the cutscene runs
    // without its camera.
    bool ParseSplineFloats(BufferedStream* stream);
    bool ParseSplineFloats(int fileHandle);
    bool ParseSplineFloats(const char* text, size_t size, const char* fileName);
    void Unload();

    void Reset() override;
    // As Reset, but the animated camera stays: a switch is applied a frame
    // after it is asked for, when the cutscene has already named its object.
    void Switch() override;
    void Update() override;
    bool HasCutsceneFinished() const { return m_bFinished != 0; }

    // The animated camera object's post-animation callback (user data: the
    // controller): target from joint 1, position from joint 2.
    static void AnimProcControlCB(AM_RenObj* object, void* controller);
    void SetAnimatedCamera(AM_RenObj* object) { m_pAnimatedCamera = object; }
    AM_RenObj* GetAnimatedCamera() const { return m_pAnimatedCamera; }

    void SetCamMatrix(const CVector& position, const CVector& target, float angle);
    void setCurrentCameraState();

    const formats::CameraKeyFrameSet& GetKeys() const { return m_Keys; }
    const CMatrix& GetCamMatrix() const { return m_CamMatrix; }
    const CVector& GetTarget() const { return m_Target; }
    float GetFOV() const { return m_fFOV; }
    float GetCurrentTime() const { return m_fCurrentTime; }
    float GetEndTime() const { return m_fEndTime; }

    // (t - k0) / (k1 - k0) eased: constant acceleration over a, cruise,
    // constant deceleration over b.
    static float Ease(float u, float a, float b);

private:
    bool FinishLoad(bool read, const char* fileName, const char* error);

    // The five lists: field of view, roll, position, target, fades.
    formats::CameraKeyFrameSet m_Keys;
    int32_t m_PositionIndex = 0;
    int32_t m_TargetIndex = 0;
    int32_t m_FovIndex = 0;
    int32_t m_RollIndex = 0;
    int32_t m_FadeIndex = -1;
    int32_t m_AppliedFadeIndex = -1;
    int32_t m_bFinished = 0;
    float m_fCurrentTime = 0.0f;
    float m_fFadeTime = 0.0f;
    float m_fEndTime = 0.0f;
    // Rows right, forward, up, position.
    CMatrix m_CamMatrix;
    CVector m_Target;
    float m_fFOV = 50.0f;
    AM_RenObj* m_pAnimatedCamera = nullptr;
    CutsceneCameraController* m_pPublishedBefore;
};

extern CutsceneCameraController* g_CutsceneCameraController;
