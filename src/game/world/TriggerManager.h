#pragma once

#include "game/world/Trigger.h"

// interim(game/world): the trigger pool and the DAT loading come with the world
// data; only the placeholder trigger of slot 0 exists.
class TriggerManager {
public:
    Trigger* GetTrigger(int index) { return index == 0 ? &m_interimPlaceholder : nullptr; }

private:
    Trigger m_interimPlaceholder;
};

inline TriggerManager g_TriggerManager;
