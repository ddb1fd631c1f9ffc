#pragma once
// What folders below the player's progress read of it and tell it, as one
// interface: the game clock, the season, the running mission, collectibles
// and pickups. game/progress and game/missions answer; game/flow installs
// the answer once at start-up. Until then the clock stands at noon,
// unpaused, in no particular season and chapter 0, no mission runs, no
// placement is a collectible and no pickup is made.
#include "base/Vector.h"

class CEntity;
class CPed;
class PickupButes;

class IProgress {
public:
    virtual ~IProgress() = default;
    virtual int ClockHours() const = 0;
    virtual int ClockMinutes() const = 0;
    virtual bool ClockPaused() const = 0;
    // The seconds within the clock's minute; 0 unless overridden.
    virtual int ClockSeconds() const { return 0; }
    // Whether the clock last moved on by more than five minutes at once, and
    // that mark cleared once the time cycle has followed the jump; no jump
    // unless overridden.
    virtual bool ClockJumped() const { return false; }
    virtual void ClearClockJumped() {}
    // Sets the game clock; nothing until the progress answers.
    virtual void SetClock(int, int) {}
    // Moves the clock on by minutes; keeps its time and puts the kept time
    // back; moves a day-time clock on to the evening (19:05). Nothing until
    // the progress answers.
    virtual void IncrementClock(unsigned int) {}
    virtual void StoreClock() {}
    virtual void RestoreClock() {}
    virtual void AdvanceToNightTime() {}
    // The class schedule's start-up, reset and frame, which the mission
    // manager's own drive; nothing until the progress answers.
    virtual void InitClassSchedule() {}
    virtual void ResetClassSchedule() {}
    virtual void UpdateClassSchedule() {}
    // The mission table was made or dropped, or a mission's counts
    // changed: the statistics read the missions again. Nothing unless
    // overridden.
    virtual void MissionTableChanged() {}
    virtual void MissionCountsChanged() {}
    // The player made safe (or no longer), as after a mission; nothing
    // until the progress answers.
    virtual void MakePlayerSafe(bool) {}
    // Whether the clock stands in the hours [fromHour, toHour), a range
    // that may run past midnight.
    bool ClockTimeInRange(unsigned fromHour, unsigned toHour) const;
    // 0 all year, 1 fall, 2 winter, 3 spring.
    virtual int CurrentSeason() const = 0;
    // The kind of the top running mission's record, -1 when none runs.
    virtual int TopMissionKind() const = 0;
    // The story chapter the season manager keeps, from 0.
    virtual int CurrentChapter() const = 0;
    // The type of the class schedule's period now: 0 day, 1 class, 2 night,
    // 3 curfew.
    virtual int TimePeriodType() const { return 0; }
    // The class schedule's current period (0 unless overridden).
    virtual int ClassPeriod() const { return 0; }
    // Whether either mission instance is on a mission, and whether the top
    // one runs a mission whose record says it handles the clock (the clock
    // stands then); neither unless overridden.
    virtual bool OnMission() const { return false; }
    virtual bool TopMissionHandlesClock() const { return false; }
    // Holds or lets go both mission instances (a store screen open holds
    // them); nothing unless overridden.
    virtual void PauseMissions(bool) {}
    // The collectible a placement stands for, -1 when none; whether it has
    // been collected and whether it is out to be found yet. Answers that
    // know none unless overridden.
    virtual short CollectibleIndex(unsigned int) const { return -1; }
    virtual bool CollectibleCollected(short) const { return false; }
    virtual bool CollectibleAvailable(short) const { return true; }
    // Whether a collectible is collected by breaking its object (a gnome, a
    // pumpkin, a tombstone), and collecting one so (with its message).
    virtual bool CollectedByBreaking(short) const { return false; }
    virtual void CollectByBreaking(short) {}

    // The pickups: one made from the placement data (its handle, -1 when
    // none is made), whether one of that model was taken there already, and
    // removing one or all of them.
    virtual int PlacePickup(unsigned int, const CVector&, int, PickupButes*) { return -1; }
    virtual bool PickupPickedUp(int, const CVector&) const { return false; }
    virtual void RemovePickup(int, bool) {}
    virtual void RemoveAllPickups() {}
    // A dead ped's drops, and a pickup a ped held falling again when the
    // ped goes; nothing unless overridden.
    virtual void DropDeadPedPickups(CPed*) {}
    virtual void ResettlePickup(int) {}
    // The object of a pickup that is there to be taken (its handle still
    // names it and it is present); null otherwise.
    virtual CEntity* PresentPickupEntity(int) const { return nullptr; }
    // Whether the mission of that number has been passed (its state record
    // counts a success); none has unless overridden.
    virtual bool MissionCompleted(int) const { return false; }
    // Whether the mission of that number is reached: its state record
    // counts a success or a forced completion, or (orRunning) a run
    // instance runs it now. A number that names no mission is never reached.
    virtual bool MissionReached(int, bool) const { return false; }
    // The gift requirements: the gift type of an entry (-1 for no entry),
    // counting one more ped against an entry, the entry a ped should take
    // (-1 none) and the one it will take once a mission is passed (-1
    // none). No table unless overridden.
    virtual int GiftRequirementType(int) const { return -1; }
    virtual void CountGiftRequirement(int) {}
    virtual int ActiveGiftRequirementForPed(const CPed*) const { return -1; }
    virtual int FutureGiftRequirementForPed(const CPed*) const { return -1; }
    // Whether the player is on a class mission; never unless overridden.
    virtual bool OnClassMission() const { return false; }
    // A statistic's value (0 for every one unless overridden).
    virtual int StatAsInt(int) const { return 0; }
    // Whether infinite ammunition is on: inventories then neither spend
    // nor lose counts. Off unless overridden.
    virtual bool InfiniteAmmoActive() const { return false; }
    // Unlocks the yearbook pages of the three masks; true when something
    // was unlocked (nothing is unless overridden).
    virtual bool UnlockYearBookUpgrade(int, int, int) { return false; }
    // The player rides a vehicle that moves fast enough to hold back
    // optional loads; never unless overridden.
    virtual bool PlayerMovingTooFast() const { return false; }
};

// The classes of gift numbers: 0 to 20 are items, 21 a weapon, 22 to 24
// cash; any other number is none of them.
namespace NGiftClassification {
inline bool IsNormal(int type) { return type >= 0 && type <= 20; }
inline bool IsWeapon(int type) { return type == 21; }
inline bool IsCash(int type) { return type >= 22 && type <= 24; }
// The sum a cash gift stands for in cents; 0 for any other number.
inline unsigned CashCents(int type) { return type == 22 ? 100u : type == 23 ? 500u : type == 24 ? 1000u : 0u; }
}  // namespace NGiftClassification

constexpr int kSeasonWinter = 2;

// Whether a minute of the day lies in [start, end), a range that runs past
// midnight when it ends before it starts.
bool MinuteOfDayInRange(unsigned start, unsigned end, unsigned minute);

// The resting answer: noon, unpaused, no season, chapter 0, no mission.
// Doubles derive from it and override what they change.
class NoProgress : public IProgress {
public:
    int ClockHours() const override { return 12; }
    int ClockMinutes() const override { return 0; }
    bool ClockPaused() const override { return false; }
    int CurrentSeason() const override { return 0; }
    int TopMissionKind() const override { return -1; }
    int CurrentChapter() const override { return 0; }
};

// Null puts the stand-still answers back.
void SetProgress(IProgress* progress);
IProgress& Progress();
