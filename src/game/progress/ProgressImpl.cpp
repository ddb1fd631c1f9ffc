/*
 * Answers questions about the player's progress, and passes on changes to it, by calling the
 * clock, class schedule, missions, objectives, collectibles, pickups, statistics and gift
 * requirements. The object keeps nothing itself: the state lives in those global systems, so an
 * answer is as fresh as the call. Most of the work done here is guarding, since mission and
 * objective indices are tested before their records are fetched, and a bad one becomes false,
 * null, -1 or an empty record.
 */
#include "game/progress/ProgressImpl.h"

#include "game/missions/MissionMgr.h"
#include "game/missions/MissionObjectiveMgr.h"
#include "game/missions/ObjectiveSystem.h"
#include "game/physics/Object.h"
#include "game/progress/ClassSchedule.h"
#include "game/progress/Clock.h"
#include "game/progress/Cheats.h"
#include "game/progress/CollectiblesMgr.h"
#include "game/progress/GiftRequirements.h"
#include "game/progress/Pickups.h"
#include "game/progress/PlayerInfo.h"
#include "game/progress/SeasonManager.h"
#include "game/progress/Stats.h"
#include "game/progress/StatsSources.h"
#include "game/progress/UnlockManager.h"
#include "game/world/World.h"

// `CurrentSeason` hands the season out as a plain int, so the constant its readers compare with
// must equal the enum value. Reordering the enum then fails to compile instead of moving winter.
static_assert(kSeasonWinter == SeasonManager::WINTER);

int CProgressImpl::ClockHours() const { return Clock::ms_nGameClockHours; }
int CProgressImpl::ClockMinutes() const { return Clock::ms_nGameClockMinutes; }
bool CProgressImpl::ClockPaused() const { return Clock::m_bPaused; }
int CProgressImpl::ClockSeconds() const { return Clock::ms_nGameClockSeconds; }
int CProgressImpl::DaysPassed() const { return Clock::ms_iDaysPassed; }
bool CProgressImpl::ClockJumped() const { return Clock::m_bDoTheTimeWarp; }
// Nothing in `ClockJumped` resets the flag; the reader that has dealt with the jump must clear it
// here.
void CProgressImpl::ClearClockJumped() { Clock::m_bDoTheTimeWarp = false; }
// The casts keep only the low eight bits, so the values must already be in range: 256 would arrive
// as 0.
void CProgressImpl::SetClock(int hours, int minutes) {
    Clock::SetGameClock(static_cast<unsigned char>(hours), static_cast<unsigned char>(minutes));
}
void CProgressImpl::IncrementClock(unsigned int minutes) { Clock::IncrementClock(minutes); }
void CProgressImpl::StoreClock() { Clock::StoreClock(); }
void CProgressImpl::RestoreClock() { Clock::RestoreClock(); }
void CProgressImpl::AdvanceToNightTime() { Clock::AdvanceToNightTime(); }
void CProgressImpl::InitClassSchedule() { g_ClassSchedule.Init(); }
void CProgressImpl::ResetClassSchedule() { g_ClassSchedule.Reset(); }
void CProgressImpl::UpdateClassSchedule() { g_ClassSchedule.Update(); }
// This raises a generation number instead of setting a flag, so a reader that remembers the last
// number it saw can notice the change without clearing anything for other readers.
// `MissionCountsChanged` does the same with its own number.
void CProgressImpl::MissionTableChanged() { ++GameStatsSourcesInstance().missionTableGeneration; }
void CProgressImpl::MissionCountsChanged() { ++GameStatsSourcesInstance().missionCountsGeneration; }
void CProgressImpl::MakePlayerSafe(bool safe) { CWorld::Player.MakePlayerSafe(safe); }
int CProgressImpl::CurrentSeason() const { return g_SeasonManager.GetCurrentSeason(); }
int CProgressImpl::TopMissionKind() const { return g_MissionMgr.TopInstKind(); }

