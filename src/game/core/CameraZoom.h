#pragma once
// Whether the camera is zoomed in, by the stick or automatically (the
// player's input handler asks; the zoom track keeps it). game/flow installs
// the answer once at start-up; until then it is not.
class ICameraZoom {
public:
    virtual ~ICameraZoom() = default;
    virtual bool CameraZoomed() { return false; }
};

// Null puts the resting answer back.
void SetCameraZoom(ICameraZoom* zoom);
ICameraZoom& CameraZoom();
