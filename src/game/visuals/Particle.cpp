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

void CParticle::AddParticle(int type, const CVector&, const CVector&, float, uint32_t, int, int) {
    MARROWFEN_TRACE("CParticle::AddParticle", type);
}