CTexture* CProgressImpl::RunningMissionTexture(const char* name, const char* mask) const {
    return g_MissionMgr.CreateTextureFromRunningMission(name, mask);
}
CTexture* CProgressImpl::RunningMissionModelTexture(int model) const {
    return g_MissionMgr.GetTextureFromRunningMission(model);
}
ObjectiveTimerView CProgressImpl::ObjectiveTimer() const {
    // The values fill the view by position: enabled, paused, seconds remaining, duration. A change
    // in the order of its fields must be matched here.
    return {g_ObjectiveSystem.IsObjectiveTimeEnabled(), g_ObjectiveSystem.IsObjectiveTimePaused(),
            g_ObjectiveSystem.GetObjectiveTimeRemainingSeconds(), g_ObjectiveSystem.GetObjectiveDuration()};
}
bool CProgressImpl::MissionCompleted(int mission) const {
    // The validity test must stay on the left: it stops the evaluation before `State` is asked for
    // a mission that does not exist.
    return g_MissionMgr.IsValidMission(mission) && g_MissionMgr.State(mission).Passed();
}
// Wider than `MissionCompleted`: a mission completed by force counts as well, and with `orRunning`
// so does one still in progress. A mission that is running but not passed gives true only when
// `orRunning` is set.
bool CProgressImpl::MissionReached(int mission, bool orRunning) const {
    if (!g_MissionMgr.IsValidMission(mission)) return false;
    const CMissionState& state = g_MissionMgr.State(mission);
    return state.Passed() || state.Has(CMissionState::kCompletedByForce) ||
           (orRunning && g_MissionMgr.IsMissionRunning(mission));
}
int CProgressImpl::MissionCount() const { return g_MissionMgr.GetMissionsNum(); }
MissionTaskFacts CProgressImpl::TaskFacts(int mission) const {
    // An invalid mission gets an empty record. The leading true in the full one below is what
    // marks the facts as real.
    if (!g_MissionMgr.IsValidMission(mission)) return {};
    const CMissionData& data = g_MissionMgr.Data(mission);
    // The record's listing word: the mission log and the task lists skip a
    // mission that sets it.
    return {true, data.m_nType, data.m_bHidden, g_MissionMgr.State(mission).m_nFlags};
}
bool CProgressImpl::OnMinigameMission() const { return g_MissionMgr.IsOnMinigameMission(); }
int CProgressImpl::RadarIconForActiveMission(int mission) const {
    return g_MissionMgr.IsValidMission(mission) ? g_MissionMgr.GetRadarIconForActiveMission(mission) : -1;
}
// An empty title is turned into null, so the caller needs a single null test for both a bad
// mission and one without a title.
const char* CProgressImpl::MissionTitleKey(int mission) const {
    if (!g_MissionMgr.IsValidMission(mission)) return nullptr;
    const char* key = g_MissionMgr.Data(mission).m_Title.GetString();
    return key != nullptr && key[0] != '\0' ? key : nullptr;
}
bool CProgressImpl::ObjectiveShown(int index) const { return g_MissionObjectiveMgr.IsValidObjective(index); }
// Finds the next open objective after the given one, or the first open one when `after` is -1 or
// no longer valid. Passing each result back in walks them all until -1 comes out. The method is
// const but moves the manager's shared iterator, so it must not be called in the middle of another
// walk with it.
int CProgressImpl::NextUncompletedObjective(int after) const {
    if (after >= 0 && g_MissionObjectiveMgr.IsValidObjective(after)) {
        g_MissionObjectiveMgr.IteratorReset(after);
        g_MissionObjectiveMgr.IteratorNext(nullptr);  // past the current one
    } else {
        g_MissionObjectiveMgr.IteratorReset();
    }
    int index = -1;
    // The index is trusted only when the iterator returned an objective; otherwise the answer is
    // -1, which ends the caller's walk.
    return g_MissionObjectiveMgr.IteratorNextUncompleted(&index) != nullptr ? index : -1;
}
bool CProgressImpl::ObjectiveText(int index, char16_t* buffer, int size) const {
    // On false the buffer has not been written, not even with a terminator, so the caller must not
    // read it.
    if (!g_MissionObjectiveMgr.IsValidObjective(index) || size <= 0) return false;
    g_MissionObjectiveMgr.GetObjectiveAtIndex(index)->GetObjectiveText(buffer, size);
    return true;
}
int CProgressImpl::TimePeriodType() const { return g_ClassSchedule.GetTimePeriodType(-1); }
int CProgressImpl::ClassPeriod() const { return g_ClassSchedule.GetCurrentPeriod(); }
bool CProgressImpl::OnMission() const { return g_MissionMgr.IsOnMission(); }
bool CProgressImpl::OnClassMission() const { return g_MissionMgr.IsOnClassMission(); }
bool CProgressImpl::TutorialPaused() const { return g_MissionMgr.PrimInst().m_bPaused; }

