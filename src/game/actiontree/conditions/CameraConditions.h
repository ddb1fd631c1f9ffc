#pragma once
// The conditions of the camera's own tree (and of the player's): the camera
// manager's current and requested camera, its lock, fade, blend and wide
// screen, and the camera buttons it samples.
#include <cstdint>

#include "engine/actiontree/registry/TrackOrCondition.h"
#include "game/actiontree/conditions/ConditionStatics.h"

// "CameraActive": the current camera type is the field.
class ConditionCameraActive : public Condition {
public:
    bool Match(ActionContext*) override;
    void Reset() { m_Type = 0; }
    int32_t m_Type = 0;  // 4
    AT_CONDITION_STATICS_DECL;
};

// "CameraDesired": the pending camera type is the field.
class ConditionCameraDesired : public Condition {
public:
    bool Match(ActionContext*) override;
    void Reset() { m_Type = 1; }
    int32_t m_Type = 1;  // 4
    AT_CONDITION_STATICS_DECL;
};

// The field-less ones, each a test of the manager's state.
AT_BARE_CONDITION(ConditionCameraInWidescreen);
AT_BARE_CONDITION(ConditionCameraFading);
AT_BARE_CONDITION(ConditionCameraBlending);
AT_BARE_CONDITION(ConditionCameraDesiredReset);
AT_BARE_CONDITION(ConditionCameraAllowScriptedChange);
AT_BARE_CONDITION(ConditionCameraLocked);

// "ButtonState": one of the nine camera buttons, down, up, pressed or
// released (up now, down the frame before), read as up while the
// player's controls are restricted and the button's control is not allowed.
class ConditionButtonState : public Condition {
public:
    enum Button : int32_t { TARGET, OFFSET_ON, OFFSET_OFF, SQUARE, X, SPRINT, TRIANGLE, ZOOM_IN, ZOOM_OUT, kButtons };
    enum State : int32_t { DOWN, UP, PRESSED, RELEASED };
    bool Match(ActionContext*) override;
    int32_t m_Button = 0;  // 4
    int32_t m_State = 0;   // 8
    AT_CONDITION_STATICS_DECL;
};
