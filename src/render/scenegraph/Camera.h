#pragma once
// interim: the scene-graph camera ahead of its own module; only the view
// window and the 2D helper factors that the immediate drawing reads.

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
};
