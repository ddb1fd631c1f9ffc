#include "game/progress/ProgressImpl.h"

#include "game/missions/MissionMgr.h"
#include "game/progress/Clock.h"
#include "game/progress/CollectiblesMgr.h"
#include "game/progress/Pickups.h"
#include "game/progress/SeasonManager.h"

static_assert(kSeasonWinter == SeasonManager::WINTER);

int CProgressImpl::ClockHours() const { return Clock::ms_nGameClockHours; }
int CProgressImpl::ClockMinutes() const { return Clock::ms_nGameClockMinutes; }
bool CProgressImpl::ClockPaused() const { return Clock::m_bPaused; }
void CProgressImpl::SetClock(int hours, int minutes) {
    Clock::SetGameClock(static_cast<unsigned char>(hours), static_cast<unsigned char>(minutes));
}
int CProgressImpl::CurrentSeason() const { return SeasonManager::GetCurrentSeason(); }
int CProgressImpl::TopMissionKind() const { return g_MissionMgr.TopInstKind(); }
int CProgressImpl::CurrentChapter() const { return SeasonManager::ms_nInterimChapter; }
short CProgressImpl::CollectibleIndex(unsigned int placementId) const {
    return CCollectiblesMgr::GetCollectibleIndex(placementId);
}
bool CProgressImpl::CollectibleCollected(short collectible) const { return CCollectiblesMgr::IsCollected(collectible); }
bool CProgressImpl::CollectibleAvailable(short collectible) const { return CCollectiblesMgr::IsAvailable(collectible); }

bool CProgressImpl::CollectedByBreaking(short collectible) const {
    return CCollectiblesMgr::IsGardenGnome(collectible) || CCollectiblesMgr::IsPumpkin(collectible) ||
           CCollectiblesMgr::IsTombstone(collectible);
}
void CProgressImpl::CollectByBreaking(short collectible) {
    CCollectiblesMgr::SetCollected(collectible, true);
    CCollectiblesMgr::ShowCollectedMessage(collectible);
}
int CProgressImpl::PlacePickup(unsigned int nameHash, const CVector& position, int model, PickupButes* butes) {
    return CPickups::GenerateNewOneFromPlacementTool(nameHash, position, model, butes);
}
bool CProgressImpl::PickupPickedUp(int model, const CVector& position) const {
    return CPickups::GetPickupPickedUp(model, position);
}
void CProgressImpl::RemovePickup(int handle, bool removeObject) { CPickups::RemovePickup(handle, removeObject); }
void CProgressImpl::RemoveAllPickups() { CPickups::RemoveAllPickups(); }

CProgressImpl& TheProgress() {
    static CProgressImpl progress;
    return progress;
}
