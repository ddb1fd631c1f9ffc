#pragma once
// Which ped uses an animated prop: an AI ped reserves it while it walks to
// it, then takes it; the player takes it directly. A claim older than 20
// seconds stops counting, but only lockers advance the claim's clock.
#include "game/core/RefPtr.h"

class CEntity;

class CPed;

enum PropUsageStateEnum : int {
    PROP_USAGE_FREE = 0,
    PROP_USAGE_NPC_ROUTING_TO = 1,
    PROP_USAGE_IN_USE_BY_PED = 2,
    PROP_USAGE_IN_USE_BY_PLAYER = 3,
};

class CPropAnimUsageLock {
public:
    static constexpr float kExpirySeconds = 20.0f;

    CPropAnimUsageLock() { Reset(); }
    // Free, no holder, claims expire; the clock keeps its value.
    void Reset();
    // Every accepted change restarts the clock; a refused one changes
    // nothing.
    bool SetState(CPed* ped, int state, bool unused = false);
    bool TestSetState(const CPed* ped, int state) const;
    bool IsFree() const;
    bool IsNPCRoutingTo() const;
    bool IsInUseByPed() const;
    // Lockers only: the claim's clock.
    void AdvanceTime(float seconds) { m_fTime += seconds; }

    int GetState() const { return m_nState; }
    // The holder as an entity (the folder knows peds only by name).
    CEntity* GetPed() const { return m_pPed.Get(); }
    float GetTime() const { return m_fTime; }

private:
    static bool IsPlayer(const CPed* ped);

    int m_nState = PROP_USAGE_FREE;
    RefPtr<CEntity> m_pPed;
    bool m_bExpires = true;
    float m_fTime = 0.0f;
};
