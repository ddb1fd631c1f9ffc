/*
 * Declares the object through which code that knows only `IProgress` reaches the clock, missions,
 * collectibles, pickups and statistics. It has no data members, so it can be asked at any time
 * without being refreshed, and its setters change the game's own systems directly. `TheProgress`
 * hands out the shared instance.
 */
#pragma once
// The player's progress as the lower folders read it.
#include "game/core/Progress.h"

// Every method is marked `override`, so a signature changed in `IProgress` but not here stops the
// build instead of leaving a method that is never called.
class CProgressImpl final : public IProgress {
public:
    int ClockHours() const override;
    int ClockMinutes() const override;
    bool ClockPaused() const override;
    int ClockSeconds() const override;
    int DaysPassed() const override;
    bool ClockJumped() const override;
    void ClearClockJumped() override;
    void SetClock(int hours, int minutes) override;
    void IncrementClock(unsigned int minutes) override;
    void StoreClock() override;
    void RestoreClock() override;
    void AdvanceToNightTime() override;
    void InitClassSchedule() override;
    void ResetClassSchedule() override;
    void UpdateClassSchedule() override;
    void MissionTableChanged() override;
    void MissionCountsChanged() override;
    void MakePlayerSafe(bool safe) override;
    int CurrentSeason() const override;
    int TopMissionKind() const override;
    CTexture* RunningMissionTexture(const char* name, const char* mask) const override;
    ObjectiveTimerView ObjectiveTimer() const override;
    CTexture* RunningMissionModelTexture(int model) const override;
    int CurrentChapter() const override;
    int TimePeriodType() const override;
    int ClassPeriod() const override;
    bool OnMission() const override;
    bool OnClassMission() const override;
    bool TutorialPaused() const override;
    void PauseMissions(bool on) override;
    bool MissionCompleted(int mission) const override;
    // Unlike `MissionCompleted` this also accepts a mission completed by force, and a running one
    // when asked to.
    bool MissionReached(int mission, bool orRunning) const override;
    int MissionCount() const override;
    MissionTaskFacts TaskFacts(int mission) const override;
    bool OnMinigameMission() const override;
    int RadarIconForActiveMission(int mission) const override;
    // Null when the mission is invalid or its title is empty. No copy is made, so the caller must
    // not free the string.
    const char* MissionTitleKey(int mission) const override;
    bool ObjectiveShown(int index) const override;
    // Pass -1 to begin and each result to go on; -1 comes back when no open objective is left.
    int NextUncompletedObjective(int after) const override;
    // False means the buffer was left untouched.
    bool ObjectiveText(int index, char16_t* buffer, int size) const override;
    // A negative result means that the placement is not a collectible.
    short CollectibleIndex(unsigned int placementId) const override;
    bool CollectibleCollected(short collectible) const override;
    bool CollectibleAvailable(short collectible) const override;
    bool CollectedByBreaking(short collectible) const override;
    void CollectByBreaking(short collectible) override;
    // The coordinates are written only when the result is true.
    bool CollectiblePosition(short collectible, float& x, float& y) const override;
    int PlacePickup(unsigned int nameHash, const CVector& position, int model, PickupButes* butes) override;
    bool PickupPickedUp(int model, const CVector& position) const override;
    void RemovePickup(int handle, bool removeObject) override;
    void RemoveAllPickups() override;
    void DropDeadPedPickups(CPed* ped) override;
    void ResettlePickup(int handle) override;
    // Null when the handle has no pickup or the pickup is not present.
    CEntity* PresentPickupEntity(int handle) const override;
    int StatAsInt(int stat) const override;
    int GiftRequirementType(int index) const override;
    void CountGiftRequirement(int index) override;
    int ActiveGiftRequirementForPed(const CPed* ped) const override;
    int FutureGiftRequirementForPed(const CPed* ped) const override;
    bool UnlockYearBookUpgrade(int bits1, int bits2, int bits3) override;
    bool InfiniteAmmoActive() const override;
    bool PlayerMovingTooFast() const override;
    int PlayerUpgrade(int slot) const override;
};

// The one instance game/flow installs.
CProgressImpl& TheProgress();
