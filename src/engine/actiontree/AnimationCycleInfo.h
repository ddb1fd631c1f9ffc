#pragma once
// A ped's foot-down events and the cycle values its locomotion tracks keep.
// Foot-downs of one foot closer together than the filter time count once.
#include <cstdint>

#include "base/Vector.h"

class AnimationCycleInfo {
public:
    AnimationCycleInfo() { Reset(); }

    void Reset();
    // Advances both foot timers.
    void Update(float dt);
    void SetRightFootDownEvent(bool down);
    void SetLeftFootDownEvent(bool down);

    float m_CycleValues[3];  // the first is set when a locomotion cycle begins
    uint32_t m_LocomotionWords[4] = {0, 0, 0, 0};  // the locomotion tracks' own; Reset leaves them
    float m_fCycleValue4;  // the locomotion speed asked for (a ground speed; negative: none)
    float m_fCycleValue5;
    CVector m_Direction;
    bool m_bRightFootDown;
    bool m_bLeftFootDown;
    float m_fRightFootTimer;
    float m_fLeftFootTimer;

    static float s_footStepFilterTime;
};
