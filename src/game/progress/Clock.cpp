/*
 * Turns passing game milliseconds into the world's hours, minutes and days. Update first settles
 * the pause state, then picks the rate for on or off mission, and counts the whole minutes since
 * ms_nLastClockTick. That tick is the shared base: the jumps to a set time restart it along with
 * the seconds, and a paused Update keeps moving it. IncrementClock is the path for jumps and
 * carries fully into hours and days, unlike Update, which moves at most one hour a call.
 */
#include "game/progress/Clock.h"

#include "base/Timer.h"
#include "base/Trace.h"
#include "game/anim/CutsceneMgr.h"
#include "game/camera/CameraManager.h"
#include "game/core/GameTime.h"
#include "game/core/MissionProgress.h"
#include "game/hud/ConversationSystem.h"
#include "game/hud/Hud.h"
#include "game/progress/ClassSchedule.h"
#include "game/progress/Shop.h"
#include "game/visuals/TimeOfDay.h"

namespace {

constexpr unsigned int kMinutesPerDay = 24 * 60;
constexpr int kClockMinigameMissionType = 5;

// The top mission instance's mission stops the clock: it handles the clock
// itself, or it is a minigame played while the player is tired.
bool TopMissionStopsClock() {
    if (MissionProgress().TopMissionHandlesClock()) return true;
    return MissionProgress().TopMissionKind() == kClockMinigameMissionType &&
           g_ClassSchedule.IsActivePeriod(g_ClassSchedule.FindPeriod("PER_TIRED"));
}

}  // namespace

// The days passed, the front end's pause and the separate on-mission and off-mission rates keep
// their values.
void Clock::Initialise(unsigned int msPerMinute) {
    MARROWFEN_TRACE("Clock::Initialise", int(msPerMinute));
    ms_nMillisecondsPerGameMinute = msPerMinute;
    ms_nLastClockTick = CTimer::m_snTimeInMilliseconds;
    ms_nGameClockHours = 12;
    ms_nGameClockMinutes = 0;
    ms_nGameClockSeconds = 0;
    ms_Stored_nGameClockHours = 0;
    ms_Stored_nGameClockMinutes = 0;
    ms_Stored_nGameClockSeconds = 0;
    m_bPaused = false;
    m_bForcePauseThroughLua = false;
    m_bDoTheTimeWarp = false;
    ms_nEnableMissionIndex = -1;
}

void Clock::DeterminePauseState() {
    // Worked out afresh on each call, so a value written to m_bPaused from elsewhere lasts only
    // until the next Update. A lasting stop needs one of the force flags.
    m_bPaused = g_ConversationSystem.IsActive() || g_CameraManager.RenderWideScreen() || CCutsceneMgr::ms_running ||
                (ms_nEnableMissionIndex != -1 && !MissionProgress().MissionCompleted(ms_nEnableMissionIndex)) ||
                m_bForcePauseThroughLua || m_bForcePauseThroughFrontEnd || CHud::TimeShouldStop() ||
                cShop::IsShopping() || TopMissionStopsClock();
}

void Clock::Update() {
    MARROWFEN_TRACE("Clock::Update");
    DeterminePauseState();
    const uint32_t now = CTimer::m_snTimeInMilliseconds;
    if (m_bPaused) {
        // The tick follows the game time while paused; otherwise the whole pause would be counted
        // as elapsed on the first running frame.
        ms_nLastClockTick = now;
        return;
    }
    ms_nMillisecondsPerGameMinute = MissionProgress().OnMission() ? ms_nMillisecondsPerGameMinuteOnMission
                                                                  : ms_nMillisecondsPerGameMinuteOffMission;
    const uint32_t rate = ms_nMillisecondsPerGameMinute;
    if (rate == 0) return;  // a rate of 0 would divide by zero: the clock stands
    // A game timer set back (a new start of the timer) is no time passed:
    // read as unsigned it would be weeks, and the clock would jump an hour.
    if (int32_t(now - ms_nLastClockTick) < 0) ms_nLastClockTick = now;
    const uint32_t elapsed = now - ms_nLastClockTick;
    // A minute is counted once more than a full rate has passed. At a rate of 2000, 4500 ms give 2
    // minutes and the tick moves to now.
    if (elapsed > rate) {
        const uint32_t minutes = elapsed / rate;
        // Stays as set until minutes are next counted here or IncrementClock runs.
        m_bDoTheTimeWarp = minutes > 5;
        ms_nLastClockTick = now;
        // From minute 58, 4 more make 62, which becomes minute 0 of the next hour.
        const uint32_t total = ms_nGameClockMinutes + minutes;
        if (total >= 60) {
            // One hour a step; minutes beyond it are dropped.
            ms_nGameClockMinutes = 0;
            if (++ms_nGameClockHours >= 24) {
                ms_nGameClockHours = 0;
                ++ms_iDaysPassed;
            }
        } else {
            ms_nGameClockMinutes = uint8_t(total);
        }
    }
    // The part of the minute gone by, in game seconds: 500 ms at a rate of 2000 give 15. The
    // product is 64 bits wide so that it cannot overflow, and the remainder turns 60 into 0 when
    // the elapsed time equals the rate.
    ms_nGameClockSeconds = uint16_t((uint64_t(now - ms_nLastClockTick) * 60 / rate) % 60);
}

