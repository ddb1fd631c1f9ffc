#pragma once
// What folders below the player's progress read of it, as one interface:
// the game clock, the season and the running mission. game/progress and
// game/missions answer; game/flow installs the answer once at start-up.
// Until then the clock stands at noon, unpaused, in no particular season
// and chapter 0, no mission runs and no placement is a collectible.
class IProgress {
public:
    virtual ~IProgress() = default;
    virtual int ClockHours() const = 0;
    virtual int ClockMinutes() const = 0;
    virtual bool ClockPaused() const = 0;
    // Whether the clock stands in the hours [fromHour, toHour), a range
    // that may run past midnight.
    bool ClockTimeInRange(unsigned fromHour, unsigned toHour) const;
    // 0 all year, 1 fall, 2 winter, 3 spring.
    virtual int CurrentSeason() const = 0;
    // The kind of the top running mission's record, -1 when none runs.
    virtual int TopMissionKind() const = 0;
    // The story chapter the season manager keeps, from 0.
    virtual int CurrentChapter() const = 0;
    // The collectible a placement stands for, -1 when none; whether it has
    // been collected and whether it is out to be found yet. Answers that
    // know none unless overridden.
    virtual short CollectibleIndex(unsigned int) const { return -1; }
    virtual bool CollectibleCollected(short) const { return false; }
    virtual bool CollectibleAvailable(short) const { return true; }
};

constexpr int kSeasonWinter = 2;

// Whether a minute of the day lies in [start, end), a range that runs past
// midnight when it ends before it starts.
bool MinuteOfDayInRange(unsigned start, unsigned end, unsigned minute);

// Null puts the stand-still answers back.
void SetProgress(const IProgress* progress);
const IProgress& Progress();
