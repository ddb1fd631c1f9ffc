/*
 * Holds the 2D helper factors for a view window. They fit scale * t + offset: with wx 0.7, t from
 * 0 to 1 runs from -0.7 to 0.7, and the negative vertical scale runs the other way.
 */
#include "render/scenegraph/Camera.h"

namespace {
constexpr float kDefaultWx = 0.7f;
constexpr float kDefaultWy = 0.7f / 1.7777778f;
}  // namespace

float CCamera::sm_f2dHorizScale = 2.0f * kDefaultWx;
float CCamera::sm_f2dHorizOffset = -kDefaultWx;
float CCamera::sm_f2dVertScale = -2.0f * kDefaultWy;
float CCamera::sm_f2dVertOffset = kDefaultWy;

void CCamera::Set2dHelpers(float wx, float wy) {
    sm_f2dHorizScale = 2.0f * wx;
    sm_f2dHorizOffset = -wx;
    sm_f2dVertScale = -2.0f * wy;
    sm_f2dVertOffset = wy;
}
