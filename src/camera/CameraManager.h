#pragma once
// interim: the camera manager ahead of the camera system; only the record
// of the scene-graph camera whose view window 2D projections read.
class CCamera;

class CameraManager {
public:
    void SetQvlCamera(CCamera* camera) { m_pQvlCamera = camera; }
    CCamera* GetQvlCamera() const { return m_pQvlCamera; }

private:
    CCamera* m_pQvlCamera = nullptr;
};

extern CameraManager g_CameraManager;
