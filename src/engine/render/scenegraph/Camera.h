#pragma once
// A scene-graph camera turns its frame's transform and its view window into
// the view and projection matrices at the start of each rendered view, and
// records the 2D scale factors the 2D drawing reads.
#include <cstdint>

#include "base/Matrix.h"
#include "base/Vector.h"
#include "engine/render/scenegraph/NrBase.h"

class CFrame;
struct SRect;

class CCamera : public NrBase {
public:
    CCamera() { m_type = NRTYPE_CAMERA; }
    CCamera(const CCamera&) = delete;
    CCamera& operator=(const CCamera&) = delete;
    ~CCamera() override;

    // A camera without frame.
    static CCamera* Create();
    // A camera with a new frame and the default view window; the arguments
    // are not used. Null when memory is short.
    static CCamera* Create(int width, int height, bool flag);
    // Deletes the camera and its frame.
    static void Destroy(CCamera* camera);

    // View window (viewWindow, viewWindow / aspect); the rectangle is unused.
    void Size(SRect* rect, float viewWindow, float aspect);
    void SetViewWindow(const CVector2D* window);
    CFrame* GetFrame() const { return m_pFrame; }
    void SetFrame(CFrame* frame) { m_pFrame = frame; }

    // Begins the device's frame when none has begun, sets up the view and
    // makes this camera current. A camera without frame looks from the
    // origin. Answers true.
    bool BeginUpdate(bool unused);
    void EndUpdate();
    // Ends the device's frame when one has begun.
    void ShowRaster();

    const CMatrix& GetViewMatrix() const { return m_view; }
    const Matrix44& GetProjection() const { return m_projection; }

    // Records the 2D helpers for a view window (wx, wy).
    static void Set2dHelpers(float wx, float wy);

    CMatrix m_view;
    Matrix44 m_projection;
    float m_viewWindow[2] = {0.0f, 0.0f};  // half-width and half-height at distance 1
    float m_fNearClip = 0.0f;
    float m_fFarClip = 0.0f;
    float m_fThirdPlane = 0.0f;
    CFrame* m_pFrame = nullptr;  // owned
    float m_afSpare[2] = {1.0f, 0.0f};

    static CCamera* mspCurrentCamera;
    static CMatrix ms_view;  // the last view matrix set up
    static float m_fDefaultViewWindow;  // 0.7
    static float m_aspectRatio;  // 1.7777778
    // Map view-window coordinates to the 2D drawing space; before the first
    // BeginUpdate they hold the default view window's values.
    static float sm_f2dHorizScale;
    static float sm_f2dHorizOffset;
    static float sm_f2dVertScale;
    static float sm_f2dVertOffset;
};

CCamera* CameraCreate(int width, int height, bool flag);
void CameraSize(CCamera* camera, SRect* rect, float viewWindow, float aspect);
void CameraDestroy(CCamera* camera);
