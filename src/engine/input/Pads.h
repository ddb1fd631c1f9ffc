#pragma once
// The two pads and the platform input layer through which the game reads
// them.
#include "engine/input/Pad.h"

class CPads {
public:
    static CPads* getInstance();
    static Pad* GetPad(int n);

    CPads();
    Pad m_Pads[2];
};

// A remote (dis)connecting on a channel.
void ConnectCallback(int32_t channel, int32_t result);

void Platform_InitializePads();
void Platform_UpdatePads();
void HandlePadUserInput(Pad& pad);
float Platform_GetUserInputState(UserInput::Type type, int pad);
// Scenes name their inputs by another controller's pads: "CROSS" is the A
// button, "RIGHT_ANALOG_X" and "RIGHT_ANALOG_Y" the second stick. Any other
// name is INPUT_NONE, which reads 0.
UserInput::Type Platform_GetUserInputTypeByName(const char* name);
float Platform_GetUserInputStateByName(const char* name, int pad);
bool Platform_GetUserInputState_IsBeingPressed(UserInput::Type type, int pad);
bool Platform_GetUserInputState_IsBeingReleased(UserInput::Type type, int pad);
float Platform_GetStickData_Raw(UserInput::Type type, int pad, float deadZone);
float Platform_GetStickData_FourWay(UserInput::Type type, int pad);
bool Platform_HasAnyNonShakeButtonBeenPressed();
void Platform_EnableInputWithoutNunchuk(bool on);
void Platform_ClearPreviousState();
bool Platform_PadGetPadStateStable();
bool Platform_PadGetDisplayMsgNoController();
bool Platform_PadGetDisplayMsgObsoleteController();
bool Platform_PadGetDisplayMsgNoControllerDelaying();
void Platform_PadStartVibration(int pad, short ms, unsigned char intensity, bool full);
void Platform_PadStopVibration(int pad);
void Platform_PadStopAllVibration();
bool Platform_PadIsVibrating();
void Platform_Initialize_FMOD();
