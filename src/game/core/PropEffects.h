#pragma once
// What the animated props and the accessories ask of the effect system: an
// effect's id by the hash of its name, playing one for some seconds at a
// socket's matrix (when given) or at a position, and the effects' random
// number generator (the pickups and accessories draw from it). game/flow
// installs the answer once at start-up; until then there is no effect
// (0xFFFF), nothing plays and every number is 0.
#include <cstdint>

class CMatrix;
class CVector;

class IPropEffects {
public:
    virtual ~IPropEffects() = default;
    virtual uint16_t EffectIdFromHash(uint32_t hash) {
        (void)hash;
        return 0xFFFF;
    }
    virtual void PlayEffect(uint16_t id, const CMatrix* socket, const CVector& position, float seconds) {
        (void)id, (void)socket, (void)position, (void)seconds;
    }
    // The next number in [0, 1).
    virtual float EffectRandomFloat() { return 0.0f; }
};

// Null puts the resting answer back.
void SetPropEffects(IPropEffects* effects);
IPropEffects& PropEffects();