void Clock::IncrementClock(unsigned int minutes) {
    m_bDoTheTimeWarp = minutes > 5;
    // For example, 23:50 plus 80 minutes: 130 minutes give minute 10 and 2 hours, 23 + 2 = 25
    // hours give hour 1 and one more day.
    const uint64_t allMinutes = uint64_t(ms_nGameClockMinutes) + minutes;
    const uint64_t hours = uint64_t(ms_nGameClockHours) + allMinutes / 60;
    ms_nGameClockMinutes = uint8_t(allMinutes % 60);
    ms_iDaysPassed += int(hours / 24);
    ms_nGameClockHours = uint8_t(hours % 24);
    SetGlobalNormTime();
}

void Clock::SetGameClock(unsigned char hour, unsigned char minute) {
    // Restarting the tick keeps milliseconds gathered before the jump from counting towards the
    // new minute.
    ms_nLastClockTick = CTimer::m_snTimeInMilliseconds;
    ms_nGameClockSeconds = 0;
    IncrementClock(GetGameClockMinutesUntil(hour, minute));
}

void Clock::AdvanceToNightTime() {
    if (!IsDayTime()) return;
    ms_nLastClockTick = CTimer::m_snTimeInMilliseconds;
    ms_nGameClockSeconds = 0;
    // The day ends at 18:59, so 19:05 always lies ahead on the same date and no day is added. From
    // 18:59 the step is 6 minutes.
    IncrementClock(GetGameClockMinutesUntil(19, 5));
}

// The present time itself gives 0, not a full day. From 22:00 to 06:30, 390 is below 1320, so 390
// + 1440 - 1320 = 510 minutes.
unsigned int Clock::GetGameClockMinutesUntil(unsigned char hour, unsigned char minute) {
    unsigned int target = unsigned(hour) * 60 + minute;
    const unsigned int current = unsigned(ms_nGameClockHours) * 60 + ms_nGameClockMinutes;
    if (target < current) target += kMinutesPerDay;
    return target - current;
}

bool Clock::GetIsTimeInRange(unsigned int fromHour, unsigned int toHour, unsigned int fromMinute,
                             unsigned int toMinute) {
    return MinuteOfDayInRange(fromHour * 60 + fromMinute, toHour * 60 + toMinute,
                              unsigned(ms_nGameClockHours) * 60 + ms_nGameClockMinutes);
}

// One slot: a second call overwrites the first. The days passed are not kept.
void Clock::StoreClock() {
    ms_Stored_nGameClockHours = ms_nGameClockHours;
    ms_Stored_nGameClockMinutes = ms_nGameClockMinutes;
    ms_Stored_nGameClockSeconds = ms_nGameClockSeconds;
}

// The clock may move backwards here; the days passed and the tick stay as they are. Before any
// StoreClock the slot holds midnight.
void Clock::RestoreClock() {
    ms_nGameClockHours = ms_Stored_nGameClockHours;
    ms_nGameClockMinutes = ms_Stored_nGameClockMinutes;
    ms_nGameClockSeconds = ms_Stored_nGameClockSeconds;
    SetGlobalNormTime();
}

void Clock::SetMillisecondsPerGameMinute(unsigned int offMission, unsigned int onMission) {
    ms_nMillisecondsPerGameMinuteOffMission = offMission;
    // The off-mission rate applies at once, even on a mission, until the next running Update
    // chooses again.
    ms_nMillisecondsPerGameMinute = offMission;
    ms_nMillisecondsPerGameMinuteOnMission = onMission != 0 ? onMission : offMission;
}
