#include "game/visuals/Skidmarks.h"

#include "base/Trace.h"

void Skidmarks::Init() {
    MARROWFEN_TRACE("Skidmarks::Init");
}

void Skidmarks::Update() {
    MARROWFEN_TRACE("Skidmarks::Update");
}

void Skidmarks::Render() {}
