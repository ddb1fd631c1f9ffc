/*
 * Grants or refuses claims on a prop by checking the requested state against the current holder
 * and the claim's age. SetState changes nothing until TestSetState agrees. Expiry is only judged
 * when asked, so an outdated claim keeps its state and holder until the next accepted change.
 */
#include "game/weapons/PropAnimUsageLock.h"

#include "game/world/Entity.h"

void CPropAnimUsageLock::Reset() {
    m_nState = PROP_USAGE_FREE;
    m_pPed = nullptr;
    m_bExpires = true;
}

bool CPropAnimUsageLock::IsPlayer(const CPed* ped) {
    const CEntity* entity = GetPedAsEntity(ped);
    return entity != nullptr && entity->IsPlayerPed();
}

bool CPropAnimUsageLock::SetState(CPed* ped, int state, bool) {
    if (!TestSetState(ped, state)) return false;
    switch (state) {
    case PROP_USAGE_FREE: m_pPed = nullptr; break;
    case PROP_USAGE_NPC_ROUTING_TO:
    case PROP_USAGE_IN_USE_BY_PLAYER: m_pPed = GetPedAsEntity(ped); break;
    // Taking the prop keeps the holder, since TestSetState has just matched this ped to the
    // reservation.
    default: break;
    }
    m_nState = state;
    m_fTime = 0.0f;
    return true;
}

bool CPropAnimUsageLock::TestSetState(const CPed* ped, int state) const {
    switch (state) {
    // Only the holder can free the prop; a null ped matches when nobody holds it.
    case PROP_USAGE_FREE: return GetPedAsEntity(ped) == m_pPed.Get();
    case PROP_USAGE_NPC_ROUTING_TO: return IsFree();
    case PROP_USAGE_IN_USE_BY_PED: return GetPedAsEntity(ped) == m_pPed.Get() && IsNPCRoutingTo();
    case PROP_USAGE_IN_USE_BY_PLAYER: return IsPlayer(ped) && !IsInUseByPed();
    default: return false;
    }
}

bool CPropAnimUsageLock::IsFree() const {
    return m_nState == PROP_USAGE_FREE || (m_bExpires && m_fTime > kExpirySeconds);
}

bool CPropAnimUsageLock::IsNPCRoutingTo() const {
    return m_nState == PROP_USAGE_NPC_ROUTING_TO && m_bExpires && m_fTime <= kExpirySeconds;
}

bool CPropAnimUsageLock::IsInUseByPed() const {
    return m_nState == PROP_USAGE_IN_USE_BY_PED && m_bExpires && m_fTime <= kExpirySeconds;
}
