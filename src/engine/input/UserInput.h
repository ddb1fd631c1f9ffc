/*
 * Carries one control's change from the pads to the input manager as a small value, and numbers
 * the controls both sides share.
 */
#pragma once
// One controller event: the pad, the control and whether it was pushed
// (1.0) or let go (0.0).

class UserInput {
public:
    // Order matters: HandlePadUserInput loops from 0 up to INPUT_COUNT (22), and INPUT_LEFT to
    // INPUT_TWO must stay contiguous.
    enum Type {
        INPUT_NONE = -1,
        INPUT_LEFT = 0,
        INPUT_RIGHT,
        INPUT_UP,
        INPUT_DOWN,
        INPUT_MINUS,
        INPUT_PLUS,
        INPUT_C,
        INPUT_B,
        INPUT_Z,
        INPUT_A,
        INPUT_ONE,
        INPUT_TWO,
        INPUT_SHAKE_REMOTE,
        INPUT_SHAKE_NUNCHUK,
        INPUT_HOME,
        INPUT_SPARE,
        INPUT_STICK_X,
        INPUT_STICK_Y,
        INPUT_STICK2_X,
        INPUT_STICK2_Y,
        INPUT_POINTER_X,
        INPUT_POINTER_Y,
        INPUT_COUNT
    };

    UserInput(int pad, Type type, float value) : m_Pad(pad), m_Value(value), m_Type(type) {}
    virtual ~UserInput() = default;

    int m_Pad;
    float m_Value;
    Type m_Type;
};
