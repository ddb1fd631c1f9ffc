#pragma once
// interim(game/actiontree): the camera zoom levels, ahead of the gameplay
// tracks.
class CameraZoomControlTrack {
public:
    static inline float ms_fAnalogZoomLevel = 0.0f;
    static inline int ms_iAutoZoomLevel = 0;
};
