#pragma once
#include <cstdint>

class CEntity;

// interim(game/weapons): the targeting system; only a slot of a plausible size
// is defined, so that the pool set can be built. Its best target is a
// settable pointer.
class TargetingSystem {
public:
    CEntity* GetBestTarget() const { return m_pInterimBestTarget; }
    uint8_t m_interimBody[0x100];
    CEntity* m_pInterimBestTarget = nullptr;
};