void CProgressImpl::PauseMissions(bool on) { g_MissionMgr.Pause(on); }
int CProgressImpl::CurrentChapter() const { return g_SeasonManager.GetChapter(); }
short CProgressImpl::CollectibleIndex(unsigned int placementId) const {
    return g_CollectiblesMgr.GetCollectibleIndex(placementId);
}
bool CProgressImpl::CollectibleCollected(short collectible) const { return g_CollectiblesMgr.IsCollected(collectible); }
bool CProgressImpl::CollectiblePosition(short collectible, float& x, float& y) const {
    // A negative index means the placement is no collectible. `x` and `y` then keep whatever the
    // caller had in them.
    if (collectible < 0) return false;
    const CVector at = g_CollectiblesMgr.GetCollectiblePosition(collectible);
    x = at.x, y = at.y;
    return true;
}
bool CProgressImpl::CollectibleAvailable(short collectible) const { return g_CollectiblesMgr.IsAvailable(collectible); }

// Gnomes, pumpkins and tombstones are the kinds collected by being broken; for these the caller
// uses `CollectByBreaking`.
bool CProgressImpl::CollectedByBreaking(short collectible) const {
    return g_CollectiblesMgr.IsGardenGnome(collectible) || g_CollectiblesMgr.IsPumpkin(collectible) ||
           g_CollectiblesMgr.IsTombstone(collectible);
}
void CProgressImpl::CollectByBreaking(short collectible) {
    // The mark is set before the message is shown, so whatever the message reads about the
    // collection already includes this one.
    g_CollectiblesMgr.SetCollected(collectible, true);
    g_CollectiblesMgr.ShowCollectedMessage(collectible);
}
int CProgressImpl::PlacePickup(unsigned int nameHash, const CVector& position, int model, PickupButes* butes) {
    // A collectible's placeholder made real becomes the collectible's pickup.
    const short collectible = CollectibleIndex(nameHash);
    // Zero is a valid collectible index, so the test is for negative, not for zero. The tuning
    // record `butes` is used only for an ordinary pickup.
    if (collectible >= 0) return CPickups::GenerateCollectible(collectible, nameHash, 0xFF, position, model);
    return CPickups::GenerateNewOneFromPlacementTool(nameHash, position, model, butes);
}
bool CProgressImpl::PickupPickedUp(int model, const CVector& position) const {
    return CPickups::GetPickupPickedUp(model, position);
}
void CProgressImpl::RemovePickup(int handle, bool removeObject) { CPickups::RemovePickup(handle, removeObject); }
void CProgressImpl::RemoveAllPickups() { CPickups::RemoveAllPickups(); }
void CProgressImpl::DropDeadPedPickups(CPed* ped) { CPickups::GenerateDeadPedPickups(ped); }
void CProgressImpl::ResettlePickup(int handle) { CPickups::ResettlePickup(handle); }
CEntity* CProgressImpl::PresentPickupEntity(int handle) const {
    const CPickup* pickup = CPickups::Get(handle);
    // Null covers both a handle without a pickup and a pickup that is not present just now, so a
    // caller cannot tell the two apart.
    return pickup != nullptr && pickup->m_bPresent == 1 ? pickup->m_pObject : nullptr;
}
bool CProgressImpl::UnlockYearBookUpgrade(int bits1, int bits2, int bits3) {
    return UnlockManager::UnlockYearBookUpgrade(bits1, bits2, bits3);
}

bool CProgressImpl::PlayerMovingTooFast() const { return FindPlayerIsMovingTooFast(); }

int CProgressImpl::PlayerUpgrade(int slot) const { return CWorld::Player.GetUnlockPlayerUpgrade(slot); }

// The instance is built on the first call and shared from then on, so it does not depend on the
// order in which globals are constructed.
CProgressImpl& TheProgress() {
    static CProgressImpl progress;
    return progress;
}

int CProgressImpl::StatAsInt(int stat) const { return CStats::GetAsInt(stat); }

bool CProgressImpl::InfiniteAmmoActive() const { return CheatInfiniteAmmo::IsActive(); }

int CProgressImpl::GiftRequirementType(int index) const { return g_GiftRequirements.GetGiftType(index); }
void CProgressImpl::CountGiftRequirement(int index) { g_GiftRequirements.CountUse(index); }
int CProgressImpl::ActiveGiftRequirementForPed(const CPed* ped) const {
    return g_GiftRequirements.GetActiveGiftRequirementForPed(ped);
}
int CProgressImpl::FutureGiftRequirementForPed(const CPed* ped) const {
    return g_GiftRequirements.GetFutureGiftRequirementForPed(ped);
}
