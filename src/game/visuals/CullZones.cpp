#include "game/visuals/CullZones.h"

#include "base/Trace.h"

void CCullZones::Init() {
    MARROWFEN_TRACE("CCullZones::Init");
}

void CCullZones::Update() {
    MARROWFEN_TRACE("CCullZones::Update");
}
