#pragma once
// interim(game/progress): collectibles; none are read yet.
#include <atomic>

#include "base/SayOnce.h"

class CCollectiblesMgr {
public:
    static void Initialise();
    static void SetAllTypeAvailable(int type, bool available);
    // interim(game/progress): no collectibles: no placement id is one.
    static short GetCollectibleIndex(unsigned int placementId) {
        (void)placementId;
        return -1;
    }
    static bool IsGardenGnome(short) { return false; }
    static bool IsPumpkin(short) { return false; }
    static bool IsTombstone(short) { return false; }
    static void SetCollected(short, bool) {}
    // interim(game/progress): with no collectibles none is collected and every
    // one is available.
    static bool IsCollected(short) { return false; }
    static bool IsAvailable(short) {
        SayOnce(ms_bSaidAvailable, "collectibles: not built yet; every collectible counts as available");
        return true;
    }
    static inline std::atomic<bool> ms_bSaidAvailable{false};
    // interim(game/progress): no message is shown yet.
    static void ShowCollectedMessage(short) {}
};
