#include "game/visuals/Particle.h"

#include "base/Trace.h"

void CParticle::Initialise() {
    MARROWFEN_TRACE("CParticle::Initialise");
}

void CParticle::Update() {
    MARROWFEN_TRACE("CParticle::Update");
}

void CParticle::Render() {}

void CParticle::ReloadConfig() {}
