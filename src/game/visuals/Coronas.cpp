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
