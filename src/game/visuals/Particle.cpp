#include "game/visuals/Particle.h"

#include "base/Trace.h"

// Trace points mark the calls whose order tests check; real code keeps them.

void CParticle::Initialise() {
    MARROWFEN_TRACE("CParticle::Initialise");
}

void CParticle::Update() {
    MARROWFEN_TRACE("CParticle::Update");
}

void CParticle::Render() {}

void CParticle::ReloadConfig() {}
