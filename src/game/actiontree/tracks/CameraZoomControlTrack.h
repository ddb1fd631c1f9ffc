#pragma once
// interim(game/actiontree): the camera zoom levels, ahead of the gameplay
// tracks; they are the camera manager's, which reads them for its buttons.
#include "game/camera/CameraManager.h"

class CameraZoomControlTrack {
public:
    static inline float& ms_fAnalogZoomLevel = CameraManager::s_fAnalogZoomLevel;
    static inline int& ms_iAutoZoomLevel = CameraManager::s_iAutoZoomLevel;
};
