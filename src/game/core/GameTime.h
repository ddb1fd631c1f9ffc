#pragma once
// The game's time as the folders below the player's progress read it: the
// clock, the season, the story chapter and the class schedule's period.
// game/progress answers (part of the player's progress, Progress.h); until
// then the clock stands at noon, unpaused, in no particular season and
// chapter 0, in the day's period.
class IGameTime {
public:
    virtual ~IGameTime() = default;
    virtual int ClockHours() const { return 12; }
    virtual int ClockMinutes() const { return 0; }
    virtual bool ClockPaused() const { return false; }
    // The seconds within the clock's minute.
    virtual int ClockSeconds() const { return 0; }
    // Whole game days the clock has run through.
    virtual int DaysPassed() const { return 0; }
    // Whether the clock last moved on by more than five minutes at once, and
    // that mark cleared once the time cycle has followed the jump; no jump
    // until the progress answers.
    virtual bool ClockJumped() const { return false; }
    virtual void ClearClockJumped() {}
    // Sets the game clock; nothing until the progress answers.
    virtual void SetClock(int hours, int minutes) { (void)hours, (void)minutes; }
    // Moves the clock on by minutes; keeps its time and puts the kept time
    // back; moves a day-time clock on to the evening (19:05). Nothing until
    // the progress answers.
    virtual void IncrementClock(unsigned int minutes) { (void)minutes; }
    virtual void StoreClock() {}
    virtual void RestoreClock() {}
    virtual void AdvanceToNightTime() {}
    // Whether the clock stands in the hours [fromHour, toHour), a range
    // that may run past midnight.
    bool ClockTimeInRange(unsigned fromHour, unsigned toHour) const;
    // 0 all year, 1 fall, 2 winter, 3 spring.
    virtual int CurrentSeason() const { return 0; }
    // The story chapter the season manager keeps, from 0.
    virtual int CurrentChapter() const { return 0; }
    // The type of the class schedule's period now: 0 day, 1 class, 2 night,
    // 3 curfew.
    virtual int TimePeriodType() const { return 0; }
    // The class schedule's current period.
    virtual int ClassPeriod() const { return 0; }
    // The class schedule's start-up, reset and frame, which the mission
    // manager's own drive; nothing until the progress answers.
    virtual void InitClassSchedule() {}
    virtual void ResetClassSchedule() {}
    virtual void UpdateClassSchedule() {}
};

constexpr int kSeasonWinter = 2;

// Whether a minute of the day lies in [start, end), a range that runs past
// midnight when it ends before it starts.
bool MinuteOfDayInRange(unsigned start, unsigned end, unsigned minute);

// Null puts the resting answer back.
void SetGameTime(IGameTime* time);
IGameTime& GameTime();
