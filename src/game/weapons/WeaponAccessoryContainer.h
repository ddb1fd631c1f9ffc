#pragma once
#include <cstdint>

// interim(game/weapons): the weapon accessory slots; only a slot of a plausible
// size is defined, so that the pool set can be built. Knocking off the worn
// weapons only adds up the strengths it was given.
class CWeaponAccessoryContainer {
public:
    void KnockWeaponAccessories(float strength) {
        m_fInterimKnocked += strength;
        ++m_nInterimKnocks;
    }
    uint8_t m_interimBody[0x80];
    float m_fInterimKnocked = 0.0f;
    int m_nInterimKnocks = 0;
};
