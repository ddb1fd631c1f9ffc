#pragma once
// interim(game/camera): the follow camera ahead of its controller. Reset puts
// the camera at a fixed viewpoint over the sample campus; while the manager's
// m_bInterimFollowPlayer is set (the fly-through) Update puts it at the
// player's eye looking the way he faces, kLookAhead ahead and kLookDown below.
#include "game/camera/CameraController.h"

class InterimFollowController : public CameraController {
public:
    void Reset() override;
    void Update() override;

    static constexpr float kLookAhead = 12.0f;
    static constexpr float kLookDown = 2.0f;
    // The eye above the player's position (he stands on the floor indoors).
    static constexpr float kEyeHeight = 1.6f;
};
