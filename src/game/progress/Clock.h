#pragma once
// The time of day of the game world: hours, minutes and game seconds, moved
// on from the game time at a set number of game milliseconds per game
// minute (one rate off missions, one on them) and stopped while the rules
// of DeterminePauseState hold: a conversation, the wide-screen borders or a
// cutscene, an enabling mission not yet passed, a script's or the front
// end's request, the HUD, browsing a shop, or a mission that stops it.
// Day is 06:00 to 18:59.
#include <cstdint>

class Clock {
public:
    static inline uint8_t ms_nGameClockHours = 12;
    static inline uint8_t ms_nGameClockMinutes = 0;
    static inline uint16_t ms_nGameClockSeconds = 0;  // within the current minute
    static inline uint32_t ms_nLastClockTick = 0;      // game milliseconds
    static inline uint32_t ms_nMillisecondsPerGameMinute = 20000;
    static inline uint32_t ms_nMillisecondsPerGameMinuteOffMission = 2000;
    static inline uint32_t ms_nMillisecondsPerGameMinuteOnMission = 2000;
    static inline bool m_bPaused = false;
    static inline bool m_bForcePauseThroughLua = false;
    static inline bool m_bForcePauseThroughFrontEnd = false;
    // The mission that must have been passed before the clock runs; -1 none.
    static inline int ms_nEnableMissionIndex = -1;
    static inline bool m_bDoTheTimeWarp = false;
    static inline int ms_iDaysPassed = 0;
    static inline uint8_t ms_Stored_nGameClockHours = 0;
    static inline uint8_t ms_Stored_nGameClockMinutes = 0;
    static inline uint16_t ms_Stored_nGameClockSeconds = 0;

    // Game start and re-initialisation: noon, the given rate until the first
    // running frame, no pause but the front end's, no enabling mission.
    static void Initialise(unsigned int msPerMinute);
    static void Update();
    static void DeterminePauseState();

    // Moves the clock on by whole minutes, carrying into hours and days.
    static void IncrementClock(unsigned int minutes);
    // Moves the clock forward to the next hour:minute (across midnight when
    // that time lies before now).
    static void SetGameClock(unsigned char hour, unsigned char minute);
    // In the day only: forward to 19:05.
    static void AdvanceToNightTime();
    static unsigned int GetGameClockMinutesUntil(unsigned char hour, unsigned char minute);
    // Whether the current minute lies in [from, to), across midnight when
    // to comes before from.
    static bool GetIsTimeInRange(unsigned int fromHour, unsigned int toHour, unsigned int fromMinute,
                                 unsigned int toMinute);
    static bool IsDayTime() { return ms_nGameClockHours >= 6 && ms_nGameClockHours <= 18; }
    static bool IsNightTime() { return !IsDayTime(); }
    static float GetMinutesSinceMidnight() {
        return float(ms_nGameClockHours) * 60.0f + float(ms_nGameClockMinutes) + float(ms_nGameClockSeconds) / 60.0f;
    }
    static void StoreClock();
    static void RestoreClock();
    static void ForcePauseThroughLua(bool on) { m_bForcePauseThroughLua = on; }
    static void ForcePauseThroughFrontEnd(bool on) { m_bForcePauseThroughFrontEnd = on; }
    // The off-mission rate and the rate in force become offMission; the
    // on-mission rate onMission, or offMission when it is 0.
    static void SetMillisecondsPerGameMinute(unsigned int offMission, unsigned int onMission);
};
