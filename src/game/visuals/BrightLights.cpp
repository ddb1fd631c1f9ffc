#include "game/visuals/BrightLights.h"

#include "base/Trace.h"

void CBrightLights::RegisterOne(const CVector&, const CVector&, const CVector&, const CVector&, uint8_t kind, uint8_t,
                                uint8_t, uint8_t) {
    MARROWFEN_TRACE("CBrightLights::RegisterOne", kind);
}
