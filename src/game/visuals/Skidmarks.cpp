#include "game/visuals/Skidmarks.h"

#include "base/Trace.h"

void Skidmarks::Init() {
    MARROWFEN_TRACE("Skidmarks::Init");
}

void Skidmarks::Update() {
    MARROWFEN_TRACE("Skidmarks::Update");
}

void Skidmarks::Render() {}

void Skidmarks::RegisterOne(uintptr_t, const CVector& at, float, float, uint8_t, uint8_t, uint8_t) {
    MARROWFEN_TRACE("Skidmarks::RegisterOne", at.x, at.y, at.z);
}
