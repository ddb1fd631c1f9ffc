#pragma once
// interim(game/script): the time of day; it does not run yet.

class Clock {
public:
    static void Initialise(int msPerMinute);
    static void Update();
    // interim(game/script): the clock stands at noon.
    static inline int ms_nGameClockHours = 12;
    static inline int ms_nGameClockMinutes = 0;
    // interim(game/script): sets the time of day at once, seconds at 0.
    static void SetGameClock(int hour, int minute);
    static inline int ms_nGameClockSeconds = 0;
    // interim(game/script): nothing pauses the clock or makes it jump yet;
    // the time cycle reads both and clears the jump.
    static inline bool m_bPaused = false;
    static inline bool m_bDoTheTimeWarp = false;
    static float GetMinutesSinceMidnight() {
        return float(ms_nGameClockHours * 60 + ms_nGameClockMinutes) + float(ms_nGameClockSeconds) / 60.0f;
    }
    // Whether the clock is within [on, off) hours, across midnight when off
    // comes before on.
    static bool GetIsTimeInRange(int on, int off, int, int) {
        const int h = ms_nGameClockHours;
        return on <= off ? (h >= on && h < off) : (h >= on || h < off);
    }
};
