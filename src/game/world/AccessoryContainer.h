#pragma once
#include <cstdint>

// interim(game/world): the ped's accessory slots; only a slot of a plausible
// size is defined, so that the pool set can be built. Knocking the worn
// accessories only adds up the strengths it was given.
class CAccessoryContainer {
public:
    void KnockAccessories(float strength) {
        m_fInterimKnocked += strength;
        ++m_nInterimKnocks;
    }
    uint8_t m_interimBody[0x80];
    float m_fInterimKnocked = 0.0f;
    int m_nInterimKnocks = 0;
};
