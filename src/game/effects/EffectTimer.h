#pragma once
// An effect clock: a start time in seconds on the game clock, from which the
// elapsed time is measured; advancing the timer moves its start back. Kept
// in double, so that a long-running game's clock still tells 0.04 s steps
// apart exactly.
class EffectTimer {
public:
    static double GetCurrentTime();
    void Start() { m_dGameStart = GetCurrentTime(); }
    float GetTimeElapsed() const { return static_cast<float>(GetCurrentTime() - m_dGameStart); }
    void Advance(float seconds) { m_dGameStart -= static_cast<double>(seconds); }

private:
    double m_dGameStart = -1.0;
};
