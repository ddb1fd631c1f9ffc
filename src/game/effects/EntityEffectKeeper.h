#pragma once
// Up to seven effects attached to sockets of an animated entity's skeleton,
// so that effects started by tracks and script commands follow the body
// part they belong to and can be found and stopped again. Peds own one each.
#include <cstddef>
#include <cstring>

#include "base/Vector.h"
#include "game/effects/EffectProxy.h"
#include "game/core/Pools.h"

class CEntity;
struct AM_Socket;

class EntityEffectKeeper {
public:
    static constexpr int kNumSlots = 7;

    EntityEffectKeeper() = default;
    // Stops nothing by itself: effects are stopped explicitly.
    ~EntityEffectKeeper() = default;
    EntityEffectKeeper(const EntityEffectKeeper&) = delete;
    EntityEffectKeeper& operator=(const EntityEffectKeeper&) = delete;

    // A zero-filled keeper from the pool; null when the pool is full.
    static void* operator new(size_t size) noexcept {
        void* p = CPools::ms_pEntityEffectKeeperPool->New();
        if (p != nullptr) std::memset(p, 0, size);
        return p;
    }
    static void operator delete(void* p) {
        CPools::ms_pEntityEffectKeeperPool->Delete(static_cast<EntityEffectKeeper*>(p));
    }

    // Starts the effect in the first free slot and attaches the slot to the
    // socket; only that slot is tried.
    void AttachEffect(int effectId, int socketIndex);
    void AttachEffectPickClosestSocketLocation(int effectId, const CVector& location);
    // The socket whose current position is nearest, the lower index on a
    // tie; -1 when the owner's model has no socket.
    int FindClosestSocketIndexToLocation(const CVector& location) const;
    // The first slot running effectId's definition attached to socket.
    EffectProxy* GetEffect(int effectId, const AM_Socket* socket);
    // Every slot running effectId's definition on the socket of that name
    // hash is killed and detached.
    void DetachAndKillEffect(int effectId, int socketHash);
    void KillAllEffectsInstant();

    CEntity* m_pOwner = nullptr;
    EffectProxyAttach m_aSlots[kNumSlots];

private:
    bool IsMadeFrom(EffectProxyAttach& slot, int effectId) const;
};
