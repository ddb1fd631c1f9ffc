#pragma once
// interim: the camera manager ahead of the camera system; only the record
// of the scene-graph camera whose view window 2D projections read, the
// screen-fade status, the current camera type and the input hook.
class CCamera;
class UserInput;

class CameraManager {
public:
    void SetQvlCamera(CCamera* camera) { m_pQvlCamera = camera; }
    CCamera* GetQvlCamera() const { return m_pQvlCamera; }

    // 0 clear, 1 covered, 2 a fade runs.
    int GetScreenFadeStatus() const { return m_ScreenFadeStatus; }
    // With no camera controller yet: a release is taken, a push is not.
    bool HandleUserInput(const UserInput& input);

    int m_ScreenFadeStatus = 0;
    int m_CurrentCameraType = 1;  // 1 the follow camera, 2 first person

private:
    CCamera* m_pQvlCamera = nullptr;
};

extern CameraManager g_CameraManager;
