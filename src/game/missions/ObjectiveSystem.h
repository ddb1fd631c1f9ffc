#pragma once
// The running mission's one count-down: started by a script with a number
// of seconds, drawn by the HUD's mission timer, read by scripts, paused (a
// minigame's dialog box) and stopped. It counts in game time, so it stands
// still whenever game time does.
#include <cstdint>

#include "base/Vector.h"

class ObjectiveSystem {
public:
    // Duration = seconds × 1000 from now. Scripts enable the timer first.
    void SetObjectiveTime(unsigned int seconds);
    // Disabling a running timer freezes what it has counted; either way the
    // pause is cleared.
    void SetObjectiveTimeEnabled(bool enable);
    // Nothing when already so or when the timer is off. A paused span does
    // not count against the duration.
    void SetObjectiveTimePaused(bool pause);
    // What is left, 0 once the duration has passed.
    float GetObjectiveTimeRemainingSeconds() const;

    bool IsObjectiveTimeEnabled() const { return m_bEnabled; }
    bool IsObjectiveTimePaused() const { return m_bPaused; }
    uint32_t GetObjectiveDuration() const { return m_nDuration; }

    // Where the script's objective blip stands, while one is set.
    void SetObjectivePosition(const CVector& at) {
        m_ObjectivePosition = at;
        m_bObjectivePositionSet = true;
    }
    void ClearObjectivePosition() { m_bObjectivePositionSet = false; }
    bool HasObjectivePosition() const { return m_bObjectivePositionSet; }
    const CVector& GetObjectivePosition() const { return m_ObjectivePosition; }

    // The game's re-initialisation of its object variables: the timer off.
    void Reset() { SetObjectiveTimeEnabled(false); }

private:
    uint32_t m_nDuration = 0;
    uint32_t m_nStartTime = 0;
    uint32_t m_nFrozenElapsed = 0;
    bool m_bEnabled = false;
    bool m_bPaused = false;
    CVector m_ObjectivePosition{0.0f, 0.0f, 0.0f};
    bool m_bObjectivePositionSet = false;
};

inline ObjectiveSystem g_ObjectiveSystem;
