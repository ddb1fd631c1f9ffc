#include "game/visuals/Shadows.h"

#include "base/Trace.h"

// Trace points mark the calls whose order tests check; real code keeps them.

void Shadows::Init() {
    MARROWFEN_TRACE("Shadows::Init");
}

void Shadows::UpdateStaticShadows() {
    MARROWFEN_TRACE("Shadows::UpdateStaticShadows");
}

void Shadows::RenderStaticShadows() {}

void Shadows::RenderStoredShadows() {}
