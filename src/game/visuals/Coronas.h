#pragma once
// interim(game/visuals): coronas, sun and moon.
#include <cstdint>

#include "base/Vector.h"

class CCoronas {
public:
    static void Init();
    static void Update();
    static void DoSunAndMoon();
    static void Render();
    // interim(game/visuals): the corona light multiplier of the scene
    // lights; nothing dims it yet.
    static inline float LightsMult = 1.0f;
    // interim(game/visuals): coronas are not kept or drawn yet; registering
    // one names itself with the low 16 bits of its identity, its colour and
    // size, and moving one with those bits.
    static void RegisterCorona(uintptr_t id, uint8_t red, uint8_t green, uint8_t blue, uint8_t alpha,
                               const CVector& position, float size, float drawDistance, int texture, uint8_t flare,
                               uint8_t reflection, uint8_t lightCheck, float angle, bool longDistance,
                               bool onlyFromBelow, float nearClip);
    static void UpdateCoronaCoors(uintptr_t id, const CVector& position, float drawDistance, float angle);
};
