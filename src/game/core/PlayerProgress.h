#pragma once
// What the player's progress keeps of him, as the folders below it read it:
// a statistic's value, whether infinite ammunition is on (inventories then
// neither spend nor lose counts), the yearbook pages his photographs unlock
// (true when something was unlocked) and whether he rides fast enough to
// hold back optional loads. game/progress answers (part of the player's
// progress, Progress.h); until then every statistic is 0 and none of the
// rest holds.
class IPlayerProgress {
public:
    virtual ~IPlayerProgress() = default;
    virtual int StatAsInt(int stat) const {
        (void)stat;
        return 0;
    }
    virtual bool InfiniteAmmoActive() const { return false; }
    virtual bool UnlockYearBookUpgrade(int bits1, int bits2, int bits3) {
        (void)bits1, (void)bits2, (void)bits3;
        return false;
    }
    virtual bool PlayerMovingTooFast() const { return false; }
    // The bits of one of the player's upgrade slots (0 unless overridden).
    virtual int PlayerUpgrade(int) const { return 0; }
    // The mission table was made or dropped, or a mission's counts changed:
    // the statistics read the missions again. Nothing until the progress
    // answers.
    virtual void MissionTableChanged() {}
    virtual void MissionCountsChanged() {}
    // The player made safe (or no longer), as after a mission; nothing
    // until the progress answers.
    virtual void MakePlayerSafe(bool safe) { (void)safe; }
};

// Null puts the resting answer back.
void SetPlayerProgress(IPlayerProgress* player);
IPlayerProgress& PlayerProgress();
