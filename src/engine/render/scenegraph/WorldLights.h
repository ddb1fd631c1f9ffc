#pragma once
// Turns the enabled lights of the world into the GPU's eight hardware lights
// for one draw, nearest first, and programs the lighting channels.
#include <cstdint>
#include <vector>

#include "base/Vector.h"

class CLight;

class CWorldLights {
public:
    static constexpr int kNumSlots = 8;

    struct sLightSlotInfo {
        CLight* light = nullptr;
        float distance = 3.402823466e+38f;
        bool used = false;
    };

    // Chooses up to eight of the lights whose flags share a bit with mask,
    // nearest to position first (directional and ambient lights count as
    // distance 0), loads them as GX lights 0 to 7 and sets colour channel 0
    // lit by them; ambient lights add up into the ambient colour, a global
    // ambient light gives its start. alpha is not used.
    static void SetupLightsForWii(const std::vector<CLight*>& lights, const CVector& position, uint32_t mask,
                                  uint8_t alpha);
    // The same over the world's lights; the form the atomic and clump draws
    // call (limit is not used).
    static void SetupWorldLights(const CVector& position, uint32_t mask, int limit);

    // The slots the last set-up filled (for tests and the light debug view).
    static const sLightSlotInfo* GetSlots() { return ms_slots; }

private:
    static sLightSlotInfo ms_slots[kNumSlots];
};
