#include "game/visuals/Coronas.h"

#include "base/Trace.h"

void CCoronas::Init() {
    MARROWFEN_TRACE("CCoronas::Init");
}

void CCoronas::Update() {
    MARROWFEN_TRACE("CCoronas::Update");
}

void CCoronas::DoSunAndMoon() {
    MARROWFEN_TRACE("CCoronas::DoSunAndMoon");
}

void CCoronas::Render() {}

void CCoronas::RegisterCorona(uintptr_t id, uint8_t red, uint8_t green, uint8_t blue, uint8_t alpha, const CVector&,
                              float size, float, int, uint8_t, uint8_t, uint8_t, float, bool, bool, float) {
    MARROWFEN_TRACE("CCoronas::RegisterCorona", static_cast<unsigned long>(id & 0xFFFF), red, green, blue, alpha, size);
}

void CCoronas::UpdateCoronaCoors(uintptr_t id, const CVector&, float, float) {
    MARROWFEN_TRACE("CCoronas::UpdateCoronaCoors", static_cast<unsigned long>(id & 0xFFFF));
}
