#include "game/weapons/Tagging.h"

#include "base/Trace.h"

// Trace points mark the calls whose order tests check; real code keeps them.

void Tagging::Init() {
    MARROWFEN_TRACE("Tagging::Init");
}

void Tagging::Update() {
    MARROWFEN_TRACE("Tagging::Update");
}

void Tagging::Render(bool inMirror) {}
