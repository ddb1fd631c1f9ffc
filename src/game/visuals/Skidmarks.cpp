#include "game/visuals/Skidmarks.h"

#include "base/Trace.h"

// Trace points mark the calls whose order tests check; real code keeps them.

void Skidmarks::Init() {
    MARROWFEN_TRACE("Skidmarks::Init");
}

void Skidmarks::Update() {
    MARROWFEN_TRACE("Skidmarks::Update");
}

void Skidmarks::Render() {}
