#pragma once
// A ped's memory of other peds.
#include <cstdint>

#include "base/Timer.h"
#include "game/world/References.h"

class CPed;

// interim(game/ai): only the list of known peds, filled by whoever sets it,
// and the time of the ped's latest attack (never: all bits set); nothing remembers or forgets yet.
class PedMemory {
public:
    static constexpr int kMaxKnownPeds = 16;
    // The latest attack was msAgo before now (at 0 when that is before the
    // clock's start).
    void RecordAttackTime(uint32_t msAgo) {
        const uint32_t now = CTimer::m_snTimeInMilliseconds;
        m_nLastAttackTime = now > msAgo ? now - msAgo : 0u;
    }

    int32_t m_nKnownPeds = 0;
    CPed* m_apKnownPeds[kMaxKnownPeds] = {};
    uint32_t m_nLastAttackTime = 0xFFFFFFFFu;
    // The most recent ped to attack this one; null when none or deleted.
    RefPtr<CPed> m_pLastAttacker;
    // interim(game/ai): the vehicle the ped remembers, set by whoever sets
    // it; null when none or deleted.
    RefPtr<CEntity> m_pRememberedVehicle;
};
