#pragma once
// The player's progress as the lower folders read it.
#include "game/core/Progress.h"

class CProgressImpl final : public IProgress {
public:
    int ClockHours() const override;
    int ClockMinutes() const override;
    bool ClockPaused() const override;
    void SetClock(int hours, int minutes) override;
    int CurrentSeason() const override;
    int TopMissionKind() const override;
    int CurrentChapter() const override;
    // interim(game/progress): the class schedule is not kept yet; it is
    // always day (period 0).
    int TimePeriodType() const override { return 0; }
    short CollectibleIndex(unsigned int placementId) const override;
    bool CollectibleCollected(short collectible) const override;
    bool CollectibleAvailable(short collectible) const override;
    bool CollectedByBreaking(short collectible) const override;
    void CollectByBreaking(short collectible) override;
    int PlacePickup(unsigned int nameHash, const CVector& position, int model, PickupButes* butes) override;
    bool PickupPickedUp(int model, const CVector& position) const override;
    void RemovePickup(int handle, bool removeObject) override;
    void RemoveAllPickups() override;
    bool PlayerMovingTooFast() const override;
};

// The one instance game/flow installs.
CProgressImpl& TheProgress();
