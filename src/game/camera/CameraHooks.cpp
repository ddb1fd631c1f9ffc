/*
 * Holds the one installed table of callbacks as a copy, so the caller's table need not outlive the
 * call.
 */
#include "game/camera/CameraHooks.h"

namespace {
const CameraHooks sNoCameraHooks;
CameraHooks sCameraHooks;
}  // namespace

void SetCameraHooks(const CameraHooks* hooks) { sCameraHooks = hooks != nullptr ? *hooks : sNoCameraHooks; }
const CameraHooks& GetCameraHooks() { return sCameraHooks; }
