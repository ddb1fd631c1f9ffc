#pragma once
// Impact marks: the last 32 hits on walls and ground (bullets, projectiles,
// collision scuffs, explosions), each starting the effect that draws it,
// and kept so that scripts can count the hits of a kind inside an area.
#include <cstdint>

#include "base/Vector.h"

// One kept mark: where it lies and its effect (255: an empty slot).
struct ImpactDecal {
    CVector position;
    uint16_t effect = 255;
};

class DecalManager {
public:
    static constexpr int kDecals = 32;
    static constexpr uint16_t kEmpty = 255;
    using Decal = ImpactDecal;

    // Starts the effect `id` at a point, pointing along a direction; the
    // game installs it once (the effects live above this folder).
    using EffectHook = void (*)(uint16_t id, const CVector& at, const CVector& direction);
    static void SetEffectHook(EffectHook hook) { ms_pEffect = hook; }

    static void StartUp();
    // Every slot empty; the next decal takes the first.
    static void RemoveAllDecals();
    // A mark of effect `id`, lifted 0.01 along the normal off the point; it
    // takes the oldest slot once all 32 are used. The surface is not used.
    static void InsertDecal(uint16_t id, const CVector& position, const CVector& normal, uint8_t surface);
    // The kept marks of effect `id` for which `inside` holds.
    template <class Inside>
    static int GetNumImpacts(uint16_t id, Inside inside) {
        int n = 0;
        for (const Decal& d : ms_aDecals) n += d.effect == id && inside(d.position) ? 1 : 0;
        return n;
    }
    static const Decal& DecalAt(int slot) { return ms_aDecals[slot & (kDecals - 1)]; }
    static int NextIndex() { return ms_nNextIndex; }

private:
    static inline int ms_nNextIndex = 0;
    static inline Decal ms_aDecals[kDecals];
    static inline EffectHook ms_pEffect = nullptr;
};
