#pragma once

#include "base/Trace.h"
#include "game/world/Trigger.h"

class CProjectile;

// interim(game/world): the trigger pool and the DAT loading come with the world
// data; only the placeholder trigger of slot 0 exists.
class TriggerManager {
public:
    Trigger* GetTrigger(int index) { return index == 0 ? &m_interimPlaceholder : nullptr; }
    // interim(game/world): no trigger reacts to projectiles yet; the calls
    // only name themselves.
    void GenerateEvents(CProjectile* projectile) {
        MARROWFEN_TRACE("TriggerManager::GenerateEvents", projectile != nullptr);
    }
    void ClearEvents(CProjectile* projectile) {
        MARROWFEN_TRACE("TriggerManager::ClearEvents", projectile != nullptr);
    }

private:
    Trigger m_interimPlaceholder;
};

inline TriggerManager g_TriggerManager;
