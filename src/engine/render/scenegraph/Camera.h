#pragma once
// interim(engine/render): the scene-graph camera ahead of its own module; only
// the view window and the 2D helper factors that the immediate drawing reads.

#include <cstdint>

class CCamera {
public:
    // Half-width and half-height of the view at distance 1.
    float m_viewWindow[2] = {0.0f, 0.0f};

    // Map view-window coordinates to the 2D drawing space; before the first
    // camera update they hold the default view window's values.
    static float sm_f2dHorizScale;
    static float sm_f2dHorizOffset;
    static float sm_f2dVertScale;
    static float sm_f2dVertOffset;

    // Records the 2D helpers for a view window (wx, wy).
    static void Set2dHelpers(float wx, float wy);

    // interim(engine/render): the frame bracket over the graphics device.
    // BeginUpdate begins the device's frame (false when it cannot), ShowRaster
    // ends and presents it.
    bool BeginUpdate(bool clear);
    void EndUpdate();
    void ShowRaster();

    float m_fFarClip = 2000.0f;
    float m_fNearClip = 0.9f;
    uint32_t m_nWidth = 0;
    uint32_t m_nHeight = 0;
    float m_fAspect = 4.0f / 3.0f;
};

// The scene camera; null when it cannot be made.
// interim(engine/render): the camera has no raster yet, so its creation never
// fails.
CCamera* CameraCreate(uint32_t width, uint32_t height);
void CameraSize(CCamera* camera, void* rect, float viewWindow, float aspect);
void CameraDestroy(CCamera* camera);
