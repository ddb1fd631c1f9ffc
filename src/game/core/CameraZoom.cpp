/*
 * Forwards the zoom query to an installed object that this code does not own.
 */
#include "game/core/CameraZoom.h"

namespace {

ICameraZoom sNoCameraZoom;
ICameraZoom* sCameraZoom = &sNoCameraZoom;

}  // namespace

void SetCameraZoom(ICameraZoom* zoom) { sCameraZoom = zoom != nullptr ? zoom : &sNoCameraZoom; }
ICameraZoom& CameraZoom() { return *sCameraZoom; }
