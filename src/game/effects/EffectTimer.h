#pragma once
// An effect clock: a start time in seconds from which the elapsed time is
// measured; advancing the timer moves its start back. Two starts are kept:
// one on the game clock and one on the menu clock, which runs while the
// title menu or the title screen is up (the game clock stands still
// there); every operation uses the start of the clock in force. Kept in
// double, so that a long-running game's clock still tells 0.04 s steps
// apart exactly.
class EffectTimer {
public:
    // Whether the menu clock is in force now.
    static bool MenuClockInForce();
    // Now, in seconds, on the clock in force.
    static double GetCurrentTime();
    void Start() { StartInForce() = GetCurrentTime(); }
    float GetTimeElapsed() const {
        return static_cast<float>(GetCurrentTime() - (MenuClockInForce() ? m_dMenuStart : m_dGameStart));
    }
    void Advance(float seconds) { StartInForce() -= static_cast<double>(seconds); }

private:
    double& StartInForce() { return MenuClockInForce() ? m_dMenuStart : m_dGameStart; }
    double m_dGameStart = -1.0;
    double m_dMenuStart = -1.0;
};
